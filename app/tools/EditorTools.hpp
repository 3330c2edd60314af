#pragma once

#include "app/tools/ToolHostState.hpp"
#include "kit/server/ZoetraTool.hpp"

#include <memory>
#include <vector>

namespace zoetra {

/// The six tools the tool server offers agents, in their listed order:
/// render_frame, render_strip, validate, get_timing, seam_check and approve.
/// Each call resolves its scene at once (on the main thread) and queues its
/// rendering on the state's render queue, where every render rebuilds the
/// scene's sources first; get_timing and approve render nothing.
std::vector<ZoetraTool> editorTools(std::shared_ptr<ToolHostState> state);

} // namespace zoetra
