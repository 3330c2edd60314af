#include "app/views/kit/FocusRing.hpp"

#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>

namespace zoetra {

FocusRing::FocusRing(QWidget& parent) : QWidget(&parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::setCornerRadius(double radius)
{
    radius_ = radius;
    update();
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(semantic::accent(), 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius_, radius_);
}

} // namespace zoetra
