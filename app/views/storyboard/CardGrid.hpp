#pragma once

#include "app/views/kit/AdaptiveGrid.hpp"

namespace zoetra {

/// The board's grid: as many columns of 250 to 340 points as the width takes,
/// 18 points apart both ways, padded 22 points, filled row by row from the
/// leading edge. A row is as high as its highest item; every item stands at
/// the top of its row.
inline constexpr AdaptiveGrid::Shape cardGrid{
    .minimumColumn = 250, .maximumColumn = 340, .gap = 18, .padding = 22, .evenRows = false, .hintedColumns = 2};

} // namespace zoetra
