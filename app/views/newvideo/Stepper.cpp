/*
 * Draws a two-part up/down control and turns clicks and arrow keys into step requests. A request
 * that the range allows is only emitted as `stepped`; the number itself changes when the owner
 * answers with `setValue`, which repaints and notifies assistive technology. An owner that ignores
 * the signal therefore leaves the control as it was.
 */
#include "app/views/newvideo/Stepper.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/newvideo/StepperAccessible.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace zoetra {
namespace {

/// A small filled triangle pointing up or down, centred in `box`.
void paintStepperArrow(QPainter& painter, const QRectF& box, bool up, const QColor& color)
{
    const QPointF centre = box.center();
    const double half = 3.2;
    // Widget y grows downwards, so a negative rise puts the tip above the base: for a centre at y
    // 6, the up arrow has its base at 7.8 and its tip at 4.2.
    const double rise = up ? -1.8 : 1.8;
    QPainterPath arrow;
    arrow.moveTo(centre.x() - half, centre.y() - rise);
    arrow.lineTo(centre.x() + half, centre.y() - rise);
    arrow.lineTo(centre.x(), centre.y() + rise);
    arrow.closeSubpath();
    painter.fillPath(arrow, color);
}

} // namespace

Stepper::Stepper(const QString& accessibleName, QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    // A stop with a ring; the arrow keys step. Its interface is settled before
    // the name is, since naming it may already ask for one.
    (new KeyboardStop(*this, QAccessible::SpinBox, {}))->setCornerRadius(4);
    // Qt asks the factory installed last first, so this one takes precedence over those installed
    // before it.
    describeSteppers();
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
}

void Stepper::setValue(double value, const newVideo::StepRange& range, const QString& spoken)
{
    // Compared before the assignment, since the event below is sent only for a new number. The
    // repaint is unconditional because a new range alone can open or close a direction and so
    // recolour an arrow.
    const bool changed = value != value_;
    value_ = value;
    range_ = range;
    spoken_ = spoken;
    update();
    if (changed) {
        QAccessibleValueChangeEvent event(this, value);
        QAccessible::updateAccessibility(&event);
    }
}

void Stepper::step(int direction)
{
    if ((direction > 0 && !canStepUp()) || (direction < 0 && !canStepDown()))
        return;
    emit stepped(direction > 0 ? 1 : -1);
}

void Stepper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so the 1-wide border is centred on whole pixels and not cut off at
    // the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(brand::withOpacity(Qt::black, 0.18), 1));
    painter.setBrush(semantic::controlBackground());
    painter.drawRoundedRect(frame, 4, 4);
    painter.setPen(QPen(semantic::separator(), 1));
    painter.drawLine(QPointF(frame.left() + 2, frame.center().y()), QPointF(frame.right() - 2, frame.center().y()));
    const QRectF upper(frame.left(), frame.top(), frame.width(), frame.height() / 2);
    const QRectF lower(frame.left(), frame.center().y(), frame.width(), frame.height() / 2);
    paintStepperArrow(painter, upper, true, canStepUp() ? semantic::primaryText() : semantic::tertiaryText());
    paintStepperArrow(painter, lower, false, canStepDown() ? semantic::primaryText() : semantic::tertiaryText());
}

void Stepper::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // At a height of 22 the split is at 11: a press at y 10.9 steps up, one at exactly 11 steps
    // down.
    step(event->position().y() < height() / 2.0 ? 1 : -1);
}

void Stepper::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up)
        step(1);
    else if (event->key() == Qt::Key_Down)
        step(-1);
    else
        QWidget::keyPressEvent(event);
}

} // namespace zoetra
