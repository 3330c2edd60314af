#pragma once

#include "kit/core/documents/Storyboard.hpp"
#include "kit/core/timing/ResolvedScene.hpp"

#include <optional>
#include <string_view>
#include <string>
#include <vector>

// What the board's content area shows, and the cards of its grid.
namespace zoetra::boardContent {

enum class Content { noStoryboard, drafting, grid, cardsWithoutScenes, draftMissing };

/// No storyboard: the create prompt; drafting without scenes: the drafting
/// placeholder while the agent's drafting turn runs (or is still to come),
/// and once it `draftingEnded` with neither cards nor scenes, a word that the
/// draft did not arrive with "Try Again"; cards but no scene once the agent is
/// done drafting: a word that the cards have no scenes yet, with "Generate
/// Video", which makes them; otherwise the grid.
Content content(const std::optional<Storyboard>& storyboard, bool hasScenes, bool draftingEnded);

constexpr std::string_view draftMissingTitle = "The storyboard didn't arrive";
constexpr std::string_view draftMissingText =
    "The agent finished without writing the storyboard. Try again, or tell it more in the chat.";
constexpr std::string_view tryAgainText = "Try Again";

constexpr std::string_view cardsWithoutScenesTitle = "No scenes yet";
/// "This storyboard has 3 cards but no scenes yet. …"
std::string cardsWithoutScenesText(std::size_t cards);

/// One card of the grid: a scene, its place in the timeline and its storyboard card.
struct Entry {
    std::string sceneId;
    int index = 0;
    /// The first storyboard card with the scene's id; none without one.
    std::optional<Storyboard::Card> card;
    friend bool operator==(const Entry&, const Entry&) = default;
};

/// One entry per scene in timeline order, whatever the order of the
/// storyboard's cards; cards of scenes that are gone are not shown.
std::vector<Entry> entries(const std::vector<ResolvedScene>& scenes, const std::optional<Storyboard>& storyboard);

} // namespace zoetra::boardContent
