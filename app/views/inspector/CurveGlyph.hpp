#pragma once

#include <QPainterPath>
#include <QWidget>

#include <string>

namespace zoetra {

/// A small drawing of an easing curve: 25 points of the curve joined by
/// straight lines in the accent colour, 1.5 wide with round ends, on a
/// transparent square of `side` points. Progress 0 lies 9 % of the height
/// above the bottom and 1 as far below the top, so an overshoot stays inside.
class CurveGlyph : public QWidget {
    Q_OBJECT
public:
    CurveGlyph(const std::string& name, double side, QWidget* parent = nullptr);

    /// The curve's path for a square of `side` points.
    static QPainterPath path(const std::string& name, double side);

    void setName(const std::string& name);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string name_;
    double side_;
};

} // namespace zoetra
