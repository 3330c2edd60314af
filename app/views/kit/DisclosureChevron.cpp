#include "app/views/kit/DisclosureChevron.hpp"

#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/kit/TurningChevron.hpp"

#include <QPainter>

namespace zoetra {

DisclosureChevron::DisclosureChevron(int side, QColor colour, QWidget* parent)
    : QWidget(parent), side_(side), colour_(colour), turn_(new TurningChevron(this))
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DisclosureChevron::setOpen(bool open) { turn_->setOpen(open); }

void DisclosureChevron::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = side_ / 2.0;
    painter.translate(half, half);
    painter.rotate(turn_->angle());
    symbols::paint(painter, QRectF(-half, -half, side_, side_), QStringLiteral("chevron.right"), colour_);
}

} // namespace zoetra
