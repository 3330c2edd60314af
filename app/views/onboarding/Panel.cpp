/*
 * Puts a content widget into a padded card through a layout, which makes the panel its parent, and
 * gives the card a shadow.
 */
#include "app/views/onboarding/Panel.hpp"

#include "app/views/kit/BrandColors.hpp"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

namespace zoetra {

Panel::Panel(QWidget* content, QWidget* parent)
    : Card({.fill = brand::inkRaised(), .radius = 14, .border = brand::withOpacity(Qt::white, 0.10)}, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(content);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(brand::withOpacity(Qt::black, 0.5));
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 20);
    // A widget has one graphics effect at a time; setting another on the panel deletes this
    // shadow.
    setGraphicsEffect(shadow);
}

} // namespace zoetra
