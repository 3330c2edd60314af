#include "app/views/timeline/PlayPauseButton.hpp"

#include "app/views/kit/SymbolIcons.hpp"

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
    // The play triangle sits a little right of centre, where it looks centred.
    const QRectF symbol = playing_ ? QRectF(9, 9, 12, 12) : QRectF(10, 9, 12, 12);
    symbols::paint(painter, symbol, playing_ ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), Qt::white);
}

} // namespace zoetra
