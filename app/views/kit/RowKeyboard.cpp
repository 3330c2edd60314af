/*
 * Moves a list's current row by the arrow, Home and End keys and keeps it in step with the
 * keyboard focus. A key goes through `eventFilter` and `target` to `setCurrentRow`; the selection
 * model then signals `focusCurrent`, which focuses the row's widget. Focus that arrives another
 * way comes in through `followFocus`, which sets the current row. The circle ends there, because
 * setting the row that is already current emits no change.
 */
#include "app/views/kit/RowKeyboard.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace zoetra {

RowKeyboard::RowKeyboard(QWidget& list, QAbstractItemModel& rows, Qt::Orientation orientation, WidgetOf widgetOf,
                         RowOf rowOf)
    : QObject(&list), list_(list), rows_(rows), orientation_(orientation), widgetOf_(std::move(widgetOf)),
      rowOf_(std::move(rowOf)), current_(new QItemSelectionModel(&rows, this))
{
    list_.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
    connect(current_, &QItemSelectionModel::currentRowChanged, this, &RowKeyboard::focusCurrent);
}

void RowKeyboard::setCurrentRow(int row)
{
    if (row < 0)
        current_->clearCurrentIndex();
    else
        current_->setCurrentIndex(rows_.index(row, 0), QItemSelectionModel::NoUpdate);
}

bool RowKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    // Keys a row widget leaves unhandled come up to the list before its scroll area.
    if (watched != &list_ || event->type() != QEvent::KeyPress)
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    // Combinations with Shift, Ctrl or Alt pass through; the keypad flag is ignored, since arrow
    // keys can carry it.
    if (press->modifiers() & ~Qt::KeypadModifier)
        return false;
    const int row = target(press->key());
    if (row < 0)
        return false;
    setCurrentRow(row);
    // Emitted for keys alone, even at an end where the row stays the same.
    emit moved(row);
    return true;
}

int RowKeyboard::target(int key) const
{
    const int count = rows_.rowCount();
    if (count == 0)
        return -1;
    // Without a current row, -1 makes both directions land on row 0: forward gives -1 + 1, and
    // back is raised from -2.
    const int current = current_->currentIndex().isValid() ? current_->currentIndex().row() : -1;
    const int back = orientation_ == Qt::Vertical ? Qt::Key_Up : Qt::Key_Left;
    const int forward = orientation_ == Qt::Vertical ? Qt::Key_Down : Qt::Key_Right;
    if (key == back)
        return std::max(current - 1, 0);
    if (key == forward)
        return std::min(current + 1, count - 1);
    if (key == Qt::Key_Home)
        return 0;
    if (key == Qt::Key_End)
        return count - 1;
    return -1;
}

bool RowKeyboard::focusInList() const
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == &list_ || list_.isAncestorOf(focused));
}

void RowKeyboard::followFocus(QWidget* focused)
{
    if (!focused || !list_.isAncestorOf(focused))
        return;
    if (const int row = rowOf_(focused); row >= 0)
        setCurrentRow(row);
}

void RowKeyboard::focusCurrent()
{
    // A row set while the focus is elsewhere must not pull it into the list.
    if (!focusInList() || !current_->currentIndex().isValid())
        return;
    // A row whose own field has the keyboard (a rename) keeps it.
    QWidget* focused = QApplication::focusWidget();
    if (QWidget* widget = widgetOf_(current_->currentIndex().row());
        widget && widget != focused && !widget->isAncestorOf(focused))
        widget->setFocus(Qt::OtherFocusReason);
}

} // namespace zoetra
