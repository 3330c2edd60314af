#pragma once

#include "kit/core/json/JSONValue.hpp"
#include "kit/core/timing/ResolvedScene.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The argument rules the editor tools share. A numeric argument is a JSON
/// number or a string spelling one ("1.5"); anything else counts as absent.
/// Such a string may spell "inf" or "nan": every rule here keeps those inside
/// the scene and the frame limits.
namespace zoetra::toolArguments {

/// The most frames a contact sheet holds, and the frames it has by default.
inline constexpr int maximumFrames = 12;
inline constexpr int defaultFrames = 6;

/// The member `key` read as a number; none when it is absent or not numeric.
std::optional<double> number(const JSONValue& arguments, std::string_view key);

/// The last frame's time of a scene: duration − 1/fps, not below 0.
double lastFrameTime(const ResolvedScene& scene);

/// `t` kept inside the scene, from 0 to the last frame's time; not a number counts as 0.
double clampedTime(const ResolvedScene& scene, double t);

/// The times a contact sheet shows, clamped to the scene: the numbers of the
/// "times" array (other elements skipped), or, without such an array, "count"
/// frames (default 6; truncated and kept within 2 to 12, an infinite count
/// too; not a number counts as absent) spread evenly from 0 to the duration.
/// At most the first 12.
std::vector<double> stripTimes(const ResolvedScene& scene, const JSONValue& arguments);

/// The frame number shown for scene time `t`: t × fps, halves away from zero.
long long frameNumber(const ResolvedScene& scene, double t);

/// Seconds with three decimals, without a unit: "1.250".
std::string seconds(double t);

} // namespace zoetra::toolArguments
