#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QRectF;

namespace zoetra {

/// How a card looks: its surface, its corner radius (or, for a capsule, half
/// its height whatever that is), and an edge drawn inside
/// its rim (centred half its width in, the corner radius shrunk to match):
/// the border (none while transparent), solid or in dashes, and while the
/// card is selected the ring in its place. Hover and selected looks left
/// invalid keep the plain one.
struct CardLook {
    QColor fill;
    double radius = 12;
    QColor border = Qt::transparent;
    /// The surface while the pointer is over the card.
    QColor hoverFill = QColor();
    /// The border while the pointer is over the card.
    QColor hoverBorder = QColor();
    /// The surface while the card is selected (before any hover surface).
    QColor selectedFill = QColor();
    /// The edge drawn in place of the border while the card is selected.
    QColor ring = QColor();
    double ringWidth = 1.5;
    double borderWidth = 1;
    /// A border of dashes 6 long and 4 apart in place of a solid line.
    bool dashedBorder = false;
    /// Rounded ends: the corner radius is half the box's height, in place of `radius`.
    bool capsule = false;
};

/// What a card is showing at the moment: whether the pointer is over it and whether it is selected.
struct CardState {
    bool hovered = false;
    bool selected = false;
};

/// A card: a rounded surface under its content. It adds no padding: the
/// caller pads its content. Views that paint their own content draw the same
/// surface with `Card::paint`; shadows come from the kit's one shadow
/// (`paintSoftShadow`), painted by whatever the card sits on. A card chosen
/// among others is selected (`setSelected`) and shows its look's ring.
///
///   auto* card = new Card({.fill = Qt::white, .radius = 12, .border = brand::withOpacity(Qt::black, 0.08)});
///   auto* column = new QVBoxLayout(card);
///   column->setContentsMargins(16, 16, 16, 16);
class Card : public QWidget {
    Q_OBJECT
public:
    explicit Card(const CardLook& look, QWidget* parent = nullptr);

    const CardLook& look() const { return look_; }
    void setLook(const CardLook& look);
    /// Whether the pointer is over the card (only followed when the look changes under the pointer).
    bool hovering() const { return hovering_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);

    /// Draws `look` into `box` as it shows in `state`.
    static void paint(QPainter& painter, const QRectF& box, const CardLook& look, CardState state = {});
    /// Whether `look` changes while the pointer is over the card.
    static bool followsHover(const CardLook& look);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CardLook look_;
    bool hovering_ = false;
    bool selected_ = false;
};

} // namespace zoetra
