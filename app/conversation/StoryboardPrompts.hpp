#pragma once

#include "app/conversation/SceneNeighbours.hpp"

#include <string>
#include <string_view>

// What the storyboard board's requests say to the agent, and their chat labels.
namespace zoetra::storyboardPrompts {

inline constexpr std::string_view updateLabel = "Update this scene to its new card";
/// The message that brings a scene in line with its edited card, given the card's description.
std::string update(const std::string& cardDescription);

/// The message that builds a scene added from the user's `sentence`; `draft`
/// while the storyboard is still being drafted (a rough scene is enough then).
std::string addedScene(const std::string& sentence, const SceneNeighbours& neighbours, bool draft);

/// The first turn of every new video, and the board's Try Again when its draft did not arrive.
inline constexpr std::string_view draftingMessage =
    "Draft the storyboard for this video from brief.json, with a rough scene for every card.";

inline constexpr std::string_view fromScenesMessage =
    "Write storyboard.json cards describing each existing scene, in timeline order. Don't change the scenes.";
inline constexpr std::string_view fromScenesLabel = "Create a storyboard from the scenes";

} // namespace zoetra::storyboardPrompts
