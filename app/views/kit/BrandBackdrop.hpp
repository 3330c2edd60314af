#pragma once

#include "app/views/kit/ReferenceClock.hpp"

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <vector>

namespace zoetra {

/// The ink surface behind the brand's dark screens: a faint grid that fades
/// out away from the upper middle, and lime squares that blink in turn at the
/// given points (fractions of the width and height). Its 0.6-second clock
/// runs only while the backdrop is shown.
class BrandBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit BrandBackdrop(std::vector<QPointF> points = {}, ReferenceClock clock = secondsSinceReferenceDate,
                           QWidget* parent = nullptr);

    /// True while the blink clock runs.
    bool blinking() const { return clock_.isActive(); }
    /// Square `index`'s opacity as last drawn.
    double squareOpacity(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advanceTick();

    std::vector<QPointF> points_;
    ReferenceClock now_;
    QTimer clock_;
    QVariantAnimation fade_;
    long long tick_ = 0;
    std::vector<double> fadingFrom_;
};

} // namespace zoetra
