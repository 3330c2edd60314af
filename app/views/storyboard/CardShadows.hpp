#pragma once

#include <QRectF>

class QPainter;

namespace zoetra {

/// The soft shadows under the board's cards, 2 points down: black at 4 %
/// over 4 points at rest, 10 % over 10 points while hovered, and in between
/// as the hover eases. The grid paints them behind its cards with the kit's
/// one shadow, so a card is drawn straight to the screen rather than through
/// an offscreen effect.
///
///   cardShadows::paint(painter, cardRect, card->hoverProgress());   // in the grid's paint event
namespace cardShadows {

inline constexpr double corner = 14;
inline constexpr double drop = 2;

/// The design's shadow radius and the opacity at `hover` from 0 (at rest) to 1 (hovered).
struct Look {
    double blur = 4;
    double opacity = 0.04;
    friend bool operator==(const Look&, const Look&) = default;
};
Look look(double hover);
/// Where a card's shadow may draw: the card grown by the blur and moved down by the drop.
QRectF reach(const QRectF& card, double hover);

/// Paints the shadow of `card` at `hover`, kept in a few steps so that each is blurred once.
void paint(QPainter& painter, const QRectF& card, double hover);

} // namespace cardShadows
} // namespace zoetra
