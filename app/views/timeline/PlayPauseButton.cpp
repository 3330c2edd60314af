#include "app/views/timeline/PlayPauseButton.hpp"

#include <QLinearGradient>
#include <QPainter>

namespace zoetra {

PlayPauseButton::PlayPauseButton(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(30, 30);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Play / Pause (Space)"));
}

void PlayPauseButton::setPlaying(bool playing)
{
    if (playing == playing_)
        return;
    playing_ = playing;
    update();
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
    painter.setBrush(Qt::white);
    if (playing_) {
        // "pause.fill": two solid bars in a 12-point box.
        painter.drawRoundedRect(QRectF(10, 9, 3.5, 12), 1, 1);
        painter.drawRoundedRect(QRectF(16.5, 9, 3.5, 12), 1, 1);
        return;
    }
    // "play.fill": a solid triangle, a little right of centre, where it looks centred.
    const QPointF triangle[] = {QPointF(11.5, 8.5), QPointF(22, 15), QPointF(11.5, 21.5)};
    painter.drawPolygon(triangle, 3);
}

} // namespace zoetra
