#include "app/views/kit/Card.hpp"

#include <QPainter>

namespace zoetra {

Card::Card(const CardLook& look, QWidget* parent) : QWidget(parent), look_(look)
{
    setAttribute(Qt::WA_Hover, look_.hoverFill.isValid());
}

void Card::setLook(const CardLook& look)
{
    look_ = look;
    setAttribute(Qt::WA_Hover, look_.hoverFill.isValid());
    update();
}

void Card::paint(QPainter& painter, const QRectF& box, const CardLook& look, bool hovered)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hovered && look.hoverFill.isValid() ? look.hoverFill : look.fill);
    painter.drawRoundedRect(box, look.radius, look.radius);
    if (look.border.alpha() > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(look.border, 1));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), look.radius - 0.5, look.radius - 0.5);
    }
    painter.restore();
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), look_, hovering_);
}

void Card::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    if (look_.hoverFill.isValid())
        update();
    QWidget::enterEvent(event);
}

void Card::leaveEvent(QEvent* event)
{
    hovering_ = false;
    if (look_.hoverFill.isValid())
        update();
    QWidget::leaveEvent(event);
}

} // namespace zoetra
