#pragma once

#include "app/views/kit/Card.hpp"

namespace zoetra {

/// The board's card: a white card (radius 12) with a 1-point border of black
/// at 8 % drawn inside its edge. It adds no padding: the caller pads its content.
///
///   auto* card = new BoardCard;
///   auto* column = new QVBoxLayout(card);
///   column->setContentsMargins(16, 16, 16, 16);
class BoardCard : public Card {
    Q_OBJECT
public:
    explicit BoardCard(QWidget* parent = nullptr);

    /// The look, for views that paint their own content with `Card::paint`.
    static CardLook look();
};

} // namespace zoetra
