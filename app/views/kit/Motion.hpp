#pragma once

#include <QAbstractAnimation>
#include <QEasingCurve>

class QVariantAnimation;
class QWidget;

// How the views move: springs as Qt easing curves, and one place that starts
// animations so that every one of them honours "Reduce motion" and ends in
// its final state when its window is hidden.
namespace zoetra::motion {

/// A spring's progress from 0 to 1, `seconds` after it started (0 before),
/// for a spring of `response` seconds and a damping fraction below 1 (it
/// overshoots a little before it settles).
double springProgress(double seconds, double response, double dampingFraction);

/// How long a spring takes to come to rest (within 0.1 % of its travel).
int springMilliseconds(double response, double dampingFraction);

namespace detail {
template <double response, double dampingFraction> qreal springAt(qreal progress)
{
    if (progress >= 1)
        return 1;
    return springProgress(progress * springMilliseconds(response, dampingFraction) / 1000.0, response,
                          dampingFraction);
}
} // namespace detail

/// An animation shaped as the spring: its duration is the spring's settling
/// time and its easing curve the spring's progress over that time.
///
///   motion::shapeAsSpring<0.25, 0.85>(headerGrowth_);
template <double response, double dampingFraction> void shapeAsSpring(QVariantAnimation& animation);

/// Whether animations jump to their end (the user's "Reduce motion").
bool reduced();
void setReduced(bool reduce);

/// Starts `animation` for `widget`. With motion reduced, or while the widget
/// is not on screen, the animation is taken to its end at once; a running
/// animation is taken to its end when the widget's window is hidden.
void start(QAbstractAnimation& animation, const QWidget* widget,
           QAbstractAnimation::DeletionPolicy policy = QAbstractAnimation::KeepWhenStopped);

/// Restarts `animation` from `from` to `to` for `widget`, as `start` does:
/// the usual way to send a value towards a new target from where it stands.
void run(QVariantAnimation& animation, double from, double to, const QWidget* widget);

/// Takes a running animation to its end state now (it stops and reports finished).
void finishNow(QAbstractAnimation& animation);

void setSpring(QVariantAnimation& animation, int milliseconds, QEasingCurve::EasingFunction curve);

template <double response, double dampingFraction> void shapeAsSpring(QVariantAnimation& animation)
{
    setSpring(animation, springMilliseconds(response, dampingFraction), &detail::springAt<response, dampingFraction>);
}

} // namespace zoetra::motion
