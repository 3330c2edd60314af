#include "app/views/timeline/TypeTile.hpp"

#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/kit/LayerStyle.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zoetra {

TypeTile::Look TypeTile::look(std::string_view type, double size)
{
    return {0.28 * size, 0.5 * size, layerStyle::symbol(type), layerStyle::color(type)};
}

void TypeTile::paint(QPainter& painter, const QPointF& origin, std::string_view type, double size)
{
    const Look tile = look(type, size);
    const QRectF box(origin, QSizeF(size, size));
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, tile.color.lighter(115));
    fill.setColorAt(1, tile.color);
    QPainterPath shape;
    shape.addRoundedRect(box, tile.cornerRadius, tile.cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill);
    const QSizeF symbolBox(tile.symbolSize, tile.symbolSize);
    symbols::paint(painter, QRectF(box.center() - QPointF(tile.symbolSize / 2, tile.symbolSize / 2), symbolBox),
                   tile.symbol, Qt::white);
    painter.restore();
}

TypeTile::TypeTile(std::string type, double size, QWidget* parent)
    : QWidget(parent), type_(std::move(type)), size_(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TypeTile::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void TypeTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QPointF(0, 0), type_, size_);
}

} // namespace zoetra
