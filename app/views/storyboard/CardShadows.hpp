#pragma once

#include <QPixmap>
#include <QRectF>

#include <map>

class QPainter;

namespace zoetra {

/// The soft shadows under the board's cards, 2 points down: black at 4 %
/// over 4 points at rest, 10 % over 10 points while hovered, and in between
/// as the hover eases. The grid paints them behind its cards, so a card is
/// drawn straight to the screen rather than through an offscreen effect.
/// Each look is blurred once, as a nine-patch that any card size stretches.
///
///   CardShadows shadows;
///   shadows.paint(painter, cardRect, card->hoverProgress());   // in the grid's paint event
class CardShadows {
public:
    static constexpr double corner = 14;
    static constexpr double drop = 2;

    /// The blur radius (as a drop-shadow effect counts it, twice the points
    /// above) and the opacity at `hover` from 0 (at rest) to 1 (hovered).
    struct Look {
        double blurRadius = 8;
        double opacity = 0.04;
        friend bool operator==(const Look&, const Look&) = default;
    };
    static Look look(double hover);
    /// Where a card's shadow may draw: the card grown by the blur and moved down by the drop.
    static QRectF reach(const QRectF& card, double hover);

    void paint(QPainter& painter, const QRectF& card, double hover);

private:
    /// The nine-patch of a look, blurred on first use; the hover is kept in a few steps.
    const QPixmap& ninePatch(int step);

    std::map<int, QPixmap> patches_;
};

} // namespace zoetra
