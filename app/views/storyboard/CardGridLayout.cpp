#include "app/views/storyboard/CardGridLayout.hpp"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zoetra {
namespace {

int itemHeight(QLayoutItem* item, int width)
{
    const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::max(height, item->minimumSize().height());
}

} // namespace

CardGridLayout::Columns CardGridLayout::columns(double contentWidth)
{
    const int count = std::max(1, static_cast<int>(std::floor((contentWidth + gap) / (minimumColumn + gap))));
    const double share = (contentWidth - gap * (count - 1)) / count;
    return {count, std::clamp(share, 0.0, maximumColumn)};
}

CardGridLayout::~CardGridLayout()
{
    for (QLayoutItem* item : items_)
        delete item;
}

QLayoutItem* CardGridLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* CardGridLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

QSize CardGridLayout::sizeHint() const
{
    const int width = static_cast<int>(minimumColumn) * 2 + gap + 2 * padding;
    return {width, heightForWidth(width)};
}

QSize CardGridLayout::minimumSize() const { return {static_cast<int>(minimumColumn) + 2 * padding, 0}; }

int CardGridLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void CardGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CardGridLayout::arrange(const QRect& rect, bool place) const
{
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const Columns grid = columns(inner.width());
    const int columnWidth = static_cast<int>(std::floor(grid.width));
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
            const int height = itemHeight(shown[at], columnWidth);
            const double x = inner.left() + static_cast<double>(at - first) * (grid.width + gap);
            shown[at]->setGeometry(QRect(static_cast<int>(std::round(x)), y, columnWidth, height));
        }
        y += rowHeight + gap;
    }
    if (!shown.empty())
        y -= gap;
    return y - rect.top() + contentsMargins().bottom();
}

} // namespace zoetra
