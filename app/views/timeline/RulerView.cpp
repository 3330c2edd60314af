#include "app/views/timeline/RulerView.hpp"

#include "app/model/Playback.hpp"
#include "app/model/Selection.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/timeline/RulerPlan.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace zoetra {
namespace {

QFont secondLabelFont() { return brand::systemFont(9, QFont::Medium); }
QFont cueNameFont() { return brand::systemFont(8.5, QFont::DemiBold); }

/// Draws `text` with its leading edge at `x`, centred on `centreY`.
void drawCentredText(QPainter& painter, const QString& text, double x, double centreY)
{
    const QFontMetricsF metrics(painter.font());
    const QRectF box(x, centreY - metrics.height() / 2, metrics.horizontalAdvance(text) + 2, metrics.height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void paintRoundedBox(QPainter& painter, const QRectF& box, double radius, const QColor& fill)
{
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(shape, fill);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

RulerView::RulerView(const Selection& selection, const Playback& playback, QWidget* parent)
    : QWidget(parent), selection_(selection), playback_(playback)
{
    setFixedHeight(30);
}

double RulerView::trackWidth() const { return width() - leadingBleed - trailingBleed; }

std::optional<QRectF> RulerView::headBox() const
{
    const auto head = RulerPlan::head(selection_.scene(), playback_.playhead(), QSizeF(trackWidth(), height()));
    if (!head)
        return std::nullopt;
    return head->translated(leadingBleed, 0);
}

void RulerView::followPlayhead()
{
    const std::optional<QRectF> head = headBox();
    if (head == paintedHead_)
        return;
    if (paintedHead_)
        update(paintedHead_->toAlignedRect().adjusted(-1, -1, 1, 1));
    if (head)
        update(head->toAlignedRect().adjusted(-1, -1, 1, 1));
    paintedHead_ = head;
}

void RulerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetricsF cueMetrics(cueNameFont());
    const RulerPlan layout = RulerPlan::of(selection_.scene(), playback_.playhead(),
                                               QSizeF(trackWidth(), height()),
                                               [&](const QString& name) { return cueMetrics.horizontalAdvance(name); });
    painter.translate(leadingBleed, 0);
    const QColor primary(0, 0, 0);
    for (const RulerPlan::Tick& tick : layout.ticks)
        painter.fillRect(tick.box, brand::withOpacity(primary, tick.opacity));

    painter.setFont(secondLabelFont());
    painter.setPen(semantic::tertiaryText());
    for (const RulerPlan::Label& label : layout.labels)
        drawCentredText(painter, label.text, label.x, RulerPlan::labelCentreY);

    const QColor accent = semantic::accent();
    painter.setFont(cueNameFont());
    painter.setPen(accent);
    for (const RulerPlan::Cue& cue : layout.cues) {
        paintRoundedBox(painter, cue.pill, RulerPlan::cornerRadius, brand::withOpacity(accent, 0.12));
        painter.fillRect(cue.line, brand::withOpacity(accent, 0.7));
        drawCentredText(painter, cue.name, cue.nameX, RulerPlan::cueNameCentreY);
    }

    if (layout.playheadHead)
        paintRoundedBox(painter, *layout.playheadHead, RulerPlan::cornerRadius, accent);
    paintedHead_ = layout.playheadHead ? std::optional(layout.playheadHead->translated(leadingBleed, 0)) : std::nullopt;
}

void RulerView::scrubTo(double x)
{
    if (const std::optional<double> time = RulerPlan::scrubTime(selection_.scene(), x, trackWidth()))
        emit scrubbed(*time);
}

void RulerView::mousePressEvent(QMouseEvent* event)
{
    // A press in either bleed scrubs to the nearer end of the scene: the head
    // at either end reaches into it and is grabbed there.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    scrubbing_ = true;
    scrubTo(event->position().x() - leadingBleed);
}

void RulerView::mouseMoveEvent(QMouseEvent* event)
{
    if (scrubbing_)
        scrubTo(event->position().x() - leadingBleed);
}

void RulerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        scrubbing_ = false;
}

} // namespace zoetra
