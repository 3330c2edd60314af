#include "app/views/timeline/PlayPauseButton.hpp"

#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/Motion.hpp"

#include <QLinearGradient>
#include <QPainter>

namespace zoetra {
namespace {

/// How long the replace transition between play and pause takes.
constexpr int symbolReplaceMilliseconds = 250;

} // namespace

PlayPauseButton::PlayPauseButton(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(30, 30);
    setCursor(Qt::PointingHandCursor);
    KeyboardStop::onButton(*this)->setCornerRadius(15);
    setToolTip(QStringLiteral("Play / Pause (Space)"));
    replace_.setStartValue(0.0);
    replace_.setEndValue(1.0);
    replace_.setDuration(symbolReplaceMilliseconds);
    replace_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&replace_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        replacement_ = value.toDouble();
        update();
    });
    connect(&replace_, &QVariantAnimation::finished, this, [this] {
        replacement_ = 1;
        update();
    });
}

void PlayPauseButton::setPlaying(bool playing)
{
    if (playing == playing_)
        return;
    playing_ = playing;
    replacement_ = 0;
    replace_.stop();
    motion::start(replace_, this);
}

void PlayPauseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.35);
    else if (isDown())
        painter.setOpacity(0.8);
    // The primary colour (black on the light look) as a soft top-to-bottom gradient.
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor(58, 58, 60));
    fill.setColorAt(1, QColor(0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, 30, 30));
    // The old symbol leaves in the first half of the replacement, the new one enters in the second.
    if (replacement_ < 0.5)
        paintSymbol(painter, !playing_, 1 - 2 * replacement_);
    else
        paintSymbol(painter, playing_, 2 * replacement_ - 1);
}

void PlayPauseButton::paintSymbol(QPainter& painter, bool pause, double presence) const
{
    painter.save();
    painter.setOpacity(painter.opacity() * presence);
    painter.translate(15, 15);
    painter.scale(0.5 + 0.5 * presence, 0.5 + 0.5 * presence);
    painter.translate(-15, -15);
    painter.setBrush(Qt::white);
    if (pause) {
        // "pause.fill": two solid bars in a 12-point box.
        painter.drawRoundedRect(QRectF(10, 9, 3.5, 12), 1, 1);
        painter.drawRoundedRect(QRectF(16.5, 9, 3.5, 12), 1, 1);
    } else {
        // "play.fill": a solid triangle, a little right of centre, where it looks centred.
        const QPointF triangle[] = {QPointF(11.5, 8.5), QPointF(22, 15), QPointF(11.5, 21.5)};
        painter.drawPolygon(triangle, 3);
    }
    painter.restore();
}

} // namespace zoetra
