#pragma once

#include <QItemSelectionModel>
#include <QObject>

#include <functional>

class QWidget;

namespace zoetra {

/// The keyboard of a list whose rows are widgets over a list model: the
/// arrow keys along the list (Up and Down for a column, Left and Right for a
/// row), Home and End move the focus to another row's widget and make its row
/// current, and `moved` tells the owner, which selects the row's item. A row
/// widget that takes the focus (by Tab or a click) becomes the current row,
/// and a current row set from outside (the application's selection) takes
/// the focus along while the focus is in the list. Return and Space stay with
/// the row widgets themselves.
///
///   auto* keys = new RowKeyboard(*container, rowsModel, Qt::Vertical,
///                                [&](int row) { return widgetOf(row); }, [&](QWidget* w) { return rowOf(w); });
///   connect(keys, &RowKeyboard::moved, this, &Stack::selectRow);
///   keys->setCurrentRow(selectedRow);   // whenever the selection changes
class RowKeyboard : public QObject {
    Q_OBJECT
public:
    using WidgetOf = std::function<QWidget*(int row)>;
    /// The row whose widget holds `widget`, or -1.
    using RowOf = std::function<int(QWidget* widget)>;

    /// Watches the keys reaching `list` (the widget holding every row widget).
    RowKeyboard(QWidget& list, QAbstractItemModel& rows, Qt::Orientation orientation, WidgetOf widgetOf, RowOf rowOf);

    /// The current row.
    QItemSelectionModel& current() { return *current_; }
    /// Makes `row` current (-1: none), as the application's selection does.
    void setCurrentRow(int row);

signals:
    /// The keyboard moved to `row`.
    void moved(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The row an arrow, Home or End moves to from the current row; -1 for another key.
    int target(int key) const;
    bool focusInList() const;
    void followFocus(QWidget* focused);
    void focusCurrent();

    QWidget& list_;
    QAbstractItemModel& rows_;
    Qt::Orientation orientation_;
    WidgetOf widgetOf_;
    RowOf rowOf_;
    QItemSelectionModel* current_;
};

} // namespace zoetra
