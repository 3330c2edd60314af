/*
 * Paints a translucent dark circle under a fixed-size label's centred text: the circle goes first,
 * then QLabel draws the digits over it.
 */
#include "app/views/kit/NumberBadge.hpp"

#include "app/views/kit/BrandFonts.hpp"

#include <QPainter>

namespace zoetra {
namespace {

constexpr int badgeSide = 20;

} // namespace

NumberBadge::NumberBadge(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFont(brand::systemFont(11, QFont::Bold));
    setFixedSize(badgeSide, badgeSide);
    setAlignment(Qt::AlignCenter);
    setForegroundRole(QPalette::BrightText);
}

void NumberBadge::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QLabel opens its own on the same widget.
        QPainter disc(this);
        disc.setRenderHint(QPainter::Antialiasing);
        disc.setPen(Qt::NoPen);
        disc.setBrush(QColor(0, 0, 0, 191));
        disc.drawEllipse(QRectF(rect()));
    }
    QLabel::paintEvent(event);
}

} // namespace zoetra
