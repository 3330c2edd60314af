#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QRectF;

namespace zoetra {

/// How a card looks: its surface, its corner radius, a hairline border drawn
/// 1 point inside its edge (none while transparent), and the surface it
/// takes while the pointer is over it (none while invalid).
struct CardLook {
    QColor fill;
    double radius = 12;
    QColor border = Qt::transparent;
    QColor hoverFill = QColor();
};

/// A card: a rounded surface under its content. It adds no padding: the
/// caller pads its content. Views that paint their own content draw the same
/// surface with `Card::paint`; shadows come from the kit's one shadow
/// (`paintSoftShadow`), painted by whatever the card sits on.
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
    /// Whether the pointer is over the card (only followed when the look has a hover surface).
    bool hovering() const { return hovering_; }

    /// Draws `look` into `box`, hovered or not.
    static void paint(QPainter& painter, const QRectF& box, const CardLook& look, bool hovered = false);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CardLook look_;
    bool hovering_ = false;
};

} // namespace zoetra
