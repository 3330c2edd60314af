/*
 * Measures and paints the rows of the model list, telling the kinds apart by the model's kind
 * role. Choices and headers are drawn here, while the progress line is just given its height,
 * because ModelListView lays a widget over it. Each row's height includes a gap at its bottom,
 * which sizeHint adds and paintChoice leaves bare. The measures in the two steps have to agree, or
 * text is cut off or sits unevenly.
 */
#include "app/views/agentsetup/ModelRowDelegate.hpp"

#include "app/views/agentsetup/ModelListModel.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>

#include <cmath>

namespace zoetra {
namespace {

constexpr double modelRowMark = 13;
constexpr int modelHeaderInsetLeft = 10;
constexpr int modelHeaderInsetTop = 8;
constexpr int modelProgressInset = 10;
QFont modelTitleFont() { return brand::systemFont(13, QFont::Medium); }
QFont modelDetailFont() { return brand::systemFont(11); }
QFont modelHeaderFont() { return brand::monospacedFont(10.5, QFont::DemiBold); }

// The model hands the kind out as an int, and this turns it back. A missing value reads as 0,
// which is a choice.
ModelListEntry::Kind kindOf(const QModelIndex& index)
{
    return static_cast<ModelListEntry::Kind>(index.data(ModelListModel::kindRole).toInt());
}

int choiceHeight(bool withDetail)
{
    // The 14 is the 7 above and 7 below that paintChoice takes off, and the 1 is the gap between
    // title and detail.
    double height = QFontMetricsF(modelTitleFont()).height() + 14;
    if (withDetail)
        height += 1 + QFontMetricsF(modelDetailFont()).height();
    return static_cast<int>(std::ceil(height));
}

} // namespace

QSize ModelRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    int height = 0;
    switch (kindOf(index)) {
    case ModelListEntry::Kind::choice:
        height = choiceHeight(!index.data(ModelListModel::detailRole).toString().isEmpty());
        break;
    case ModelListEntry::Kind::header:
        // The inset is added above the text only, which sets a header apart from the group before
        // it.
        height = static_cast<int>(std::ceil(QFontMetricsF(modelHeaderFont()).height())) + modelHeaderInsetTop;
        break;
    case ModelListEntry::Kind::progress:
        // Has to fit the widget from ModelListView::showProgress, which uses the same font size
        // and the same inset of 10.
        height = static_cast<int>(std::ceil(QFontMetricsF(brand::systemFont(12)).height())) + 2 * modelProgressInset;
        break;
    }
    return {option.rect.width(), height + rowGap};
}

void ModelRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view uses one painter for many rows, so pen, brush, font and render hint must be put
    // back after each.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (kindOf(index) == ModelListEntry::Kind::choice)
        paintChoice(*painter, option, index);
    else if (kindOf(index) == ModelListEntry::Kind::header)
        paintHeader(*painter, option, index);
    painter->restore();
}

void ModelRowDelegate::paintChoice(QPainter& painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QColor ink = option.palette.color(QPalette::WindowText);
    const QColor tint = option.palette.color(QPalette::Highlight);
    // The mark follows the stored choice, not the view's selection: the keyboard can stand on one
    // row while another stays chosen.
    const bool chosen = index.data(ModelListModel::chosenRole).toBool();
    // Takes the gap off the bottom, so the backgrounds of neighbouring rows do not touch.
    const QRectF row = QRectF(option.rect).adjusted(0, 0, 0, -rowGap);
    if (chosen) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::withOpacity(ink, 0.07));
        painter.drawRoundedRect(row, 8, 8);
    }
    // The focus ring marks the current row while the list has the keyboard. A pen of width 2
    // reaches 1 to each side of its path, so moving the path in by 1 keeps the ring inside the
    // row; the corner radius shrinks from 8 to 7 to match.
    if (option.state & QStyle::State_HasFocus) {
        painter.setPen(QPen(tint, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(row.adjusted(1, 1, -1, -1), 7, 7);
    }
    const QRectF content = row.adjusted(10, 7, -10, -7);
    const QRectF mark(content.left(), content.center().y() - modelRowMark / 2, modelRowMark, modelRowMark);
    symbols::paint(painter, mark, chosen ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
                   chosen ? tint : brand::withOpacity(ink, 0.26));

    // Text starts 10 + 13 + 10 = 33 from the left and ends 10 before the right edge, so a row 300
    // wide leaves 290 - 33 = 257 for it. Longer titles and details end in an ellipsis.
    const double left = mark.right() + 10;
    const QFontMetricsF titleMetrics(modelTitleFont());
    painter.setFont(modelTitleFont());
    painter.setPen(ink);
    painter.drawText(QPointF(left, content.top() + titleMetrics.ascent()),
                     titleMetrics.elidedText(index.data().toString(), Qt::ElideRight, content.right() - left));
    const QString detail = index.data(ModelListModel::detailRole).toString();
    // sizeHint leaves no room for a second line when the detail is empty, so painting stops after
    // the title.
    if (detail.isEmpty())
        return;
    const QFontMetricsF detailMetrics(modelDetailFont());
    painter.setFont(modelDetailFont());
    painter.setPen(brand::withOpacity(ink, 0.5));
    painter.drawText(QPointF(left, content.top() + titleMetrics.height() + 1 + detailMetrics.ascent()),
                     detailMetrics.elidedText(detail, Qt::ElideRight, content.right() - left));
}

void ModelRowDelegate::paintHeader(QPainter& painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QFontMetricsF metrics(modelHeaderFont());
    painter.setFont(modelHeaderFont());
    painter.setPen(brand::withOpacity(option.palette.color(QPalette::WindowText), 0.26));
    // The point is the text's baseline: the inset at the top, then the font's ascent. Starting 10
    // from the left puts the header in line with the marks of the choices below it.
    const QPointF baseline(option.rect.left() + modelHeaderInsetLeft,
                           option.rect.top() + modelHeaderInsetTop + metrics.ascent());
    painter.drawText(baseline, metrics.elidedText(index.data().toString(), Qt::ElideRight,
                                                  option.rect.width() - modelHeaderInsetLeft));
}

} // namespace zoetra
