#pragma once

#include <QWidget>

namespace zoetra {

/// The ring that shows where the keyboard is: a 2-pixel rounded outline in
/// the accent colour, laid as a child over the widget (or the part of one)
/// it marks, letting every click through. Hidden until shown.
///
///   auto* ring = new FocusRing(target);
///   ring->setGeometry(target.rect());
///   ring->raise();
///   ring->show();
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget& parent);

    /// The corner radius, to follow the marked widget's own shape.
    void setCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_ = 6;
};

} // namespace zoetra
