#include "app/views/stage/SoftShadow.hpp"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zoetra {

void paintSoftShadow(QPainter& painter, const QRectF& shape, double cornerRadius, double opacity, double blur,
                     QPointF offset)
{
    // Rings from the outside in, each adding a little darkness, so that the
    // shadow is darkest under the shape and fades to nothing `blur` beyond it.
    const int rings = std::max(1, static_cast<int>(std::ceil(blur)));
    const QRectF under = shape.translated(offset);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int ring = rings; ring >= 1; --ring) {
        const double grow = blur * ring / rings;
        QPainterPath path;
        path.addRoundedRect(under.adjusted(-grow, -grow, grow, grow), cornerRadius + grow, cornerRadius + grow);
        painter.fillPath(path, QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity / rings)));
    }
    painter.restore();
}

} // namespace zoetra
