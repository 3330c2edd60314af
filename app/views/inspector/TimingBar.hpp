#pragma once

#include <QWidget>

#include <vector>

namespace zoetra {

/// When a layer is on screen within its scene: a light track across the
/// width, the on-screen span in ink over it, and the scene's beats as ticks
/// below. 28 points high, as wide as it is given; it takes no input.
class TimingBar : public QWidget {
    Q_OBJECT
public:
    explicit TimingBar(QWidget* parent = nullptr);

    /// The span [start, end] of a scene `duration` long with `beats`, all seconds from the scene's start.
    void show(double start, double end, double duration, std::vector<double> beats);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double start_ = 0;
    double end_ = 0;
    double duration_ = 0;
    std::vector<double> beats_;
};

} // namespace zoetra
