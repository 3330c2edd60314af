#include "app/views/inspector/TwoColumns.hpp"

#include <QGridLayout>

namespace zoetra::twoColumns {

QGridLayout* grid(int rowSpacing)
{
    auto* layout = new QGridLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(columnSpacing);
    layout->setVerticalSpacing(rowSpacing);
    for (int column = 0; column < 2; ++column) {
        layout->setColumnStretch(column, 1);
        layout->setColumnMinimumWidth(column, minimumColumnWidth);
    }
    return layout;
}

void place(QGridLayout& grid, int index, QWidget* item, Qt::Alignment alignment)
{
    grid.addWidget(item, index / 2, index % 2, alignment);
}

} // namespace zoetra::twoColumns
