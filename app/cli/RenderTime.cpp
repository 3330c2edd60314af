#include "app/cli/RenderTime.hpp"

#include "app/cli/UsageError.hpp"
#include "kit/core/text/Numbers.hpp"

#include <cmath>

namespace zoetra::RenderTime {
namespace {

/// Seconds to the millisecond, without trailing zeros: "2", "1.5", "0.033".
std::string secondsText(double seconds)
{
    const double rounded = std::round(seconds * 1000) / 1000;
    return numbers::shortest(std::isfinite(rounded) ? rounded : seconds) + "s";
}

} // namespace

double parse(std::string_view text)
{
    const std::optional<double> seconds = numbers::parseDouble(text);
    if (!seconds)
        throw UsageError("--render: \"" + std::string(text) + "\" is not a time in seconds (a number such as 1.5)");
    if (*seconds < 0)
        throw UsageError("--render: the time " + std::string(text) + " lies before the scene's start");
    return *seconds;
}

std::optional<std::string> pastEndWarning(std::string_view sceneId, double seconds, double duration)
{
    if (seconds < duration)
        return std::nullopt;
    return "warning: " + secondsText(seconds) + " lies past the end of scene \"" + std::string(sceneId) +
           "\", which lasts " + secondsText(duration);
}

} // namespace zoetra::RenderTime
