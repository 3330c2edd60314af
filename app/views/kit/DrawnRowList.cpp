#include "app/views/kit/DrawnRowList.hpp"

#include "app/views/kit/Looks.hpp"

#include <QListView>

namespace zoetra {

void showAsDrawnRowList(QListView& list)
{
    list.setFrameShape(QFrame::NoFrame);
    list.setSelectionMode(QAbstractItemView::NoSelection);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    looks::setClear(list);
}

} // namespace zoetra
