#pragma once

#include "app/views/onboarding/Entrance.hpp"
#include "app/views/kit/ReferenceClock.hpp"

#include <QSvgRenderer>
#include <QTimer>
#include <QWidget>

namespace zoetra {

/// The brand mark that gently bobs and sways with a lime glow. Its movement is
/// a function of the clock alone, so two marks on screen move in step; it
/// redraws every frame only while shown. The box leaves room for the movement.
class FloatingMark : public QWidget {
    Q_OBJECT
public:
    explicit FloatingMark(double size, ReferenceClock clock = secondsSinceReferenceDate, QWidget* parent = nullptr);

    /// Where the mark is at `seconds` since the reference date.
    struct Pose {
        double lowered = 0; ///< points down (negative: up)
        double degrees = 0; ///< turned about the bottom centre
    };
    static Pose poseAt(double seconds);

    /// How far an entrance has brought the mark in (the welcome step's).
    void setEntrance(const entrance::Look& look);
    const entrance::Look& entrance() const { return entrance_; }
    bool animating() const { return frames_.isActive(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double size_;
    ReferenceClock now_;
    QSvgRenderer mark_;
    QTimer frames_;
    entrance::Look entrance_;
};

} // namespace zoetra
