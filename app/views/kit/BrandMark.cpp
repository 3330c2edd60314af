/*
 * Draws an SVG from the application's resources into a box derived from one height, at a fixed
 * size.
 */
#include "app/views/kit/BrandMark.hpp"

#include <QPainter>
#include <cmath>

namespace zoetra {

BrandMark::BrandMark(double height, QWidget* parent)
    : QWidget(parent), height_(height), mark_(QStringLiteral(":/brand/mark.svg"))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BrandMark::sizeHint() const
{
    const QSizeF box = boxFor(height_);
    // Rounded up so that a fractional box is not cut: height 21 gives a box 25.2 wide and a hint
    // of 26.
    return {static_cast<int>(std::ceil(box.width())), static_cast<int>(std::ceil(box.height()))};
}

void BrandMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The renderer stretches the drawing to the box, whatever its own ratio.
    mark_.render(&painter, QRectF(QPointF(), boxFor(height_)));
}

} // namespace zoetra
