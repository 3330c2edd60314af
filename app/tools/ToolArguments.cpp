#include "app/tools/ToolArguments.hpp"

#include "kit/core/text/Numbers.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra::toolArguments {
namespace {

/// The frame count a strip asks for, within 2 to 12. Clamped while still a
/// double, so that an infinite or huge count never reaches an integer conversion.
int frameCount(const JSONValue& arguments)
{
    const std::optional<double> asked = number(arguments, "count");
    if (!asked || std::isnan(*asked))
        return defaultFrames;
    return static_cast<int>(std::trunc(std::clamp(*asked, 2.0, double(maximumFrames))));
}

std::vector<double> evenlySpaced(double duration, int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
        times.push_back(duration * i / (count - 1));
    return times;
}

std::optional<std::vector<double>> listedTimes(const JSONValue& arguments)
{
    const JSONValue* times = arguments.find("times");
    if (times == nullptr || !times->isArray())
        return std::nullopt;
    std::vector<double> listed;
    for (const JSONValue& element : times->asArray()) {
        if (const std::optional<double> t = element.doubleValue())
            listed.push_back(*t);
    }
    return listed;
}

} // namespace

std::optional<double> number(const JSONValue& arguments, std::string_view key)
{
    const JSONValue* member = arguments.find(key);
    return member ? member->doubleValue() : std::nullopt;
}

double lastFrameTime(const ResolvedScene& scene) { return std::max(0.0, scene.duration - 1 / scene.fps); }

double clampedTime(const ResolvedScene& scene, double t)
{
    if (std::isnan(t))
        return 0;
    return std::min(std::max(0.0, t), lastFrameTime(scene));
}

std::vector<double> stripTimes(const ResolvedScene& scene, const JSONValue& arguments)
{
    std::vector<double> times = listedTimes(arguments).value_or(std::vector<double>{});
    if (times.empty())
        times = evenlySpaced(scene.duration, frameCount(arguments));
    if (times.size() > std::size_t(maximumFrames))
        times.resize(maximumFrames);
    for (double& t : times)
        t = clampedTime(scene, t);
    return times;
}

long long frameNumber(const ResolvedScene& scene, double t) { return std::llround(t * scene.fps); }

std::string seconds(double t) { return numbers::fixed(t, 3); }

} // namespace zoetra::toolArguments
