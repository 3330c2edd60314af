#include "app/views/kit/LazyRowList.hpp"

#include "app/views/kit/DrawnRowList.hpp"
#include "app/views/kit/FocusRing.hpp"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace zoetra {
namespace {

constexpr int wheelStep = 20;
constexpr double focusRingRadius = 8;
/// Enough rounds for rows that come into view as measured rows shrink.
constexpr int placingRounds = 8;

} // namespace

/// Each row's size for the list's layout: its height, and the room below it.
class LazyRowList::Sizes : public QAbstractItemDelegate {
public:
    explicit Sizes(LazyRowList& list) : QAbstractItemDelegate(&list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int above = index.row() == 0 ? list_.padding_.top() : 0;
        return {list_.viewport()->width(), above + list_.heightOf(index) + list_.gapBelow(index.row())};
    }

    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}

private:
    LazyRowList& list_;
};

LazyRowList::LazyRowList(RowWidgets& widgets, int spacing, QMargins padding, QWidget* parent)
    : QListView(parent), widgets_(widgets), sizes_(new Sizes(*this)), ring_(new FocusRing(*viewport())),
      spacing_(spacing), padding_(padding)
{
    ring_->setCornerRadius(focusRingRadius);
    setItemDelegate(sizes_);
    showAsDrawnRowList(*this);
    setResizeMode(QListView::Adjust);
    // Rows take the window's colours, as anywhere else, rather than the
    // text colours of a list's base (a label in its own colour keeps it).
    viewport()->setBackgroundRole(QPalette::Window);

    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (atBottom_)
            bar->setValue(maximum);
    });
}

void LazyRowList::setModel(QAbstractItemModel* model)
{
    dropAll();
    QListView::setModel(model);
    heights_.assign(model ? std::size_t(model->rowCount(rootIndex())) : 0, Height{});
    if (model)
        connect(model, &QAbstractItemModel::rowsRemoved, this, &LazyRowList::layOutNow, Qt::UniqueConnection);
}

/// Each change of the rows is laid out and shown at once, so that the
/// widgets on screen always match the model.
void LazyRowList::layOutNow()
{
    if (isVisible())
        executeDelayedItemsLayout();
}

QWidget* LazyRowList::rowWidget(int row) const
{
    for (const Shown& shown : shown_)
        if (shown.index.row() == row)
            return shown.widget;
    return nullptr;
}

int LazyRowList::rowWidth() const
{
    const QScrollBar* bar = verticalScrollBar();
    const int barRoom = bar->isVisible() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    return std::max(0, viewport()->width() - barRoom - padding_.left() - padding_.right());
}

int LazyRowList::heightOf(const QModelIndex& index) const
{
    const int width = rowWidth();
    const auto row = std::size_t(index.row());
    if (row >= heights_.size())
        return widgets_.estimatedHeight(index, width);
    Height& height = heights_[row];
    if (height.width != width)
        height = {width, widgets_.estimatedHeight(index, width), false};
    return height.height;
}

int LazyRowList::gapBelow(int row) const
{
    return row + 1 < model()->rowCount(rootIndex()) ? spacing_ : padding_.bottom();
}

QRect LazyRowList::widgetRect(const QModelIndex& index) const
{
    const QRect row = visualRect(index);
    const int above = index.row() == 0 ? padding_.top() : 0;
    return {row.left() + padding_.left(), row.top() + above, rowWidth(), heightOf(index)};
}

void LazyRowList::scrollToBottomOf(int row)
{
    if (!model() || !isVisible() || row < 0 || row >= model()->rowCount(rootIndex()))
        return;
    executeDelayedItemsLayout();
    // Held across the scroll, which may lay the rows out anew.
    const QPersistentModelIndex target = model()->index(row, 0, rootIndex());
    const bool last = row + 1 == model()->rowCount(rootIndex());
    // Twice: the first scroll may bring the row into view and so measure it.
    for (int round = 0; round < 2 && target.isValid(); ++round) {
        const int bottom = widgetRect(target).bottom() + 1 + (last ? padding_.bottom() : 0);
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(std::clamp(bar->value() + bottom - viewport()->height(), bar->minimum(), bar->maximum()));
    }
}

void LazyRowList::updateGeometries()
{
    QListView::updateGeometries();
    verticalScrollBar()->setSingleStep(wheelStep);
    showRowsInView();
}

void LazyRowList::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // Before the rows coming into view are measured, which changes the range.
    atBottom_ = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    showRowsInView();
}

void LazyRowList::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    showRowsSoon();
}

/// The keyboard starts at the latest row in view rather than at the first
/// row of a long list, and taking the focus scrolls nothing.
void LazyRowList::focusInEvent(QFocusEvent* event)
{
    if (!currentIndex().isValid() && model() && event->reason() != Qt::MouseFocusReason) {
        if (const int row = rowsInView().second; row >= 0) {
            const bool scrolling = hasAutoScroll();
            setAutoScroll(false);
            setCurrentIndex(model()->index(row, 0, rootIndex()));
            setAutoScroll(scrolling);
        }
    }
    QListView::focusInEvent(event);
    placeRing();
}

std::pair<int, int> LazyRowList::rowsInView() const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0)
        return {0, -1};
    const int x = viewport()->width() / 2;
    const QModelIndex top = indexAt(QPoint(x, 0));
    const QModelIndex bottom = indexAt(QPoint(x, viewport()->height() - 1));
    return {top.isValid() ? top.row() : 0, bottom.isValid() ? bottom.row() : rows - 1};
}

/// Rows are measured as they come into view; when that changes heights the
/// list is laid out again at once, keeping the first row that was already
/// measured where it was (or the end in view), which may bring more rows in.
void LazyRowList::showRowsInView()
{
    if (placing_ || !model() || !isVisible() || rowWidth() == 0)
        return;
    const QScopedValueRollback placing(placing_, true);
    for (int round = 0; round < placingRounds; ++round) {
        const auto [first, last] = rowsInView();
        for (std::size_t shown = shown_.size(); shown-- > 0;) {
            const int row = shown_[shown].index.row();
            if (row < first || row > last)
                drop(shown);
        }
        QPersistentModelIndex anchor;
        bool changed = false;
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model()->index(row, 0, rootIndex());
            const Height& height = heights_[std::size_t(row)];
            const bool measured = height.measured && height.width == rowWidth();
            if (measured && !anchor.isValid())
                anchor = index;
            QWidget* widget = rowWidget(row);
            if (!widget)
                widget = makeWidget(index);
            if (!measured)
                changed |= measure(index, *widget);
        }
        if (!changed)
            break;
        if (!anchor.isValid())
            anchor = model()->index(first, 0, rootIndex());
        const int anchorTop = visualRect(anchor).top();
        doItemsLayout();
        if (!atBottom_)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + visualRect(anchor).top() - anchorTop);
    }
    for (const Shown& shown : shown_)
        shown.widget->setGeometry(widgetRect(shown.index));
    placeRing();
}

/// The ring lies over the current row's widget while the list has the focus.
void LazyRowList::placeRing()
{
    QWidget* current = hasFocus() ? rowWidget(currentIndex().row()) : nullptr;
    if (!current || !current->isVisible()) {
        ring_->hide();
        return;
    }
    ring_->setGeometry(current->geometry());
    ring_->raise();
    ring_->show();
}

void LazyRowList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    placeRing();
}

void LazyRowList::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    placeRing();
}

void LazyRowList::showRowsSoon()
{
    if (showingSoon_)
        return;
    showingSoon_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            showingSoon_ = false;
            showRowsInView();
        },
        Qt::QueuedConnection);
}

QWidget* LazyRowList::makeWidget(const QModelIndex& index)
{
    QWidget* widget = widgets_.make(index);
    // A row hidden on purpose (one that draws nothing) stays hidden.
    const bool keptHidden = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
    widget->setParent(viewport());
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setAccessibleName(index.data(Qt::AccessibleTextRole).toString());
    widget->installEventFilter(this);
    widget->setGeometry(widgetRect(index));
    if (!keptHidden)
        widget->show();
    shown_.push_back({index, widget});
    return widget;
}

bool LazyRowList::measure(const QModelIndex& index, QWidget& widget)
{
    const int width = rowWidth();
    int height = 0;
    if (!widget.isHidden()) {
        height = widget.hasHeightForWidth() ? widget.heightForWidth(width) : -1;
        if (height < 0)
            height = widget.sizeHint().height();
    }
    Height& known = heights_[std::size_t(index.row())];
    const bool changed = known.width != width || known.height != height;
    known = {width, height, true};
    return changed;
}

void LazyRowList::drop(std::size_t shown)
{
    QWidget* widget = shown_[shown].widget;
    shown_.erase(shown_.begin() + std::ptrdiff_t(shown));
    widget->removeEventFilter(this);
    // The list keeps the focus of a row that goes (a label whose text was
    // being selected), rather than it passing on along the Tab chain.
    if (widget->isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    widget->hide();
    // Later: the row may be handling the very event that dropped it.
    widget->deleteLater();
}

void LazyRowList::dropAll()
{
    while (!shown_.empty())
        drop(shown_.size() - 1);
}

bool LazyRowList::eventFilter(QObject* watched, QEvent* event)
{
    // A row that lays itself out anew, or shows or hides, is measured again.
    const auto type = event->type();
    if (type == QEvent::LayoutRequest || type == QEvent::ShowToParent || type == QEvent::HideToParent) {
        for (const Shown& shown : shown_)
            if (shown.widget == watched && shown.index.isValid())
                heights_[std::size_t(shown.index.row())].measured = false;
        showRowsSoon();
    }
    return QListView::eventFilter(watched, event);
}

void LazyRowList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        heights_[std::size_t(row)] = Height{};
        const QModelIndex index = model()->index(row, 0, rootIndex());
        for (std::size_t shown = 0; shown < shown_.size(); ++shown) {
            if (shown_[shown].index.row() != row)
                continue;
            if (widgets_.update(*shown_[shown].widget, index))
                shown_[shown].widget->setAccessibleName(index.data(Qt::AccessibleTextRole).toString());
            else
                drop(shown);
            break;
        }
    }
    QListView::dataChanged(topLeft, bottomRight, roles);
    layOutNow();
}

void LazyRowList::rowsInserted(const QModelIndex& parent, int start, int end)
{
    if (parent == rootIndex()) {
        heights_.insert(heights_.begin() + start, std::size_t(end - start + 1), Height{});
        if (atBottom_ && end + 1 == model()->rowCount(rootIndex()))
            measureNewEnd(start);
    }
    QListView::rowsInserted(parent, start, end);
    layOutNow();
}

/// Rows added at the end of a list that shows its end come into view: they
/// are made and measured before the list is laid out, so that it is laid
/// out once, with their true heights.
void LazyRowList::measureNewEnd(int start)
{
    if (!isVisible())
        return;
    int covered = 0;
    for (int row = model()->rowCount(rootIndex()) - 1; row >= start && covered < viewport()->height(); --row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        measure(index, *makeWidget(index));
        covered += heights_[std::size_t(row)].height + spacing_;
    }
}

void LazyRowList::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    if (parent == rootIndex()) {
        for (std::size_t shown = shown_.size(); shown-- > 0;) {
            const int row = shown_[shown].index.row();
            if (row >= start && row <= end)
                drop(shown);
        }
        heights_.erase(heights_.begin() + start, heights_.begin() + end + 1);
    }
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

void LazyRowList::reset()
{
    dropAll();
    heights_.assign(model() ? std::size_t(model()->rowCount(rootIndex())) : 0, Height{});
    // Another list opens at its end, as the first did.
    atBottom_ = true;
    QListView::reset();
    layOutNow();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

} // namespace zoetra
