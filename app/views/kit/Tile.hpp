#pragma once

#include "app/views/kit/Card.hpp"

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include <optional>

namespace zoetra {

/// Where a tile puts its symbol against its title.
enum class TileArrangement {
    /// The symbol before the title on one line across the face, both centred
    /// across it or set from its left padding.
    symbolBeforeTitle,
    /// The symbol in the middle of the face, the title centred under the face.
    titleUnderFace,
};

/// How a tile looks: its face (a card, with its hover, selected and ring
/// looks), and the symbol and title on it in the look's fonts and inks.
struct TileLook {
    CardLook face;
    /// The face's surface while the tile is held down (before any hover surface); invalid keeps the plain one.
    QColor pressedFill = QColor();
    /// The face's height from the top of the tile; 0 gives the whole tile.
    double faceHeight = 0;
    TileArrangement arrangement = TileArrangement::symbolBeforeTitle;
    QFont font{};
    /// The title's font while selected; unset keeps `font`.
    std::optional<QFont> selectedFont{};
    /// The symbol's and the title's colour.
    QColor ink{};
    /// Their colour while selected; invalid keeps `ink`.
    QColor selectedInk = QColor();
    double symbolSide = 0;
    /// Between the symbol and the title, or between the face and the title under it.
    double gap = 0;
    /// The least room left and right of the symbol and title on the face.
    double padding = 0;
    /// Symbol and title centred across the face, rather than set from its left padding.
    bool centred = true;
};

/// A tile button: a card face with a symbol and its title (elided to the
/// room there is), or with child widgets laid out on it. It is a button to
/// assistive technology, named by its title (a tile of child widgets sets its
/// accessible name itself); it takes the keyboard focus and clicks on Space
/// as every `QAbstractButton` does. Being selected is the view's word, never
/// a click's: a click only asks, and the view answers with `setSelected`.
/// A tile once told whether it is selected is checkable to assistive
/// technology, checked while selected; a tile never told (an action) is a
/// plain button.
///
///   auto* tile = new Tile(look);
///   tile->setText("Locked");
///   tile->setSymbol("lock");
///   tile->setSelected(layer.locked);
class Tile : public QAbstractButton {
    Q_OBJECT
public:
    explicit Tile(const TileLook& look, QWidget* parent = nullptr);

    const TileLook& look() const { return look_; }
    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;
    /// A click leaves the checked state to the view.
    void nextCheckState() override;

private:
    QRectF faceBox() const;
    CardLook faceLook() const;
    void paintSymbolBeforeTitle(QPainter& painter, const QFont& font, const QColor& ink) const;
    void paintTitleUnderFace(QPainter& painter, const QFont& font, const QColor& ink) const;

    TileLook look_;
    QString symbol_;
    bool selected_ = false;
};

} // namespace zoetra
