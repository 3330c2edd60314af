#pragma once

#include "kit/web/RendererStop.hpp"

#include <string>

namespace zoetra {

/// What the user reads when a scene's page ended its renderer: the render's
/// error and the live preview's error card.
inline std::string sceneStopped(RendererStop reason)
{
    switch (reason) {
    case RendererStop::outOfMemory:
        return "The scene used too much memory";
    case RendererStop::notAnswering:
        return "The scene stopped answering: its code never returned";
    case RendererStop::crashed:
        return "The scene's page crashed";
    case RendererStop::tooMuchData:
        break; // only pages that load outside addresses take data in
    }
    return "The scene was stopped";
}

} // namespace zoetra
