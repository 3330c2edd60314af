/*
 * Draws a rounded surface with an optional edge, choosing both from a look and the current hover
 * and selected state. The widget keeps that state and passes it to the static paint, which other
 * views can call with a painter and state of their own.
 */
#include "app/views/kit/Card.hpp"

#include <QPainter>

namespace zoetra {
namespace {

/// A line drawn along the inside of the card's rim.
struct CardEdge {
    QColor color;
    double width = 1;
    bool dashed = false;
};

// Selected comes before hovered, and an invalid colour falls through to the next choice, ending at
// the plain fill.
QColor cardSurface(const CardLook& look, CardState state)
{
    if (state.selected && look.selectedFill.isValid())
        return look.selectedFill;
    if (state.hovered && look.hoverFill.isValid())
        return look.hoverFill;
    return look.fill;
}

CardEdge cardEdge(const CardLook& look, CardState state)
{
    // The ring replaces the border even under the pointer, and it is solid because dashed keeps
    // its default of false.
    if (state.selected && look.ring.isValid())
        return {look.ring, look.ringWidth};
    const QColor border = state.hovered && look.hoverBorder.isValid() ? look.hoverBorder : look.border;
    return {border, look.borderWidth, look.dashedBorder};
}

/// The corner radius `look` gives a box `height` high.
double cornerRadius(const CardLook& look, double height) { return look.capsule ? height / 2 : look.radius; }

} // namespace

Card::Card(const CardLook& look, QWidget* parent) : QWidget(parent), look_(look)
{
    setAttribute(Qt::WA_Hover, followsHover(look_));
}

void Card::setLook(const CardLook& look)
{
    look_ = look;
    // A new look may start or stop reacting to the pointer, so the attribute is worked out again.
    setAttribute(Qt::WA_Hover, followsHover(look_));
    update();
}

void Card::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

bool Card::followsHover(const CardLook& look) { return look.hoverFill.isValid() || look.hoverBorder.isValid(); }

void Card::paint(QPainter& painter, const QRectF& box, const CardLook& look, CardState state)
{
    // The painter belongs to the caller, so its pen, brush and hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cardSurface(look, state));
    const double radius = cornerRadius(look, box.height());
    painter.drawRoundedRect(box, radius, radius);
    const CardEdge edge = cardEdge(look, state);
    if (edge.color.isValid() && edge.color.alpha() > 0) {
        QPen pen(edge.color, edge.width);
        // Qt counts dashes in pen widths, so dividing keeps them 6 and 4 long: a width of 2 gives
        // 3 and 2.
        if (edge.dashed)
            pen.setDashPattern({6 / edge.width, 4 / edge.width});
        painter.setBrush(Qt::NoBrush);
        painter.setPen(pen);
        // A ring 1.5 wide on a radius of 12 moves in by 0.75 and takes a radius of 11.25.
        const double inset = edge.width / 2;
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    }
    painter.restore();
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), look_, {.hovered = hovering_, .selected = selected_});
}

void Card::enterEvent(QEnterEvent* event)
{
    // Recorded even if the present look ignores it, so a look set while the pointer is here paints
    // correctly.
    hovering_ = true;
    if (followsHover(look_))
        update();
    QWidget::enterEvent(event);
}

void Card::leaveEvent(QEvent* event)
{
    hovering_ = false;
    if (followsHover(look_))
        update();
    QWidget::leaveEvent(event);
}

} // namespace zoetra
