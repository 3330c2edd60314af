#include "app/views/kit/fonts/FontListView.hpp"

#include "app/views/kit/fonts/FontRowDelegate.hpp"
#include "app/views/kit/DrawnRowList.hpp"

#include <QKeyEvent>

namespace zoetra {

FontListView::FontListView(FontLibrary& library, QWidget* parent) : QListView(parent), fonts_(library)
{
    setModel(&fonts_);
    setItemDelegate(new FontRowDelegate(this));
    showAsDrawnRowList(*this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Fonts"));
    // Room below the last row, as the list's column has.
    setViewportMargins(0, 0, 0, 8);
    connect(this, &QAbstractItemView::clicked, this, &FontListView::choose);
}

void FontListView::setItems(std::vector<fontPickerList::Item> items, FontLibrary::Root root)
{
    fonts_.setItems(std::move(items), std::move(root));
}

QRect FontListView::itemRect(std::size_t index) const { return visualRect(fonts_.index(int(index))); }

void FontListView::focusFirstRow()
{
    for (int row = 0; row < fonts_.rowCount(); ++row)
        if (fonts_.flags(fonts_.index(row)) & Qt::ItemIsEnabled) {
            setCurrentIndex(fonts_.index(row));
            break;
        }
    setFocus(Qt::TabFocusReason);
}

void FontListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

void FontListView::choose(const QModelIndex& index)
{
    if (index.flags() & Qt::ItemIsEnabled)
        emit chosen(index.data(FontListModel::valueRole).toString());
}

} // namespace zoetra
