#pragma once

#include <QSvgRenderer>
#include <QWidget>

namespace zoetra {

/// The application's mark (resources/brand/mark.svg), stretched into a box
/// 1.2 × `height` wide and `height` high: 20 high gives 24 × 20.
class BrandMark : public QWidget {
    Q_OBJECT
public:
    explicit BrandMark(double height, QWidget* parent = nullptr);

    /// The box the mark is drawn into for a height.
    static QSizeF boxFor(double height) { return {height * 1.2, height}; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double height_;
    QSvgRenderer mark_;
};

} // namespace zoetra
