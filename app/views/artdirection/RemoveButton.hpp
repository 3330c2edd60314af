#pragma once

#include "app/views/kit/IconButton.hpp"

namespace zoetra {

/// The small round "xmark" button in a card's corner: 20 × 20 on the
/// translucent material, named and tooltipped "Remove". It starts hidden
/// (opacity 0, letting clicks through); a card fades it in while the pointer
/// is over the card.
IconButton* makeRemoveButton(QWidget* parent = nullptr);

} // namespace zoetra
