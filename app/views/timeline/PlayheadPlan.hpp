#pragma once

#include "app/views/timeline/SnapGuide.hpp"
#include "kit/core/timing/ResolvedScene.hpp"

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace zoetra {

/// What the playhead line draws over the layer rows, over their whole width
/// and height: the playhead (accent), and while a dragged edge snaps, the
/// orange guide line with its label on an orange capsule. Nothing without a
/// scene or for a scene without length.
struct PlayheadPlan {
    static constexpr double labelPaddingX = 6;
    static constexpr double labelPaddingY = 2;

    /// `labelSize` is the size of the guide's label text as drawn.
    static PlayheadPlan of(const ResolvedScene* scene, double playhead, const std::optional<SnapGuide>& guide,
                             QSizeF size, QSizeF labelSize);

    std::optional<QRectF> playhead;
    std::optional<QRectF> guideLine;
    /// The capsule; the label sits inside it, 6 in from the sides and 2 from top and bottom.
    std::optional<QRectF> guideLabel;
};

} // namespace zoetra
