/*
 * Draws one clickable row by hand: a background when chosen, a round mark, a title and perhaps a
 * detail line under it. sizeHint and paintEvent use the same fonts and the same spacing, so a
 * change to one has to be made in the other. Colours are read from the palette at each painting.
 */
#include "app/views/agentsetup/ModelPickerRow.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>

#include <cmath>

namespace zoetra {
namespace {

constexpr double pickerRowMark = 13;
QFont pickerTitleFont() { return brand::systemFont(13, QFont::Medium); }
QFont pickerDetailFont() { return brand::systemFont(11); }

} // namespace

ModelPickerRow::ModelPickerRow(const QString& title, const QString& detail, bool chosen, QWidget* parent)
    : QAbstractButton(parent), detail_(detail), chosen_(chosen)
{
    setDrawnTitle(*this, title);
    setCursor(Qt::PointingHandCursor);
    // The width in sizeHint is just a wish, as the row stretches sideways; the height is binding.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ModelPickerRow::sizeHint() const
{
    // The 14 is the margin of 7 above and 7 below that paintEvent takes off. The detail adds its
    // own height and a gap of 1: heights of 16 and 13.5 would give 16 + 14 + 1 + 13.5 = 44.5,
    // rounded up to 45 so that nothing is cut off.
    double height = QFontMetricsF(pickerTitleFont()).height() + 14;
    if (!detail_.isEmpty())
        height += 1 + QFontMetricsF(pickerDetailFont()).height();
    return {200, static_cast<int>(std::ceil(height))};
}

void ModelPickerRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    if (chosen_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::withOpacity(ink, 0.07));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    const QRectF content = QRectF(rect()).adjusted(10, 7, -10, -7);
    // Centred on the whole content, so with a detail line the mark sits between the two lines.
    const QRectF mark(content.left(), content.center().y() - pickerRowMark / 2, pickerRowMark, pickerRowMark);
    symbols::paint(painter, mark, chosen_ ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
                   chosen_ ? palette().color(QPalette::Highlight) : brand::withOpacity(ink, 0.26));

    // The text starts at 10 + 13 + 10 = 33 from the row's left edge.
    const double left = mark.right() + 10;
    const QFontMetricsF titleMetrics(pickerTitleFont());
    painter.setFont(pickerTitleFont());
    painter.setPen(ink);
    // drawText at a point expects the baseline, hence the ascent added to the top.
    painter.drawText(QPointF(left, content.top() + titleMetrics.ascent()), text());
    if (!detail_.isEmpty()) {
        const QFontMetricsF detailMetrics(pickerDetailFont());
        painter.setFont(pickerDetailFont());
        painter.setPen(brand::withOpacity(ink, 0.5));
        painter.drawText(QPointF(left, content.top() + titleMetrics.height() + 1 + detailMetrics.ascent()),
                         detailMetrics.elidedText(detail_, Qt::ElideRight, content.right() - left));
    }
}

} // namespace zoetra
