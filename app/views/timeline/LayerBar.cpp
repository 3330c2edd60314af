#include "app/views/timeline/LayerBar.hpp"

#include "app/model/BeatSnap.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/LayerStyle.hpp"
#include "app/views/timeline/TimelinePlan.hpp"

#include <QLineF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zoetra {
namespace {

using layerBar::Mode;

/// The trim handles: 3 × 11 capsules, 3 points in from each end.
constexpr double layerBarHandleWidth = 3;
constexpr double layerBarHandleHeight = 11;
constexpr double layerBarHandleInset = 3;
/// The label's inset from the bar's ends and the gap before the length.
constexpr double layerBarLabelInset = 9;
constexpr double layerBarLabelGap = 4;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QPainterPath roundedBar(const QRectF& box)
{
    QPainterPath path;
    path.addRoundedRect(box, layerBar::cornerRadius, layerBar::cornerRadius);
    return path;
}

Qt::CursorShape hoverCursor(Mode mode) { return mode == Mode::move ? Qt::OpenHandCursor : Qt::SizeHorCursor; }

} // namespace

LayerBar::LayerBar(const Concerns& concerns, PublishGuide publishGuide, QWidget* parent)
    : QWidget(parent), concerns_(concerns), publishGuide_(std::move(publishGuide))
{
    setMouseTracking(true);
}

void LayerBar::showLayer(const ResolvedScene::Layer& layer, double duration, bool selected)
{
    layer_ = layer;
    duration_ = duration;
    selected_ = selected;
    update();
}

std::optional<layerBar::Geometry> LayerBar::geometry() const
{
    return layerBar::barGeometry(layer_.in, layer_.out, duration_, QSizeF(laneWidth(), height()));
}

double LayerBar::laneWidth() const { return std::max(width() - timelinePlan::trailingInset, 1.0); }

void LayerBar::mousePressEvent(QMouseEvent* event)
{
    const auto bar = geometry();
    if (event->button() != Qt::LeftButton || layer_.locked || !bar || !bar->box.contains(event->position())) {
        event->ignore();
        return;
    }
    press_ = event->position();
}

void LayerBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!press_) {
        hover(event->position());
        return;
    }
    if (!drag_ && QLineF(*press_, event->position()).length() < layerBar::dragThreshold)
        return;
    dragTo(event->position(), event->modifiers());
}

void LayerBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!press_) {
        event->ignore();
        return;
    }
    press_.reset();
    if (!drag_) {
        emit clicked();
        return;
    }
    drag_.reset();
    publishGuide_(std::nullopt);
    setCursor(Qt::ArrowCursor);
    update();
}

void LayerBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (layer_.locked || press_)
        return;
    hoverMode_.reset();
    setCursor(Qt::ArrowCursor);
    update();
}

void LayerBar::hover(QPointF point)
{
    if (layer_.locked)
        return;
    const auto bar = geometry();
    if (bar && bar->box.contains(point)) {
        hoverMode_ = layerBar::zoneAt(point.x() - bar->box.left(), bar->box.width());
        setCursor(hoverCursor(*hoverMode_));
    } else {
        hoverMode_.reset();
        setCursor(Qt::ArrowCursor);
    }
    update();
}

void LayerBar::dragTo(QPointF point, Qt::KeyboardModifiers modifiers)
{
    if (!drag_) {
        const auto bar = geometry();
        if (!bar)
            return;
        const Mode mode = layerBar::zoneAt(press_->x() - bar->box.left(), bar->box.width());
        drag_ = layerBar::beginDrag(mode, layer_.in, layer_.out, duration_);
        if (!drag_)
            return;
        concerns_.navigation.select(LayerRef::of(layer_));
        if (mode == Mode::move)
            setCursor(Qt::ClosedHandCursor);
    }
    // The layer may be replaced by the reloads below: keep what this step needs.
    const LayerRef id = LayerRef::of(layer_);
    const bool snapping = layerBar::snappingInEffect(concerns_.beatSnap.isOn(), modifiers.testFlag(Qt::AltModifier));
    const auto step = layerBar::dragStep(*drag_, point.x() - press_->x(), laneWidth(), duration_, snapping,
                                         [this](double t) { return concerns_.layerEdits.snapped(t); });
    if (!step)
        return;
    concerns_.layerEdits.setTiming(id, step->in, step->out, snapping);
    const std::optional<std::string> label = snapping ? concerns_.layerEdits.beatLabel(step->guideTime) : std::nullopt;
    publishGuide_(label ? std::optional<SnapGuide>(SnapGuide{step->guideTime, *label}) : std::nullopt);
}

void LayerBar::paintEvent(QPaintEvent*)
{
    const auto bar = geometry();
    if (!bar)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (layer_.hidden)
        painter.setOpacity(0.6);
    paintBar(painter, *bar);
    paintHandles(painter, bar->box);
}

void LayerBar::paintBar(QPainter& painter, const layerBar::Geometry& bar) const
{
    const QColor lane = layerStyle::color(layer_.type);
    const QRectF& box = bar.box;
    if (selected_) {
        for (int ring = 2; ring >= 0; --ring)
            painter.fillPath(roundedBar(box.adjusted(-ring, 1 - ring, ring, 1 + ring)),
                             withAlpha(lane, 0.35 / (ring + 2)));
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0, lane.lighter(115));
        fill.setColorAt(1, lane);
        painter.fillPath(roundedBar(box), fill);
    } else {
        painter.fillPath(roundedBar(box), withAlpha(lane, layer_.hidden ? 0.08 : 0.2));
        painter.setPen(QPen(withAlpha(lane, 0.55), 1));
        painter.drawPath(roundedBar(box.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
    if (!bar.showsLabel)
        return;
    const QColor ink = selected_ ? QColor(Qt::white) : lane;
    const QRectF text = box.adjusted(layerBarLabelInset, 0, -layerBarLabelInset, 0);
    double nameRight = text.right();
    if (bar.showsLength) {
        const QFont font = brand::systemFont(9.5, QFont::Medium);
        const QString length = QString::fromStdString(layerBar::lengthText(layer_.in, layer_.out));
        painter.setFont(font);
        painter.setPen(withAlpha(ink, 0.75));
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, length);
        nameRight -= QFontMetricsF(font).horizontalAdvance(length) + layerBarLabelGap;
    }
    const QFont font = brand::systemFont(10.5, QFont::DemiBold);
    const QRectF nameBox(text.left(), text.top(), std::max(nameRight - text.left(), 0.0), text.height());
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(QString::fromStdString(layer_.name), Qt::ElideRight,
                                                    nameBox.width()));
}

void LayerBar::paintHandles(QPainter& painter, const QRectF& box) const
{
    const std::optional<Mode> shown = drag_ ? std::optional<Mode>(drag_->mode) : hoverMode_;
    const QColor ink = selected_ ? QColor(Qt::white) : layerStyle::color(layer_.type);
    const double top = box.center().y() - layerBarHandleHeight / 2;
    const std::pair<Mode, double> handles[] = {
        {Mode::trimStart, box.left() + layerBarHandleInset},
        {Mode::trimEnd, box.right() - layerBarHandleInset - layerBarHandleWidth},
    };
    for (const auto& [mode, left] : handles) {
        if (shown != mode)
            continue;
        QPainterPath capsule;
        const QRectF handle(left, top, layerBarHandleWidth, layerBarHandleHeight);
        capsule.addRoundedRect(handle, layerBarHandleWidth / 2, layerBarHandleWidth / 2);
        painter.fillPath(capsule, withAlpha(ink, 0.95));
    }
}

} // namespace zoetra
