/*
 * Stacks rows vertically and keeps each row's measured height until the width changes or the row
 * reports a change. Inserting a row, taking one out and events from a row place nothing
 * themselves: they call placeSoon, which posts a LayoutRequest to the stack, and event() answers
 * it with placeRows. Resizing and showing the stack place the rows at once. When the total height
 * differs from the last one placed, placeRows tells the parent layout and emits heightChanged.
 */
#include "app/views/chat/RowStack.hpp"

#include <QCoreApplication>
#include <QEvent>

namespace zoetra {

RowStack::RowStack(int spacing, QMargins padding, QWidget* parent)
    : QWidget(parent), spacing_(spacing), padding_(padding)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RowStack::insert(std::size_t index, QWidget* row)
{
    // A row hidden on purpose (a tool step's empty row) stays hidden.
    const bool keptHidden = row->isHidden() && row->testAttribute(Qt::WA_WState_ExplicitShowHide);
    row->setParent(this);
    row->installEventFilter(this);
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(index), Row{row});
    // setParent hides the row, so it must be shown again unless it was hidden on purpose, which is
    // why that is read before the move.
    if (!keptHidden)
        row->show();
    placeSoon();
}

QWidget* RowStack::take(std::size_t index)
{
    QWidget* row = rows_.at(index).widget;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    // With the filter left on, later events of the row would still make this stack place its rows.
    row->removeEventFilter(this);
    row->setParent(nullptr);
    placeSoon();
    return row;
}

int RowStack::rowHeight(const Row& row, int width) const
{
    // Only one width is remembered, so asking at two widths in turn measures the row each time. A
    // row without a height for the width, or one that answers with a negative height, counts with
    // its size hint.
    if (row.width != width) {
        const int measured = row.widget->hasHeightForWidth() ? row.widget->heightForWidth(width) : -1;
        row.height = measured >= 0 ? measured : row.widget->sizeHint().height();
        row.width = width;
    }
    return row.height;
}

int RowStack::heightForWidth(int width) const
{
    const int rowWidth = width - padding_.left() - padding_.right();
    int height = padding_.top() + padding_.bottom();
    bool first = true;
    for (const Row& row : rows_) {
        if (row.widget->isHidden())
            continue;
        // Spacing goes only between shown rows: heights of 20 and 30 with spacing 8 and padding 10
        // above and below give 20 + 20 + 8 + 30 = 78.
        height += rowHeight(row, rowWidth) + (first ? 0 : spacing_);
        first = false;
    }
    return height;
}

/// Measured at the stack's own width, and only once it is on screen, so that
/// asking for the hint never measures every row at some other width.
QSize RowStack::sizeHint() const
{
    if (!isVisible())
        return {width(), 0};
    return {width(), heightForWidth(width())};
}

bool RowStack::eventFilter(QObject* watched, QEvent* event)
{
    // A row that lays itself out anew, or shows or hides, is measured again.
    const auto type = event->type();
    if (type == QEvent::LayoutRequest || type == QEvent::ShowToParent || type == QEvent::HideToParent) {
        for (Row& row : rows_)
            if (row.widget == watched)
                row.width = -1;
        placeSoon();
    }
    return QWidget::eventFilter(watched, event);
}

bool RowStack::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // Cleared before placing, so that a change caused by the placing itself can post a new
        // request.
        placing_ = false;
        placeRows();
        return true;
    }
    return QWidget::event(event);
}

void RowStack::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRows();
}

void RowStack::placeSoon()
{
    // One posted request serves all changes made before it is handled, so a hundred inserts in a
    // row lead to one placement.
    if (placing_)
        return;
    placing_ = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void RowStack::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeRows();
}

void RowStack::placeRows()
{
    // Whatever is skipped here is made up for by showEvent.
    if (!isVisible())
        return;
    const int rowWidth = width() - padding_.left() - padding_.right();
    int y = padding_.top();
    for (const Row& row : rows_) {
        if (row.widget->isHidden())
            continue;
        const QRect place(padding_.left(), y, rowWidth, rowHeight(row, rowWidth));
        if (row.widget->geometry() != place)
            row.widget->setGeometry(place);
        y += place.height() + spacing_;
    }
    const int height = heightForWidth(width());
    if (height != placedHeight_) {
        placedHeight_ = height;
        updateGeometry();
        emit heightChanged();
    }
}

} // namespace zoetra
