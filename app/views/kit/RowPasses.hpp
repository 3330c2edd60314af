#pragma once

#include <QPainter>
#include <QRect>

#include <algorithm>

namespace zoetra {

/// Qt's raster painter spreads a fill of about a hundred spans or more (a
/// span is a run of pixels on one row) over the threads of its pool. The few
/// pixels a frame of a working animation changes cost far less to paint than
/// waking those threads, on a machine without a GPU more than twice over. A
/// widget that repaints under such an animation therefore paints in passes of
/// `rowsPerPass` rows, few enough that each fill stays on the painting thread
/// even where a row holds several runs: the two sides of an outline, or the
/// pieces of a frame's repainted area (a shimmer's border at each side, its
/// band where it was and where it is).
///
///   paintInRowPasses(painter, event->rect(), [&] { paintCard(painter); });
///
/// `paint` runs once per pass with the painter clipped to the pass's rows; it
/// adds its own clips with Qt::IntersectClip, which keeps them within the pass.
namespace rowPasses {
constexpr int rowsPerPass = 16;
}

template <typename Paint>
void paintInRowPasses(QPainter& painter, const QRect& dirty, Paint&& paint)
{
    for (int top = dirty.top(); top <= dirty.bottom(); top += rowPasses::rowsPerPass) {
        painter.save();
        painter.setClipRect(QRect(dirty.left(), top, dirty.width(), std::min(rowPasses::rowsPerPass, dirty.bottom() + 1 - top)),
                            Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

} // namespace zoetra
