#include "app/views/storyboard/BoardContent.hpp"

namespace zoetra::boardContent {

Content content(const std::optional<Storyboard>& storyboard, bool hasScenes)
{
    if (!storyboard)
        return Content::noStoryboard;
    if (storyboard->status == Storyboard::Status::drafting && !hasScenes)
        return Content::drafting;
    return Content::grid;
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
