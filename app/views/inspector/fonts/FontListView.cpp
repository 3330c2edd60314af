#include "app/views/inspector/fonts/FontListView.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace zoetra {
namespace {

constexpr int fontListInset = 14;
constexpr double fontListCheckSize = 11;

QFont fontListHeaderFont()
{
    QFont font = brand::systemFont(9.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

} // namespace

FontListView::FontListView(FontLibrary& library, QWidget* parent) : QWidget(parent), library_(library)
{
    setCursor(Qt::PointingHandCursor);
}

void FontListView::setItems(std::vector<fontPickerList::Item> items, FontLibrary::Root root)
{
    if (root != root_)
        faces_.clear();
    root_ = std::move(root);
    items_ = std::move(items);
    tops_.assign(1, 0);
    for (const auto& item : items_)
        tops_.push_back(tops_.back() + (item.kind == fontPickerList::Item::Kind::header ? headerHeight : rowHeight));
    setFixedHeight(tops_.back());
    update();
}

QRect FontListView::itemRect(std::size_t index) const
{
    return {0, tops_[index], width(), tops_[index + 1] - tops_[index]};
}

QSize FontListView::sizeHint() const { return {280, tops_.empty() ? 0 : tops_.back()}; }

std::optional<std::size_t> FontListView::itemAt(int y) const
{
    if (y < 0 || tops_.size() < 2 || y >= tops_.back())
        return std::nullopt;
    return std::size_t(std::upper_bound(tops_.begin(), tops_.end(), y) - tops_.begin() - 1);
}

const QFont& FontListView::rowFont(const FontEntry& entry)
{
    auto found = faces_.find(entry.value);
    if (found == faces_.end()) {
        QFont font = brand::systemFont(14);
        font.setFamilies({library_.previewFamily(entry.value, root_)});
        found = faces_.insert(entry.value, font);
    }
    return *found;
}

void FontListView::paintEvent(QPaintEvent* event)
{
    const auto first = itemAt(event->rect().top());
    if (!first)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont headerFont = fontListHeaderFont();
    for (std::size_t index = *first; index < items_.size() && tops_[index] <= event->rect().bottom(); ++index) {
        const auto& item = items_[index];
        const QRect box = itemRect(index).adjusted(fontListInset, 0, -fontListInset, 0);
        if (item.kind == fontPickerList::Item::Kind::header) {
            painter.setFont(headerFont);
            painter.setPen(semantic::tertiaryText());
            painter.drawText(box.adjusted(0, 10, 0, -4), Qt::AlignLeft | Qt::AlignVCenter, item.title.toUpper());
            continue;
        }
        const double checkRoom = item.selected ? fontListCheckSize + 6 : 0;
        painter.setFont(rowFont(item.entry));
        painter.setPen(semantic::primaryText());
        const QRect text = box.adjusted(0, 5, -int(checkRoom), -5);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(item.title, Qt::ElideRight, text.width()));
        if (item.selected)
            symbols::paint(painter,
                           QRectF(box.right() + 1 - fontListCheckSize, box.center().y() - fontListCheckSize / 2 + 0.5,
                                  fontListCheckSize, fontListCheckSize),
                           QStringLiteral("checkmark"), semantic::accent());
    }
}

void FontListView::mouseReleaseEvent(QMouseEvent* event)
{
    const auto index = itemAt(int(event->position().y()));
    if (event->button() == Qt::LeftButton && index && items_[*index].kind == fontPickerList::Item::Kind::row &&
        rect().contains(event->position().toPoint()))
        emit chosen(items_[*index].entry.value);
}

} // namespace zoetra
