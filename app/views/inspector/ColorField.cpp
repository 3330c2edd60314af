#include "app/views/inspector/ColorField.hpp"

#include "app/views/inspector/ColorFieldText.hpp"
#include "app/views/inspector/CommitLine.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/ColorPickerPopover.hpp"
#include "app/views/kit/ColorText.hpp"
#include "app/views/kit/KeyboardStop.hpp"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace zoetra {

ColorFieldSwatch::ColorFieldSwatch(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    KeyboardStop::onButton(*this);
    setToolTip(QStringLiteral("Color"));
}

void ColorFieldSwatch::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void ColorFieldSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath swatch;
    swatch.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(swatch, color_);
    painter.setPen(QPen(brand::withOpacity(Qt::black, 0.12), 1));
    painter.drawPath(swatch);
}

ColorField::ColorField(const QString& hex, Set set, QWidget* parent)
    : Field(lineHeight, parent), set_(std::move(set)), well_(new ColorFieldSwatch),
      digits_(new CommitLine(brand::monospacedFont(11.5)))
{
    row()->addWidget(well_);
    row()->addWidget(digits_, 1);
    connect(digits_, &CommitLine::commitRequested, this, &ColorField::commit);
    connect(well_, &QAbstractButton::clicked, this, &ColorField::openPicker);
    setHex(hex);
}

ColorField::~ColorField()
{
    if (ColorPickerPopover* open = picker()) {
        open->disconnect(this);
        emit pickEnded();
    }
}

void ColorField::setHex(const QString& hex)
{
    hex_ = hex;
    well_->setColor(colorText::color(hex));
    digits_->showUnlessTyping(colorFieldText::shown(hex));
}

ColorPickerPopover* ColorField::picker() const { return picker_; }

void ColorField::commit()
{
    if (const std::optional<QString> typed = colorFieldText::committed(digits_->text()))
        set_(*typed);
    else
        digits_->setText(colorFieldText::shown(hex_));
}

void ColorField::openPicker()
{
    if (picker())
        return;
    hexBeforePick_ = hex_;
    auto* popover = new ColorPickerPopover(colorText::color(hex_), well_);
    picker_ = popover;
    connect(popover, &ColorPickerPopover::colorChosen, this,
            [this](const QColor& color) { set_(colorText::hex(color)); });
    connect(popover, &ColorPickerPopover::pickEnded, this, &ColorField::endPick);
    emit pickStarted();
    popover->open();
}

void ColorField::endPick(bool cancelled)
{
    if (!cancelled) {
        emit pickEnded();
        return;
    }
    setHex(hexBeforePick_);
    emit pickCancelled();
}

} // namespace zoetra
