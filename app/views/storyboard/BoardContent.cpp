#include "app/views/storyboard/BoardContent.hpp"
#include "kit/core/text/Numbers.hpp"

namespace zoetra::boardContent {

Content content(const std::optional<Storyboard>& storyboard, bool hasScenes, bool draftingEnded)
{
    if (!storyboard)
        return Content::noStoryboard;
    if (storyboard->status == Storyboard::Status::drafting && !hasScenes && !draftingEnded)
        return Content::drafting;
    if (storyboard->status == Storyboard::Status::drafting && !hasScenes && storyboard->cards.empty())
        return Content::draftMissing;
    if (!hasScenes && !storyboard->cards.empty())
        return Content::cardsWithoutScenes;
    return Content::grid;
}

std::string cardsWithoutScenesText(std::size_t cards)
{
    return "This storyboard has " + numbers::counted(static_cast<long long>(cards), "card", "cards") +
           " but no scenes yet. Generate the video to make a scene for each card and animate it.";
}

std::vector<Entry> entries(const std::vector<ResolvedScene>& scenes, const std::optional<Storyboard>& storyboard)
{
    std::vector<Entry> result;
    for (std::size_t at = 0; at < scenes.size(); ++at) {
        const Storyboard::Card* card = storyboard ? storyboard->card(scenes[at].sceneId) : nullptr;
        result.push_back({scenes[at].sceneId, static_cast<int>(at),
                          card ? std::optional(*card) : std::nullopt});
    }
    return result;
}

} // namespace zoetra::boardContent
