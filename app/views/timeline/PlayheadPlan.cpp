/*
 * Computes the rectangles that `PlayheadLine` fills, and also serves it as a cheap way to find the
 * playhead's box alone.
 */
#include "app/views/timeline/PlayheadPlan.hpp"

#include "app/views/timeline/TimelinePlan.hpp"

namespace zoetra {

PlayheadPlan PlayheadPlan::of(const ResolvedScene* scene, double playhead, const std::optional<SnapGuide>& guide,
                                  QSizeF size, QSizeF labelSize)
{
    PlayheadPlan layout;
    if (!scene || !(scene->duration > 0))
        return layout;
    const double x = *timelinePlan::xInLane(playhead, scene->duration, size.width());
    // Centred on the playhead's time: at x = 100 the line runs from 99.25 to 100.75.
    layout.playhead = QRectF(x - 0.75, 0, 1.5, size.height());
    if (guide) {
        const double guideX = *timelinePlan::xInLane(guide->time, scene->duration, size.width());
        layout.guideLine = QRectF(guideX - 0.5, 0, 1, size.height());
        // Starts 4 points right of the guide's time and adds the padding on both sides, so a
        // 40-point label gets a 52-point capsule.
        layout.guideLabel = QRectF(guideX + 4, 2, labelSize.width() + 2 * labelPaddingX,
                                   labelSize.height() + 2 * labelPaddingY);
    }
    return layout;
}

} // namespace zoetra
