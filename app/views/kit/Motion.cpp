#include "app/views/kit/Motion.hpp"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>
#include <numbers>
#include <vector>

namespace zoetra::motion {
void finishNow(QAbstractAnimation& animation);

namespace {

bool motionReduced = false;

/// The animations under way, each with the widget it moves; a window that
/// hides takes its widgets' animations to their end.
class RunningMotions : public QObject {
public:
    static RunningMotions& instance()
    {
        static auto* motions = [] {
            auto* created = new RunningMotions;
            qApp->installEventFilter(created);
            return created;
        }();
        return *motions;
    }

    void add(QAbstractAnimation& animation, const QWidget* widget)
    {
        std::erase_if(running_, [](const Entry& entry) { return !entry.animation || !entry.widget; });
        running_.push_back({&animation, widget});
    }

    /// Takes every animation of a widget inside `window` (or of every window) to its end.
    void finish(const QWidget* window)
    {
        const auto entries = running_;
        for (const auto& entry : entries)
            if (entry.animation && entry.widget && (!window || entry.widget->window() == window))
                finishNow(*entry.animation);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            finish(static_cast<QWidget*>(watched));
        return false;
    }

private:
    struct Entry {
        QPointer<QAbstractAnimation> animation;
        QPointer<const QWidget> widget;
    };
    std::vector<Entry> running_;
};

} // namespace

void finishNow(QAbstractAnimation& animation)
{
    if (animation.state() == QAbstractAnimation::Stopped)
        return;
    animation.setCurrentTime(animation.totalDuration());
}

double springProgress(double seconds, double response, double dampingFraction)
{
    if (seconds <= 0)
        return 0;
    const double natural = 2 * std::numbers::pi / response;
    const double damped = natural * std::sqrt(1 - dampingFraction * dampingFraction);
    const double decay = std::exp(-dampingFraction * natural * seconds);
    return 1 - decay * (std::cos(damped * seconds) + dampingFraction * natural / damped * std::sin(damped * seconds));
}

int springMilliseconds(double response, double dampingFraction)
{
    const double natural = 2 * std::numbers::pi / response;
    return static_cast<int>(std::ceil(std::log(1000.0) / (dampingFraction * natural) * 1000));
}

void setSpring(QVariantAnimation& animation, int milliseconds, QEasingCurve::EasingFunction curve)
{
    QEasingCurve easing;
    easing.setCustomType(curve);
    animation.setDuration(milliseconds);
    animation.setEasingCurve(easing);
}

bool reduced() { return motionReduced; }

void setReduced(bool reduce)
{
    motionReduced = reduce;
    if (reduce)
        RunningMotions::instance().finish(nullptr);
}

void start(QAbstractAnimation& animation, const QWidget* widget, QAbstractAnimation::DeletionPolicy policy)
{
    const bool onScreen = widget && widget->isVisible();
    // Registered before it starts: a deleting animation is gone once it ends.
    RunningMotions::instance().add(animation, widget);
    animation.start(policy);
    if (motionReduced || !onScreen)
        finishNow(animation);
}

void run(QVariantAnimation& animation, double from, double to, const QWidget* widget)
{
    animation.stop();
    animation.setStartValue(from);
    animation.setEndValue(to);
    start(animation, widget);
}

} // namespace zoetra::motion
