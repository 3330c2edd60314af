/*
 * Derives the header's single action from the storyboard's status, then refines it by the running
 * generation, the agent and the changed cards. It keeps no state, so the caller asks again
 * whenever one of these inputs changes.
 */
#include "app/views/storyboard/HeaderAction.hpp"

#include "app/views/chat/ChatListPlan.hpp"

#include <algorithm>
#include <variant>

namespace zoetra::headerAction {
namespace {

Action generatingAction(const std::optional<GenerationState>& generation)
{
    // A generating status with no generation running means the work stopped, so resuming is
    // offered.
    if (!generation)
        return {Kind::resume, std::string(resumeText)};
    return {Kind::progress, generation->phaseTitle(), true, fraction(*generation)};
}

Action generatedAction(const Storyboard& storyboard, bool hasAgent)
{
    const int changed = changedCards(storyboard);
    // Checked before the agent, so a finished video reads as ready even without one.
    if (changed == 0)
        return {Kind::ready, std::string(readyText)};
    if (!hasAgent)
        return {Kind::update, updateText(changed), false, 0, std::string(chatListPlan::noAgent)};
    return {Kind::update, updateText(changed)};
}

} // namespace

Action action(const std::optional<Storyboard>& storyboard, bool hasScenes, bool hasAgent,
              const std::optional<GenerationState>& generation, bool draftingEnded)
{
    if (!storyboard)
        return {};
    switch (storyboard->status) {
    case Storyboard::Status::drafting:
        if (!draftingEnded)
            return {Kind::drafting, std::string(draftingText)};
        // Once the drafting turn has ended, the storyboard is handled exactly like a draft.
        [[fallthrough]];
    case Storyboard::Status::draft:
        return {Kind::generate, std::string(generateText),
                (hasScenes || !storyboard->cards.empty()) && !generation};
    case Storyboard::Status::generating:
        return generatingAction(generation);
    case Storyboard::Status::generated:
        return generatedAction(*storyboard, hasAgent);
    }
    // Reached only by a status value that matches no case; it offers nothing.
    return {};
}

double fraction(const GenerationState& generation)
{
    // Three of six scenes give 0.15 + 0.7 × 3 / 6 = 0.5. Multiplying by 0.7 first keeps the
    // division from truncating, and a total of 0 divides by 1.
    if (const auto* scenes = std::get_if<GenerationState::Scenes>(&generation.phase))
        return 0.15 + 0.7 * scenes->done / static_cast<double>(std::max(scenes->total, 1));
    // Every phase other than these two reads as 0.9, above the 0.85 reached when all scenes are
    // done.
    return std::holds_alternative<GenerationState::System>(generation.phase) ? 0.08 : 0.9;
}

int changedCards(const Storyboard& storyboard)
{
    // The same test as the card's changed mark, so the number on the button matches the marked
    // cards.
    return static_cast<int>(std::count_if(storyboard.cards.begin(), storyboard.cards.end(),
                                          [](const Storyboard::Card& card) { return card.changed == true; }));
}

std::string updateText(int changed)
{
    return "Update " + std::to_string(changed) + (changed == 1 ? " Scene" : " Scenes");
}

} // namespace zoetra::headerAction
