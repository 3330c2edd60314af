#include "app/views/kit/fonts/FontRowDelegate.hpp"

#include "app/views/kit/fonts/FontListModel.hpp"
#include "app/views/kit/fonts/FontListView.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QPainter>

namespace zoetra {
namespace {

constexpr int fontRowInset = 14;
constexpr double fontRowCheckSize = 11;

QFont fontHeaderFont()
{
    QFont font = brand::systemFont(9.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

bool isHeader(const QModelIndex& index)
{
    return index.data(FontListModel::kindRole).toInt() == int(fontPickerList::Item::Kind::header);
}

} // namespace

QSize FontRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {option.rect.width(), isHeader(index) ? FontListView::headerHeight : FontListView::rowHeight};
}

void FontRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect box = option.rect.adjusted(fontRowInset, 0, -fontRowInset, 0);
    const QString title = index.data(Qt::DisplayRole).toString();
    if (isHeader(index)) {
        painter->setFont(fontHeaderFont());
        painter->setPen(semantic::tertiaryText());
        painter->drawText(box.adjusted(0, 10, 0, -4), Qt::AlignLeft | Qt::AlignVCenter, title.toUpper());
        painter->restore();
        return;
    }
    const bool pointed = option.state & QStyle::State_MouseOver;
    const bool current = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active);
    if (pointed || current) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(brand::withOpacity(semantic::primaryText(), current ? 0.09 : 0.05));
        painter->drawRoundedRect(QRectF(option.rect).adjusted(6, 1, -6, -1), 5, 5);
    }
    const bool selected = index.data(FontListModel::selectedRole).toBool();
    const double checkRoom = selected ? fontRowCheckSize + 6 : 0;
    painter->setFont(qvariant_cast<QFont>(index.data(Qt::FontRole)));
    painter->setPen(semantic::primaryText());
    const QRect text = box.adjusted(0, 5, -int(checkRoom), -5);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    if (selected)
        symbols::paint(*painter,
                       QRectF(box.right() + 1 - fontRowCheckSize, box.center().y() - fontRowCheckSize / 2 + 0.5,
                              fontRowCheckSize, fontRowCheckSize),
                       QStringLiteral("checkmark"), semantic::accent());
    painter->restore();
}

} // namespace zoetra
