/*
 * Lays items out in equal columns whose number follows the width on offer. One routine, arrange(),
 * does both the measuring for heightForWidth() and the placing for setGeometry(), so the height a
 * parent reserves agrees with what is later filled. Both take their column count from columns().
 */
#include "app/views/artdirection/AdaptiveGrid.hpp"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>
#include <iterator>

namespace zoetra {

AdaptiveGrid::AdaptiveGrid(int minimumWidth, int spacing, QWidget* parent) : QLayout(parent), minimumWidth_(minimumWidth)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

// The grid owns its layout items, but deleting a QWidgetItem leaves the widget itself to its
// parent.
AdaptiveGrid::~AdaptiveGrid()
{
    for (QLayoutItem* item : items_)
        delete item;
}

int AdaptiveGrid::columns(int width) const
{
    // N columns need only N - 1 gaps, so one gap is added to the width before dividing: 500 with
    // minimum 150 and spacing 14 gives 514 / 164, so 3 columns.
    return std::max(1, (width + spacing()) / (minimumWidth_ + spacing()));
}

void AdaptiveGrid::addItem(QLayoutItem* item) { items_.push_back(item); }

QLayoutItem* AdaptiveGrid::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* AdaptiveGrid::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    // Ownership passes to the caller, so the item leaves the list undeleted.
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

void AdaptiveGrid::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    // A negative index inserts first and one past the end appends.
    items_.insert(items_.begin() + std::clamp(index, 0, count()), new QWidgetItem(widget));
    invalidate();
}

QSize AdaptiveGrid::sizeHint() const { return {minimumWidth_, heightForWidth(minimumWidth_)}; }

QSize AdaptiveGrid::minimumSize() const { return {minimumWidth_, 0}; }

int AdaptiveGrid::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void AdaptiveGrid::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int AdaptiveGrid::arrange(const QRect& rect, bool place) const
{
    const int perRow = columns(rect.width());
    const int gap = spacing();
    const int columnWidth = std::max(1, (rect.width() - (perRow - 1) * gap) / perRow);
    // Hidden widgets take no place.
    std::vector<QLayoutItem*> shown;
    std::copy_if(items_.begin(), items_.end(), std::back_inserter(shown), [](QLayoutItem* item) { return !item->isEmpty(); });
    int y = rect.y();
    for (std::size_t first = 0; first < shown.size(); first += static_cast<std::size_t>(perRow)) {
        const std::size_t end = std::min(shown.size(), first + static_cast<std::size_t>(perRow));
        int rowHeight = 0;
        for (std::size_t index = first; index < end; ++index) {
            const QLayoutItem* item = shown[index];
            const int height = item->hasHeightForWidth() ? item->heightForWidth(columnWidth) : item->sizeHint().height();
            rowHeight = std::max({rowHeight, height, item->minimumSize().height()});
        }
        if (place)
            for (std::size_t index = first; index < end; ++index) {
                const int column = static_cast<int>(index - first);
                shown[index]->setGeometry(QRect(rect.x() + column * (columnWidth + gap), y, columnWidth, rowHeight));
            }
        y += rowHeight + gap;
    }
    // The loop adds a gap after the last row too, so it comes off here: rows of 80 and 60 with gap
    // 14 reach 168 and return 154.
    return shown.empty() ? 0 : y - gap - rect.y();
}

} // namespace zoetra
