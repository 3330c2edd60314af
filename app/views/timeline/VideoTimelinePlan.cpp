#include "app/views/timeline/VideoTimelinePlan.hpp"

#include <algorithm>
#include <cmath>

namespace zoetra {

double VideoTimelinePlan::length(const std::optional<ResolvedVideo>& video)
{
    return std::max(video ? video->duration : 1.0, 0.001);
}

QString VideoTimelinePlan::caption(std::size_t sceneCount, double length)
{
    return QString::number(sceneCount) + QStringLiteral(" scenes \u00B7 ") + QString::number(length, 'f', 2) +
           QLatin1Char('s');
}

VideoTimelinePlan VideoTimelinePlan::of(const std::vector<ResolvedScene>& scenes, double length, double videoTime,
                                            double width)
{
    VideoTimelinePlan layout;
    for (const ResolvedScene& scene : scenes) {
        const double x = width * scene.start / length;
        layout.blocks.push_back(
            {scene.sceneId, QRectF(x, blockTop, std::max(4.0, width * scene.duration / length), blockHeight)});
        if (scene.transitionIn)
            layout.marks.push_back({scene.transitionIn->type,
                                    QRectF(x, blockTop, std::max(6.0, width * scene.transitionIn->duration / length),
                                           blockHeight)});
    }
    layout.playhead = QRectF(width * videoTime / length - 0.75, 0, 1.5, stripHeight);
    return layout;
}

std::optional<std::string> VideoTimelinePlan::blockAt(QPointF point) const
{
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        if (block->box.contains(point))
            return block->sceneId;
    return std::nullopt;
}

double VideoTimelinePlan::scrubTime(double x, double width, double length)
{
    const double f = width > 1 ? x / width : x;
    return length * std::clamp(std::isnan(f) ? 0.0 : f, 0.0, 1.0);
}

double VideoTimelinePlan::rulerStep(double length)
{
    if (length > 40)
        return 5;
    return length > 12 ? 2 : 1;
}

std::vector<VideoTimelinePlan::Tick> VideoTimelinePlan::rulerTicks(double length, QSizeF size)
{
    const double step = rulerStep(length);
    const double w = size.width();
    std::vector<Tick> ticks;
    for (long long index = 0;; ++index) {
        const double t = static_cast<double>(index) * step;
        if (t > length + 0.000001)
            break;
        const double x = w * t / length;
        ticks.push_back({QRectF(x - 0.5, size.height() - 7, 1, 7),
                         QString::number(static_cast<long long>(t)) + QLatin1Char('s'),
                         std::min(w - 16, std::max(3.0, x + 3))});
    }
    return ticks;
}

QRectF VideoTimelinePlan::rulerHead(double time, double length, QSizeF size)
{
    return {size.width() * time / length - 5.5, size.height() - 12, 11, 12};
}

} // namespace zoetra
