#include "app/views/timeline/LayerBarPlan.hpp"

#include "kit/core/text/Numbers.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra::layerBar {

std::optional<Geometry> barGeometry(double in, double out, double duration, QSizeF lane)
{
    if (!(duration > 0) || !std::isfinite(duration) || !std::isfinite(in) || !std::isfinite(out))
        return std::nullopt;
    const double width = std::max(lane.width(), 1.0);
    Geometry geometry;
    // A window that starts at or after the scene's end is kept in sight as a
    // stub just past the lane's end, in the row's trailing margin.
    geometry.x0 = width * std::clamp(in, 0.0, duration) / duration;
    geometry.x1 = width * std::min(out, duration) / duration;
    const double drawn = std::max(geometry.x1 - geometry.x0, minimumWidth);
    geometry.box = QRectF(geometry.x0, (lane.height() - barHeight) / 2, drawn, barHeight);
    geometry.showsLabel = drawn > labelWidth;
    geometry.showsLength = drawn > lengthWidth;
    return geometry;
}

Mode zoneAt(double p, double width)
{
    if (p < edgeZone)
        return Mode::trimStart;
    if (p > width - edgeZone)
        return Mode::trimEnd;
    return Mode::move;
}

std::string lengthText(double in, double out) { return numbers::fixed(out - in, 2) + "s"; }

} // namespace zoetra::layerBar
