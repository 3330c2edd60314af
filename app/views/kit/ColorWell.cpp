#include "app/views/kit/ColorWell.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QColorDialog>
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

void ColorWell::openPicker()
{
    if (picker_)
        return;
    picker_ = new QColorDialog(color_, this);
    picker_->setAttribute(Qt::WA_DeleteOnClose);
    picker_->setOption(QColorDialog::ShowAlphaChannel, false);
    connect(picker_, &QColorDialog::colorSelected, this, [this](const QColor& picked) {
        setColor(picked);
        emit colorPicked(picked);
    });
    connect(picker_, &QObject::destroyed, this, [this] { picker_ = nullptr; });
    picker_->open();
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
