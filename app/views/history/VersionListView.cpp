/*
 * Shows the versions as a fixed-size list and turns a click or Return into one `chosen` signal.
 * Both ways end in `choose`, which asks the model's flags whether the row may be taken.
 * `setEntries` fills the model first, since the size and the starting row are read from it.
 */
#include "app/views/history/VersionListView.hpp"

#include "app/views/history/VersionRowDelegate.hpp"
#include "app/views/kit/DrawnRowList.hpp"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace zoetra {

VersionListView::VersionListView(QWidget* parent) : QListView(parent)
{
    setModel(&versions_);
    setItemDelegate(new VersionRowDelegate(this));
    showAsDrawnRowList(*this);
    setTabKeyNavigation(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Versions"));
    connect(this, &QAbstractItemView::clicked, this, &VersionListView::choose);
}

void VersionListView::setEntries(std::vector<historyControlsPlan::Entry> entries)
{
    versions_.setEntries(std::move(entries));
    const int listHeight = versions_.rowCount() * VersionRowDelegate::rowHeight;
    // 12 rows of 40 make exactly 480 and need no scroll bar; 13 make 520, so the bar's width is
    // added and the rows keep theirs.
    setFixedSize(VersionRowDelegate::rowWidth + (listHeight > maximumHeight ? verticalScrollBar()->sizeHint().width() : 0),
                 std::min(listHeight, maximumHeight));
    for (int row = 0; row < versions_.rowCount(); ++row)
        if (versions_.flags(versions_.index(row)) & Qt::ItemIsEnabled) {
            setCurrentIndex(versions_.index(row));
            break;
        }
}

void VersionListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

void VersionListView::choose(const QModelIndex& index)
{
    // The current index is invalid when no row could be chosen, for instance in an empty list.
    if (index.isValid() && (index.flags() & Qt::ItemIsEnabled))
        emit chosen(versions_.at(index.row()).checkpoint);
}

} // namespace zoetra
