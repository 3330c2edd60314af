#pragma once

#include "kit/core/json/JSONValue.hpp"
#include "kit/core/project/Project.hpp"
#include "kit/core/timing/ResolvedScene.hpp"
#include "kit/core/timing/ResolvedVideo.hpp"
#include "kit/core/timing/TimingIssue.hpp"
#include "kit/server/ToolCallContext.hpp"

#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The scene an editor tool call is about, with the copy of the open project
/// and of its resolved video it was found in; the call works on that copy even
/// when the folder changes while its render waits in the queue.
struct CallScene {
    Project project;
    ResolvedVideo video;
    ResolvedScene scene;
    /// The timing issues of this scene, in the resolver's order.
    std::vector<TimingIssue> issues;

    /// Finds the scene of a call, first found of: the "scene" argument when it
    /// is a string (any other type is ignored), the scene of a "scene:<id>"
    /// scope, the editor's selected scene; in `video`, the project as the
    /// editor resolved it (never resolved again here). Throws `ToolError`
    /// without a project, without any scene id, and for an id the timeline does
    /// not hold.
    static CallScene find(const std::optional<Project>& project, const std::optional<ResolvedVideo>& video,
                          const std::optional<std::string>& selectedSceneId, const JSONValue& arguments,
                          const ToolCallContext& context);
};

} // namespace zoetra
