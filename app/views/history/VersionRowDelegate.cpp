/*
 * Draws a version row in one pass from the model's roles and the style state. The state settles
 * the two text colours first; then the icon, the message and the date are placed by fixed insets
 * from the row's edges.
 */
#include "app/views/history/VersionRowDelegate.hpp"

#include "app/views/history/HistoryControlsPlan.hpp"
#include "app/views/history/VersionListModel.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>
#include <QPainterPath>

namespace zoetra {
namespace {

constexpr double rowIcon = 14;

} // namespace

QSize VersionRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {rowWidth, rowHeight};
}

void VersionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Paired with `restore` at the end, so this row's font, pen and render hint do not leak into
    // the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool enabled = index.flags() & Qt::ItemIsEnabled;
    const bool pointed = option.state & QStyle::State_MouseOver;
    // Focus counts just while the window is active, so the keyboard's highlight goes away when
    // another window is in front.
    const bool current = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active);
    const bool highlighted = enabled && (pointed || current);
    const QRectF row(option.rect);
    if (highlighted) {
        QPainterPath back;
        back.addRoundedRect(row, 5, 5);
        painter->fillPath(back, semantic::accent());
    }
    const QColor primary = highlighted ? QColor(Qt::white) : enabled ? semantic::primaryText() : semantic::tertiaryText();
    const QColor secondary = highlighted ? QColor(255, 255, 255, 200) : semantic::secondaryText();
    const auto mark = historyControlsPlan::Mark(index.data(VersionListModel::markRole).toInt());
    // In a 40 high row the icon starts (40 - 14) / 2 = 13 below the top.
    const QRectF icon(row.left() + 8, row.top() + (row.height() - rowIcon) / 2, rowIcon, rowIcon);
    symbols::paint(*painter, icon, QString::fromLatin1(historyControlsPlan::symbol(mark)), primary);
    const double textLeft = icon.right() + 8;
    // For a 280 wide row the text starts at 8 + 14 + 8 = 30 and is 280 - 30 - 8 = 242 wide.
    const QRectF lines(textLeft, row.top() + 3, row.right() - textLeft - 8, row.height() - 6);
    painter->setPen(primary);
    painter->setFont(brand::systemFont(13));
    // The font must be set before this: the message is shortened by the metrics of the painter's
    // current font.
    const QString message = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                              int(lines.width()));
    // The message sits at the bottom of the upper half and the date at the top of the lower one,
    // which keeps the two lines close together.
    painter->drawText(lines.adjusted(0, 0, 0, -lines.height() / 2), Qt::AlignLeft | Qt::AlignBottom, message);
    painter->setPen(secondary);
    painter->setFont(brand::systemFont(11));
    painter->drawText(lines.adjusted(0, lines.height() / 2 + 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      index.data(VersionListModel::whenRole).toString());
    painter->restore();
}

} // namespace zoetra
