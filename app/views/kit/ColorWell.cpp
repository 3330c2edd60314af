#include "app/views/kit/ColorWell.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/ColorPickerPopover.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>

namespace zoetra {

ColorWell::ColorWell(const QColor& color, QWidget* parent) : QAbstractButton(parent), color_(color)
{
    setAccessibleName(QStringLiteral("Colour"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, &ColorWell::openPicker);
}

void ColorWell::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void ColorWell::setOpacity(double opacity)
{
    opacity_ = opacity;
    setAttribute(Qt::WA_TransparentForMouseEvents, opacity_ <= 0);
    update();
}

ColorPickerPopover* ColorWell::picker() const { return picker_; }

void ColorWell::openPicker()
{
    if (picker())
        return;
    auto* popover = new ColorPickerPopover(color_, this);
    picker_ = popover;
    connect(popover, &ColorPickerPopover::colorChosen, this, &ColorWell::pick);
    connect(popover, &ColorPickerPopover::pickEnded, this, [this, before = color_](bool cancelled) {
        if (cancelled)
            pick(before);
    });
    popover->open();
}

void ColorWell::pick(const QColor& color)
{
    if (color_ == color)
        return;
    setColor(color);
    emit colorPicked(color);
}

void ColorWell::paintEvent(QPaintEvent*)
{
    if (opacity_ <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(brand::withOpacity(Qt::black, 0.2), 1));
    painter.setBrush(semantic::controlBackground());
    painter.drawRoundedRect(frame, 5, 5);
    painter.setPen(QPen(brand::withOpacity(Qt::black, 0.12), 0.5));
    painter.setBrush(QColor(color_.red(), color_.green(), color_.blue()));
    painter.drawRoundedRect(frame.adjusted(3, 3, -3, -3), 3, 3);
}

} // namespace zoetra
