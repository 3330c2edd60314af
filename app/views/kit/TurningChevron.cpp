#include "app/views/kit/TurningChevron.hpp"

#include "app/views/kit/Motion.hpp"

#include <QWidget>

namespace zoetra {

TurningChevron::TurningChevron(QWidget* owner) : QObject(owner), owner_(owner)
{
    motion::shapeAsSpring<0.2, 0.85>(turn_);
    connect(&turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
        angle_ = angle.toDouble();
        owner_->update();
    });
    connect(&turn_, &QVariantAnimation::finished, this, [this] {
        angle_ = open_ ? 90 : 0;
        owner_->update();
    });
}

void TurningChevron::setOpen(bool open)
{
    if (open == open_)
        return;
    open_ = open;
    motion::run(turn_, angle_, open ? 90.0 : 0.0, owner_);
}

} // namespace zoetra
