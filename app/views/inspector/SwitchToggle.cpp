#include "app/views/inspector/SwitchToggle.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QPainter>
#include <QPainterPath>

namespace zoetra {
namespace {

constexpr QSizeF switchTrack(26, 15);
constexpr double switchLabelGap = 6;

} // namespace

SwitchToggle::SwitchToggle(const QString& label, QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setDrawnTitle(*this, label);
    setFont(brand::systemFont(11.5));
    setCursor(Qt::PointingHandCursor);
    // Return flips it too: in the main window Space is play and pause.
    KeyboardStop::onButton(*this);
}

QSize SwitchToggle::sizeHint() const
{
    const int labelWidth = fontMetrics().horizontalAdvance(text());
    return {int(switchTrack.width() + switchLabelGap) + labelWidth + 2, 26};
}

void SwitchToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(QPointF(0, (height() - switchTrack.height()) / 2), switchTrack);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(trackPath, isChecked() ? semantic::accent() : QColor(0, 0, 0, 26));
    const double knob = track.height() - 3;
    const double knobX = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    painter.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(knobX, track.top() + 1.5, knob, knob));
    painter.setPen(semantic::primaryText());
    painter.drawText(QRectF(track.right() + switchLabelGap, 0, width() - track.right() - switchLabelGap, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace zoetra
