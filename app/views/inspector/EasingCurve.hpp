#pragma once

#include <array>
#include <string>
#include <string_view>

// The easing curves that scene components name in their easing parameters
// ("easeOutCubic"): each name's title and its eased progress. Names are
// compared exactly; a name without a curve eases linearly and is titled by
// `ParamSpec::humanize` ("springy" → "Springy").
//
//   easingCurve::title("easeInOutQuad")       // "Quad In-Out"
//   easingCurve::value("easeOutBack", 0.58)   // ≈ 1.100: it overshoots
namespace zoetra::easingCurve {

/// The 15 names that have a title of their own, in table order.
extern const std::array<std::string_view, 15> named;
/// The 14 curves the easing picker offers, in its order ("easeInQuad" is not offered).
extern const std::array<std::string_view, 14> offered;

/// The name's title from the table, else the humanized name.
std::string title(std::string_view name);

/// The eased progress at `t`, which is not clamped: "linear" at 1.5 is 1.5.
/// The two cubic Béziers ("standard", "emphasized") are solved by exactly 30
/// bisection steps starting from s = t.
double value(std::string_view name, double t);

} // namespace zoetra::easingCurve
