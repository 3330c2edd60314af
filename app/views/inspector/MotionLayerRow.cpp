/*
 * Paints a clickable row for one layer: type tile, name and on-screen span. show() copies the
 * layer and formats the span once; sizeHint() and paintEvent() then work from the stored values
 * and measure with the same fonts. The name is kept as the button's text and the lock as its
 * enabled state.
 */
#include "app/views/inspector/MotionLayerRow.hpp"

#include "app/views/inspector/MotionFacts.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/timeline/TypeTile.hpp"

#include <QPainter>
#include <QPainterPath>

namespace zoetra {
namespace {

constexpr double rowTileSize = 16;
constexpr double rowGap = 8;
constexpr double rowInsetX = 6;
constexpr double rowInsetY = 5;

QFont rowNameFont() { return brand::systemFont(12); }
QFont rowSpanFont() { return brand::monospacedFont(10.5); }

} // namespace

MotionLayerRow::MotionLayerRow(QWidget* parent) : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KeyboardStop::onButton(*this);
    setCursor(Qt::PointingHandCursor);
}

void MotionLayerRow::show(const ResolvedScene::Layer& layer, double sceneDuration)
{
    layer_ = layer;
    span_ = QString::fromStdString(motionFacts::spanText(motionFacts::onScreen(layer, sceneDuration)));
    setDrawnTitle(*this, QString::fromStdString(layer.name));
    setEnabled(!layer.locked);
    // The base button knows nothing of layer_ and span_, so the repaint is asked for here.
    update();
}

QSize MotionLayerRow::sizeHint() const
{
    const double width = 2 * rowInsetX + rowTileSize + rowGap + QFontMetricsF(rowNameFont()).horizontalAdvance(text()) +
                         6 + rowGap + QFontMetricsF(rowSpanFont()).horizontalAdvance(span_);
    // Adding 1 after the cut to int keeps a fractional width from losing its last part; the height
    // is 16 + 2 * 5 = 26.
    return {int(width) + 1, int(rowTileSize + 2 * rowInsetY)};
}

QSize MotionLayerRow::minimumSizeHint() const { return {60, int(rowTileSize + 2 * rowInsetY)}; }

void MotionLayerRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown()) {
        QPainterPath well;
        well.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(well, brand::withOpacity(Qt::black, 0.06));
    }
    // Opacity applies to what is painted after it, so the tile and both texts of a locked layer
    // dim alike.
    if (!isEnabled())
        painter.setOpacity(0.5);
    const double top = (height() - rowTileSize) / 2;
    TypeTile::paint(painter, QPointF(rowInsetX, top), layer_.type, rowTileSize);

    // The span is measured first because it sits at the right edge and is drawn in full; the name
    // gets what is left.
    const QFontMetricsF spanMetrics(rowSpanFont());
    const double spanWidth = spanMetrics.horizontalAdvance(span_);
    const double spanLeft = width() - rowInsetX - spanWidth;
    painter.setFont(rowSpanFont());
    painter.setPen(semantic::secondaryText());
    painter.drawText(QRectF(spanLeft, 0, spanWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, span_);

    const double nameLeft = rowInsetX + rowTileSize + rowGap;
    // In a row 200 wide with a span of 70, spanLeft is 124 and the name gets 124 - 6 - 30 = 88. A
    // row that is too narrow gives 0, not a negative width.
    const double nameWidth = std::max(0.0, spanLeft - 6 - nameLeft);
    painter.setFont(rowNameFont());
    painter.setPen(semantic::primaryText());
    painter.drawText(QRectF(nameLeft, 0, nameWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(rowNameFont()).elidedText(text(), Qt::ElideRight, nameWidth));
}

} // namespace zoetra
