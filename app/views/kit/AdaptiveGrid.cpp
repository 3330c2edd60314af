/*
 * Lays out items in as many equal columns as the width allows. `arrange` does both the measuring
 * for `heightForWidth` and the placing for `setGeometry`, so the height asked for matches the rows
 * placed. The layout owns its items but not the widgets in them.
 */
#include "app/views/kit/AdaptiveGrid.hpp"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zoetra {
namespace {

int itemHeight(QLayoutItem* item, int width)
{
    // The hint may be below the item's minimum, so the larger of the two counts.
    const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::max(height, item->minimumSize().height());
}

} // namespace

AdaptiveGrid::Columns AdaptiveGrid::columns(const Shape& shape, double contentWidth)
{
    // n columns need n minimum widths and n - 1 gaps, hence the gap added on both sides of the
    // division. With minimum 100 and gap 10, a width of 320 gives 330 / 110 = 3 columns, and 319
    // gives 2. The minimum and the gap must not both be zero.
    const int count =
        std::max(1, static_cast<int>(std::floor((contentWidth + shape.gap) / (shape.minimumColumn + shape.gap))));
    const double share = (contentWidth - shape.gap * (count - 1)) / count;
    // Zero is the floor for a width smaller than the padding. Above the maximum, the rest stays
    // empty at the trailing edge.
    return {count, std::clamp(share, 0.0, shape.maximumColumn)};
}

AdaptiveGrid::AdaptiveGrid(Shape shape, QWidget* parent) : QLayout(parent), shape_(shape)
{
    setSpacing(shape.gap);
    setContentsMargins(shape.padding, shape.padding, shape.padding, shape.padding);
}

AdaptiveGrid::~AdaptiveGrid()
{
    for (QLayoutItem* item : items_)
        delete item;
}

QLayoutItem* AdaptiveGrid::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* AdaptiveGrid::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    // The caller owns the item from here on.
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

void AdaptiveGrid::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    // An index out of range is moved to the nearest end: -1 inserts first, a too large one last.
    items_.insert(items_.begin() + std::clamp(index, 0, count()), new QWidgetItem(widget));
    invalidate();
}

QSize AdaptiveGrid::sizeHint() const
{
    // For 3 hinted columns of 100, gap 10 and padding 12 this is 300 + 20 + 24 = 344.
    const int width = static_cast<int>(shape_.minimumColumn) * shape_.hintedColumns
                      + shape_.gap * (shape_.hintedColumns - 1) + 2 * shape_.padding;
    return {width, heightForWidth(width)};
}

QSize AdaptiveGrid::minimumSize() const { return {static_cast<int>(shape_.minimumColumn) + 2 * shape_.padding, 0}; }

int AdaptiveGrid::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void AdaptiveGrid::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int AdaptiveGrid::arrange(const QRect& rect, bool place) const
{
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const Columns grid = columns(shape_, inner.width());
    // Widths are rounded down, but positions use the exact width, so rounding errors don't add up.
    // Three columns in 322 with gap 10 are 100.67 wide: the items get 100 and start at 0, 111 and
    // 221.
    const int columnWidth = static_cast<int>(std::floor(grid.width));
    // Empty items, such as hidden widgets, are dropped first, so later ones move up and leave no
    // hole.
    std::vector<QLayoutItem*> shown;
    std::copy_if(items_.begin(), items_.end(), std::back_inserter(shown),
                 [](QLayoutItem* item) { return !item->isEmpty(); });

    int y = inner.top();
    for (std::size_t first = 0; first < shown.size(); first += static_cast<std::size_t>(grid.count)) {
        const std::size_t end = std::min(first + static_cast<std::size_t>(grid.count), shown.size());
        int rowHeight = 0;
        for (std::size_t at = first; at < end; ++at)
            rowHeight = std::max(rowHeight, itemHeight(shown[at], columnWidth));
        for (std::size_t at = first; place && at < end; ++at) {
            const int height = shape_.evenRows ? rowHeight : itemHeight(shown[at], columnWidth);
            const double x = inner.left() + static_cast<double>(at - first) * (grid.width + shape_.gap);
            shown[at]->setGeometry(QRect(static_cast<int>(std::round(x)), y, columnWidth, height));
        }
        y += rowHeight + shape_.gap;
    }
    // The last row has no gap below it. Two rows of 40 with gap 10 and padding 12 give 12 + 40 +
    // 10 + 40 + 12 = 114; with no items just the padding remains.
    if (!shown.empty())
        y -= shape_.gap;
    return y - rect.top() + contentsMargins().bottom();
}

} // namespace zoetra
