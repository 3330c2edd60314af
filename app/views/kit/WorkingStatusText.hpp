#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the status line of a running turn says, from plain facts about the
// turn; the application model supplies the facts, the WorkingStatus widget
// shows the result.
namespace zoetra::workingStatusText {

/// What is known about one conversation scope's running turn.
struct Facts {
    /// "project", or "scene:" followed by a scene id.
    std::string scopeKey;
    /// The id of the layer that was selected when the running message was
    /// sent, if any.
    std::optional<std::string> workingLayerID;
    /// Every layer (id, name) of the video, scenes in timeline order.
    std::vector<std::pair<std::string, std::string>> layers;
    /// The running generation's phase title, while a generation runs.
    std::optional<std::string> generationPhaseTitle;
    /// The running turn's steps so far and the plain phrase of the latest.
    int stepCount = 0;
    std::optional<std::string> latestStep;
};

struct Shown {
    std::string title;
    /// The latest step, or "Thinking…" before the first.
    std::string detail;
    /// The step count, only once there is a step.
    std::optional<std::string> badge;
    std::optional<std::string> badgeTooltip;
    friend bool operator==(const Shown&, const Shown&) = default;
};

/// "Working on <layer>" while the working layer still exists (the first layer
/// of that id wins); else, for the project, the generation's phase title or
/// "Working on the video"; else "Working on this scene".
Shown shown(const Facts& facts);

} // namespace zoetra::workingStatusText
