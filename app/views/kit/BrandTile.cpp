/*
 * Paints a rounded square with a symbol in its middle, deriving every measure from one side
 * length.
 */
#include "app/views/kit/BrandTile.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zoetra {

BrandTile::BrandTile(const QString& symbol, double side, QWidget* parent)
    : QWidget(parent), symbol_(symbol), side_(side)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BrandTile::sizeHint() const
{
    // A fractional side is rounded up here, while painting keeps the exact value, so the tile
    // always fits.
    const int side = static_cast<int>(std::ceil(side_));
    return {side, side};
}

void BrandTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, side_, side_);
    QPainterPath shape;
    shape.addRoundedRect(tile, 0.24 * side_, 0.24 * side_);
    painter.fillPath(shape, brand::ink());
    // A side of 50 gives a corner radius of 12 and a symbol of 22, spanning 14 to 36 both ways.
    const double glyph = 0.44 * side_;
    symbols::paint(painter, QRectF(tile.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)), symbol_,
                   brand::lime());
}

} // namespace zoetra
