#include "app/views/artdirection/BoardCard.hpp"

#include "app/views/kit/BrandColors.hpp"

#include <QPainter>
#include <QPainterPath>

namespace zoetra {

BoardCard::BoardCard(QWidget* parent) : QWidget(parent) {}

void BoardCard::paint(QPainter& painter, const QRectF& box)
{
    constexpr double radius = 12;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(brand::withOpacity(Qt::black, 0.08), 1));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.restore();
}

void BoardCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect());
}

} // namespace zoetra
