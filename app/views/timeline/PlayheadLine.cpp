/*
 * Paints the playhead and the snap guide from a `PlayheadPlan` computed afresh on each paint.
 * `followPlayhead` compares the playhead's present box with the one last painted and asks for a
 * repaint of those two strips only, while a changed guide repaints the whole widget.
 * `paintedPlayhead_` links the two paths, so both painting and following must keep it up to date.
 */
#include "app/views/timeline/PlayheadLine.hpp"

#include "app/model/Playback.hpp"
#include "app/model/Selection.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/timeline/PlayheadPlan.hpp"

#include <QPainter>
#include <QPainterPath>

namespace zoetra {
namespace {

QFont guideLabelFont() { return brand::systemFont(9.5, QFont::DemiBold); }

// Rounds outwards to whole pixels and adds one on each side: a line from 99.25 to 100.75 repaints
// 98 to 102, so no edge of it stays behind.
QRect repaintBox(const QRectF& box) { return box.toAlignedRect().adjusted(-1, 0, 1, 0); }

} // namespace

PlayheadLine::PlayheadLine(const Selection& selection, const Playback& playback, QWidget* parent)
    : QWidget(parent), selection_(selection), playback_(playback)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSizeF PlayheadLine::guideLabelSize() const
{
    if (!guide_)
        return {};
    const QFontMetricsF metrics(guideLabelFont());
    return {metrics.horizontalAdvance(QString::fromStdString(guide_->label)), metrics.height()};
}

std::optional<QRectF> PlayheadLine::playheadBox() const
{
    // The guide and label size are left out, as they have no effect on the playhead's box.
    return PlayheadPlan::of(selection_.scene(), playback_.playhead(), std::nullopt, size(), {}).playhead;
}

void PlayheadLine::followPlayhead()
{
    const std::optional<QRectF> box = playheadBox();
    if (box == paintedPlayhead_)
        return;
    // The old strip must be repainted as well, or the line would remain where it was; either box
    // may be missing when the scene comes or goes.
    if (paintedPlayhead_)
        update(repaintBox(*paintedPlayhead_));
    if (box)
        update(repaintBox(*box));
    paintedPlayhead_ = box;
}

void PlayheadLine::setGuide(std::optional<SnapGuide> guide)
{
    if (guide == guide_)
        return;
    guide_ = std::move(guide);
    update();
}

void PlayheadLine::paintEvent(QPaintEvent*)
{
    const PlayheadPlan layout =
        PlayheadPlan::of(selection_.scene(), playback_.playhead(), guide_, size(), guideLabelSize());
    // Records what this paint shows, since a resize or another scene can move the line without
    // `followPlayhead`.
    paintedPlayhead_ = layout.playhead;
    QPainter painter(this);
    if (layout.playhead)
        painter.fillRect(*layout.playhead, semantic::accent());
    if (!layout.guideLine || !layout.guideLabel)
        return;
    painter.fillRect(*layout.guideLine, semantic::orange());
    QPainterPath capsule;
    const double radius = layout.guideLabel->height() / 2;
    capsule.addRoundedRect(*layout.guideLabel, radius, radius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsule, semantic::orange());
    painter.setFont(guideLabelFont());
    painter.setPen(Qt::white);
    painter.drawText(layout.guideLabel->adjusted(PlayheadPlan::labelPaddingX, PlayheadPlan::labelPaddingY,
                                                 -PlayheadPlan::labelPaddingX, -PlayheadPlan::labelPaddingY),
                     Qt::AlignCenter, QString::fromStdString(guide_->label));
}

} // namespace zoetra
