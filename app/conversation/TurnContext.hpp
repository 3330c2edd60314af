#pragma once

#include "kit/core/agents/SessionScope.hpp"
#include "kit/core/documents/Storyboard.hpp"
#include "kit/core/timing/ResolvedScene.hpp"

#include <optional>
#include <string>

namespace zoetra {

class Builds;
class Playback;
class OpenProject;
class Selection;

/// The editor context that goes with every message to the agent: where it
/// works, what it may edit, what the user looks at, the plan, the timing and
/// the music, and how to behave. Composed afresh for each turn from what the
/// concerns hold at that moment; it reads only.
class TurnContext {
public:
    /// What the context reads: the documents and their timing, the selected
    /// scene and layer, the playhead and the scenes' errors.
    struct Sources {
        const OpenProject& openProject;
        const Selection& selection;
        const Playback& playback;
        const Builds& builds;
    };

    explicit TurnContext(Sources sources);

    /// The context of a turn in `scope`; the playhead and the selected layer
    /// are described only when `aboutSelection`. Empty without a project.
    std::string text(const SessionScope& scope, bool aboutSelection) const;
    /// The music line of the context; none without a music analysis.
    std::optional<std::string> musicSummary() const;
    /// " Nearest beat: …" for `playhead` in `scene`; empty without beats.
    static std::string beatDescription(const ResolvedScene& scene, double playhead);
    /// A storyboard card on one line: its quoted title, then each field it has, joined by " · ".
    static std::string describe(const Storyboard::Card& card);

private:
    Sources sources_;
};

} // namespace zoetra
