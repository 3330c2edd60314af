#pragma once

#include <QWidget>

class QPainter;
class QRectF;

namespace zoetra {

/// The board's card look: a white rounded rectangle (radius 12) with a 1-point
/// border of black at 8 % drawn inside its edge. It adds no padding: the
/// caller pads its content.
///
///   auto* card = new BoardCard;
///   auto* column = new QVBoxLayout(card);
///   column->setContentsMargins(16, 16, 16, 16);
class BoardCard : public QWidget {
    Q_OBJECT
public:
    explicit BoardCard(QWidget* parent = nullptr);

    /// Draws the look into `box`, for views that paint their own content.
    static void paint(QPainter& painter, const QRectF& box);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zoetra
