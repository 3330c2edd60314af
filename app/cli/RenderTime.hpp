#pragma once

#include <optional>
#include <string>
#include <string_view>

// The time argument of `--render`: seconds counted from the scene's start.
namespace zoetra::RenderTime {

/// The argument as seconds: the whole text read as a finite number of at least 0.
/// Throws `UsageError` otherwise.
double parse(std::string_view text);

/// The warning for a time at or past the end of a scene lasting `duration`
/// seconds (such a frame shows the scene as its page draws that time); none
/// for a time within the scene.
std::optional<std::string> pastEndWarning(std::string_view sceneId, double seconds, double duration);

} // namespace zoetra::RenderTime
