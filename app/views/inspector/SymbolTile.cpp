#include "app/views/inspector/SymbolTile.hpp"

#include "app/views/kit/SymbolIcons.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zoetra {

SymbolTile::SymbolTile(const QString& symbol, const QColor& color, double side, double cornerRadius,
                       double symbolSize, QWidget* parent)
    : QWidget(parent), symbol_(symbol), color_(color), side_(side), cornerRadius_(cornerRadius),
      symbolSize_(symbolSize)
{
    setFixedSize(sizeHint());
}

QSize SymbolTile::sizeHint() const
{
    const int side = int(std::ceil(side_));
    return {side, side};
}

void SymbolTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, side_, side_);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, color_.lighter(115));
    fill.setColorAt(1, color_);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius_, cornerRadius_);
    painter.fillPath(shape, fill);
    const QPointF half(symbolSize_ / 2, symbolSize_ / 2);
    symbols::paint(painter, QRectF(box.center() - half, box.center() + half), symbol_, Qt::white);
}

} // namespace zoetra
