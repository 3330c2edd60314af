#pragma once

#include <Qt>

class QGridLayout;
class QWidget;

// The one column layout of every paired grid of the inspectors: two flexible
// columns of equal share, each at least 10 wide, 8 apart. The caller chooses
// the row spacing and the alignment of the items.
//
//   QGridLayout* grid = twoColumns::grid(8);
//   for (int index = 0; index < fields.size(); ++index)
//       twoColumns::place(*grid, index, fields[index]);
namespace zoetra::twoColumns {

constexpr int minimumColumnWidth = 10;
constexpr int columnSpacing = 8;

/// A new grid on the two columns with `rowSpacing` between its rows.
QGridLayout* grid(int rowSpacing);

/// Puts the `index`th item of the grid in its cell, filling row by row: 0
/// and 1 in the first row, 2 and 3 in the second, ….
void place(QGridLayout& grid, int index, QWidget* item, Qt::Alignment alignment = {});

} // namespace zoetra::twoColumns
