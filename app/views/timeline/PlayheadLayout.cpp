/*
 * Places the playhead line, the snap guide and its label capsule as rectangles in a lane of the
 * given size, leaving them unset without a scene of positive length.
 */
#include "app/views/timeline/PlayheadLayout.hpp"

#include "app/views/timeline/TimelineGeometry.hpp"

namespace zoetra {

PlayheadLayout PlayheadLayout::of(const ResolvedScene* scene, double playhead, const std::optional<SnapGuide>& guide,
                                  QSizeF size, QSizeF labelSize)
{
    PlayheadLayout layout;
    // Written as a negated comparison so that a NaN duration is turned away too, before any
    // position is computed from it.
    if (!scene || !(scene->duration > 0))
        return layout;
    const double x = *timelineGeometry::xInLane(playhead, scene->duration, size.width());
    layout.playhead = QRectF(x - 0.75, 0, 1.5, size.height());
    if (guide) {
        const double guideX = *timelineGeometry::xInLane(guide->time, scene->duration, size.width());
        layout.guideLine = QRectF(guideX - 0.5, 0, 1, size.height());
        layout.guideLabel = QRectF(guideX + 4, 2, labelSize.width() + 2 * labelPaddingX,
                                   labelSize.height() + 2 * labelPaddingY);
    }
    return layout;
}

} // namespace zoetra
