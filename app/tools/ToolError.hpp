#pragma once

#include "kit/core/Error.hpp"

#include <chrono>
#include <string>
#include <vector>

namespace zoetra {

/// A failure of the tool host's own checks. The tool server hands its text to
/// the agent as the tool's result, flagged as an error.
class ToolError : public Error {
public:
    using Error::Error;

    static ToolError noProject() { return ToolError("No project is open in Reelcraft"); }
    static ToolError noScene() { return ToolError("Pass a scene id"); }
    /// The render queue already holds `calls` tool calls, done in about `retryAfter`.
    static ToolError rendererBusy(int calls, std::chrono::seconds retryAfter)
    {
        return ToolError("The renderer is busy with " + std::to_string(calls) + " other renders; try again in about " +
                         std::to_string(retryAfter.count()) + " seconds.");
    }
    /// "Unknown scene "x". Scenes: a, b", listing the timeline's ids in order.
    static ToolError unknownScene(const std::string& id, const std::vector<std::string>& timelineScenes)
    {
        std::string ids;
        for (const std::string& scene : timelineScenes)
            ids += (ids.empty() ? "" : ", ") + scene;
        return ToolError("Unknown scene \"" + id + "\". Scenes: " + ids);
    }
};

} // namespace zoetra
