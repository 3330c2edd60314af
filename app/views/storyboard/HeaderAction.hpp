#pragma once

#include "app/conversation/GenerationState.hpp"
#include "kit/core/documents/Storyboard.hpp"

#include <optional>
#include <string>
#include <string_view>

// What the storyboard header offers for the storyboard's state: wait while
// the agent drafts, generate, follow a running generation, resume one that
// stopped, update the scenes whose cards changed, or say the video is ready.
namespace zoetra::headerAction {

enum class Kind { none, drafting, generate, resume, progress, update, ready };

struct Action {
    Kind kind = Kind::none;
    /// The label of the button or the text shown: "Generate Video",
    /// "Update 2 Scenes", the generation's phase title, …
    std::string text;
    /// Whether the button takes clicks ("Generate Video" waits for a scene and
    /// for the running generation to end).
    bool enabled = true;
    /// How far a running generation has come, 0 … 1.
    double fraction = 0;
    /// Why the button takes no clicks, for its tooltip; empty when it does or
    /// when the reason shows by itself.
    std::string reason{};
    friend bool operator==(const Action&, const Action&) = default;
};

constexpr std::string_view draftingText = "Drafting\u2026";
constexpr std::string_view generateText = "Generate Video";
constexpr std::string_view generateTooltip = "Build the shared look, animate every scene, then check the cuts";
constexpr std::string_view resumeText = "Resume Generation";
constexpr std::string_view readyText = "Video ready";
constexpr std::string_view stopText = "Stop";

/// The first matching row: no storyboard, drafting, draft, generating without
/// and with a running generation, generated with and without changed cards.
/// Updating changed scenes needs a coding agent: without one the button is
/// disabled and says why. A draft generates once it has scenes, or cards to
/// make them from.
/// A drafting storyboard whose drafting turn `draftingEnded` counts as a draft.
Action action(const std::optional<Storyboard>& storyboard, bool hasScenes, bool hasAgent,
              const std::optional<GenerationState>& generation, bool draftingEnded);

/// 0.08 while the look is built; 0.15 + 0.7 × done / max(total, 1) while the
/// scenes are animated; 0.9 while the cuts are checked.
double fraction(const GenerationState& generation);

/// The cards whose "changed" is true (false and absent do not count).
int changedCards(const Storyboard& storyboard);

/// "Update 1 Scene", "Update 3 Scenes".
std::string updateText(int changed);

} // namespace zoetra::headerAction
