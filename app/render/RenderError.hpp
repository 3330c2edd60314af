#pragma once

#include "kit/core/Error.hpp"
#include "kit/web/player/SceneStop.hpp"

#include <string>

namespace zoetra {

/// The frame renderer's own failures, with the texts the user sees.
class RenderError : public Error {
public:
    using Error::Error;

    static RenderError sceneNotFound(const std::string& id) { return RenderError("No scene \"" + id + "\" in timeline.json"); }
    static RenderError buildFailed(const std::string& errors) { return RenderError("Build failed:\n" + errors); }
    static RenderError runtime(const std::string& text) { return RenderError("Runtime error:\n" + text); }
    static RenderError snapshotFailed() { return RenderError("WebKit returned no image"); }
    /// The player page did not say "ready" in time (missing page, broken script, stuck browser).
    static RenderError pageNotReady() { return RenderError("The player page did not start in time"); }
    /// The scene's page ended its renderer: it went over its memory limit, or its scripts never returned.
    static RenderError stopped(RendererStop reason) { return RenderError(sceneStopped(reason)); }

    static constexpr const char* noneLoaded = "(none loaded)";
    static constexpr const char* delayRenderTimeout = "Timed out waiting for delayRender: ";
};

} // namespace zoetra
