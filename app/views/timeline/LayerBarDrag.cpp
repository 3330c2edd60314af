#include "app/views/timeline/LayerBarDrag.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra::layerBar {

std::optional<Drag> beginDrag(Mode mode, double in, double out, double duration)
{
    if (!(duration > 0) || !std::isfinite(duration) || !std::isfinite(in) || !std::isfinite(out))
        return std::nullopt;
    return Drag{mode, std::max(in, 0.0), std::min(out, duration)};
}

std::optional<Step> dragStep(const Drag& drag, double translation, double laneWidth, double duration, bool snapping,
                             const std::function<double(double)>& snapped)
{
    const double delta = translation / std::max(laneWidth, 1.0) * duration;
    const auto snap = [&](double t) { return snapping ? snapped(t) : t; };
    Step step;
    switch (drag.mode) {
    case Mode::move: {
        const double length = drag.end - drag.start;
        const double start = snap(std::min(std::max(drag.start + delta, 0.0), duration - length));
        step = {start, start + length, start};
        break;
    }
    case Mode::trimStart: {
        const double start = snap(std::min(drag.start + delta, drag.end - shortestSpan));
        step = {start, std::nullopt, start};
        break;
    }
    case Mode::trimEnd: {
        const double end = snap(std::max(drag.end + delta, drag.start + shortestSpan));
        step = {std::nullopt, end, end};
        break;
    }
    }
    const auto finite = [](const std::optional<double>& t) { return !t || std::isfinite(*t); };
    if (!std::isfinite(step.guideTime) || !finite(step.in) || !finite(step.out))
        return std::nullopt;
    return step;
}

} // namespace zoetra::layerBar
