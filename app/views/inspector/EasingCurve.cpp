#include "app/views/inspector/EasingCurve.hpp"

#include "kit/core/documents/ParamSpec.hpp"

#include <cmath>
#include <utility>

namespace zoetra::easingCurve {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 15> easingTitles{{
    {"linear", "Linear"},
    {"standard", "Standard"},
    {"emphasized", "Emphasized"},
    {"easeInQuad", "Quad In"},
    {"easeOutQuad", "Quad Out"},
    {"easeInOutQuad", "Quad In-Out"},
    {"easeInCubic", "Cubic In"},
    {"easeOutCubic", "Cubic Out"},
    {"easeInOutCubic", "Cubic In-Out"},
    {"easeOutQuart", "Quart Out"},
    {"easeInOutQuart", "Quart In-Out"},
    {"easeInExpo", "Expo In"},
    {"easeOutExpo", "Expo Out"},
    {"easeInOutExpo", "Expo In-Out"},
    {"easeOutBack", "Back Out"},
}};

/// One coordinate of the cubic Bézier from 0 to 1 with inner control values p1 and p2.
double bezier(double s, double p1, double p2)
{
    const double r = 1 - s;
    return 3 * s * r * r * p1 + 3 * s * s * r * p2 + s * s * s;
}

/// The Bézier easing through (x1, y1) and (x2, y2): the parameter whose x is
/// t, found by 30 halvings with no early exit, then its y.
double cubicBezierEasing(double t, double x1, double y1, double x2, double y2)
{
    double s = t;
    double lo = 0;
    double hi = 1;
    for (int step = 0; step < 30; ++step) {
        if (bezier(s, x1, x2) < t)
            lo = s;
        else
            hi = s;
        s = (lo + hi) / 2;
    }
    return bezier(s, y1, y2);
}

/// (2 − 2t)^power / 2 subtracted from 1: the second half of the in-out curves.
double easedOutHalf(double t, int power) { return 1 - std::pow(2 - 2 * t, power) / 2; }

} // namespace

const std::array<std::string_view, 15> named = [] {
    std::array<std::string_view, 15> names;
    for (std::size_t index = 0; index < easingTitles.size(); ++index)
        names[index] = easingTitles[index].first;
    return names;
}();

const std::array<std::string_view, 14> offered{
    "linear",      "standard",       "emphasized",     "easeOutExpo",  "easeInOutExpo",
    "easeInExpo",  "easeOutCubic",   "easeInOutCubic", "easeInCubic",  "easeOutQuart",
    "easeInOutQuart", "easeOutQuad", "easeInOutQuad",  "easeOutBack",
};

std::string title(std::string_view name)
{
    for (const auto& [each, shown] : easingTitles)
        if (each == name)
            return std::string(shown);
    return ParamSpec::humanize(name);
}

double value(std::string_view name, double t)
{
    if (name == "easeInQuad")
        return t * t;
    if (name == "easeOutQuad")
        return 1 - (1 - t) * (1 - t);
    if (name == "easeInOutQuad")
        return t < 0.5 ? 2 * t * t : easedOutHalf(t, 2);
    if (name == "easeInCubic")
        return t * t * t;
    if (name == "easeOutCubic")
        return 1 - std::pow(1 - t, 3);
    if (name == "easeInOutCubic")
        return t < 0.5 ? 4 * t * t * t : easedOutHalf(t, 3);
    if (name == "easeOutQuart")
        return 1 - std::pow(1 - t, 4);
    if (name == "easeInOutQuart")
        return t < 0.5 ? 8 * std::pow(t, 4) : easedOutHalf(t, 4);
    if (name == "easeInExpo")
        return t == 0 ? 0 : std::pow(2, 10 * t - 10);
    if (name == "easeOutExpo")
        return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
    if (name == "easeInOutExpo") {
        if (t == 0 || t == 1)
            return t;
        return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, 10 - 20 * t)) / 2;
    }
    if (name == "easeOutBack") {
        constexpr double overshoot = 1.70158;
        const double u = t - 1;
        return 1 + (overshoot + 1) * u * u * u + overshoot * u * u;
    }
    if (name == "standard")
        return cubicBezierEasing(t, 0.2, 0, 0, 1);
    if (name == "emphasized")
        return cubicBezierEasing(t, 0.05, 0.7, 0.1, 1);
    return t;
}

} // namespace zoetra::easingCurve
