#pragma once

#include <QListView>
#include <QPersistentModelIndex>

#include <vector>

namespace zoetra {
class FocusRing;

/// A list view whose rows are widgets, made only for the rows in view: a
/// conversation of thousands of rows costs a few widgets. Rows never seen
/// take an estimated height; a row that comes into view is made, measured at
/// the list's width and placed, and is dropped again once it scrolls out.
/// Being a `QListView`, it brings the current row, keyboard navigation
/// (arrows, Page Up/Down, Home/End), Ctrl+C of the current row's text and
/// one accessible item per model row (its display text). While the list has
/// the focus, the current row's widget wears the focus ring.
///
/// Rows stack top to bottom with `spacing` between them and `padding`
/// around them (the top and bottom padding above the first row and below the
/// last). While the list shows its end it keeps showing it as rows grow or
/// arrive; otherwise the rows in view stay put when rows above them change.
/// The model inserts, removes, changes and resets rows; it never moves them.
///
///   struct Cards : LazyRowList::RowWidgets { ... };
///   LazyRowList list(cards, 10, QMargins(16, 0, 16, 16));
///   list.setModel(&model);
class LazyRowList : public QListView {
    Q_OBJECT
public:
    /// What makes the rows' widgets; it outlives the list.
    class RowWidgets {
    public:
        virtual ~RowWidgets() = default;
        /// A new widget for the row.
        virtual QWidget* make(const QModelIndex& index) = 0;
        /// Brings `widget` up to the row's changed data; false when the row
        /// needs a new widget instead.
        virtual bool update(QWidget& widget, const QModelIndex& index) = 0;
        /// The row's height at `width` before it is measured: quick, not exact.
        virtual int estimatedHeight(const QModelIndex& index, int width) const = 0;
    };

    LazyRowList(RowWidgets& widgets, int spacing, QMargins padding, QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    /// The widget of `row` while it has one (while in view), or null.
    QWidget* rowWidget(int row) const;
    /// The rows that have widgets now.
    int widgetCount() const { return static_cast<int>(shown_.size()); }
    /// Scrolls until the bottom of `row` (and the bottom padding after the
    /// last row) meets the bottom of the view.
    void scrollToBottomOf(int row);
    /// The width rows are laid out at (the scroll bar's room is kept even
    /// while it is hidden, so that it coming never measures rows anew).
    int rowWidth() const;

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void reset() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    class Sizes;
    struct Height {
        /// The width the height was found at; −1 before any.
        int width = -1;
        int height = 0;
        bool measured = false;
    };
    struct Shown {
        QPersistentModelIndex index;
        QWidget* widget;
    };

    /// The row's height at the current row width: measured, or estimated.
    int heightOf(const QModelIndex& index) const;
    /// The room a row takes below itself: the spacing, or the bottom padding after the last.
    int gapBelow(int row) const;
    QRect widgetRect(const QModelIndex& index) const;

    /// Gives the rows in view widgets, measures new ones, places them and
    /// drops the widgets of rows out of view.
    void showRowsInView();
    std::pair<int, int> rowsInView() const;
    QWidget* makeWidget(const QModelIndex& index);
    void drop(std::size_t shown);
    void dropAll();
    /// Measures the row's widget; true when its height changed.
    bool measure(const QModelIndex& index, QWidget& widget);
    void placeRing();
    void showRowsSoon();
    void layOutNow();
    void measureNewEnd(int start);

    RowWidgets& widgets_;
    Sizes* sizes_;
    FocusRing* ring_;
    int spacing_;
    QMargins padding_;
    mutable std::vector<Height> heights_;
    std::vector<Shown> shown_;
    bool atBottom_ = true;
    bool placing_ = false;
    bool showingSoon_ = false;
};

} // namespace zoetra
