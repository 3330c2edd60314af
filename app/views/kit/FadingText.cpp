#include "app/views/kit/FadingText.hpp"

#include "app/views/kit/Motion.hpp"

#include <QPainter>
#include <cmath>

namespace zoetra {

FadingText::FadingText(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fade_.setDuration(200);
    fade_.setEasingCurve(QEasingCurve::OutCubic);
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        update();
    });
}

void FadingText::setText(const QString& text)
{
    if (text == text_)
        return;
    previous_ = text_;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    progress_ = 0;
    fade_.stop();
    motion::start(fade_, this);
}

void FadingText::setColor(const QColor& color)
{
    color_ = color;
    update();
}

QSize FadingText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))), static_cast<int>(std::ceil(metrics.height()))};
}

QSize FadingText::minimumSizeHint() const { return {0, sizeHint().height()}; }

void FadingText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    painter.setPen(color_.isValid() ? color_ : palette().color(foregroundRole()));
    const auto drawLine = [&](const QString& line, double opacity) {
        painter.setOpacity(opacity);
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, metrics.elidedText(line, Qt::ElideRight, width()));
    };
    if (progress_ < 1)
        drawLine(previous_, 1 - progress_);
    drawLine(text_, progress_);
}

} // namespace zoetra
