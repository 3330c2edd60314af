#pragma once

#include <QObject>
#include <QVariantAnimation>

class QWidget;

namespace zoetra {

/// The turn of a disclosure chevron: 0° while closed, a quarter turn (90°,
/// pointing down) while open, reached on a spring of response 0.2 s and
/// damping fraction 0.85. The owner is repainted as it turns and draws the
/// chevron rotated by `angle()`.
class TurningChevron : public QObject {
    Q_OBJECT
public:
    explicit TurningChevron(QWidget* owner);

    double angle() const { return angle_; }
    bool isOpen() const { return open_; }
    /// Turns towards the state's angle from wherever the chevron is now.
    void setOpen(bool open);

private:
    QWidget* owner_;
    QVariantAnimation turn_;
    double angle_ = 0;
    bool open_ = false;
};

} // namespace zoetra
