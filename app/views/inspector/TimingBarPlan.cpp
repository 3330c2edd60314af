#include "app/views/inspector/TimingBarPlan.hpp"

#include <algorithm>

namespace zoetra::timingBar {
namespace {

constexpr double shortestLength = 0.001;
constexpr double narrowestSpan = 4;
constexpr double tickTop = 20;
constexpr double barTickHeight = 7;
constexpr double beatTickHeight = 4;

} // namespace

Geometry layout(double width, double start, double end, double duration, const std::vector<double>& beats)
{
    const double length = std::max(duration, shortestLength);
    const auto x = [&](double t) { return width * t / length; };
    Geometry geometry;
    geometry.track = QRectF(0, 0, width, trackHeight);
    geometry.span = QRectF(x(start), 0, std::max(x(end) - x(start), narrowestSpan), trackHeight);
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const bool barStart = i % 4 == 0;
        geometry.ticks.push_back({QRectF(x(beats[i]), tickTop, 1, barStart ? barTickHeight : beatTickHeight),
                                  barStart ? 0.35 : 0.15});
    }
    return geometry;
}

} // namespace zoetra::timingBar
