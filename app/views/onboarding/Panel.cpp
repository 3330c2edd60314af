#include "app/views/onboarding/Panel.hpp"

#include "app/views/kit/BrandColors.hpp"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVBoxLayout>

namespace zoetra {

Panel::Panel(QWidget* content, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(content);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(brand::withOpacity(Qt::black, 0.5));
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 20);
    setGraphicsEffect(shadow);
}

void Panel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(brand::withOpacity(Qt::white, 0.10), 1));
    painter.setBrush(brand::inkRaised());
    painter.drawRoundedRect(card, 14, 14);
}

} // namespace zoetra
