#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

namespace zoetra {

/// The one clock of the window's looping animations (the working shimmers
/// and the spinners). Whatever follows it steps in the same pass of the event
/// loop, so a window draws the changes of all its animations at once, once a
/// frame, not once per animation. It ticks only while something follows it.
///
/// A frame comes with every display frame; where the screen is drawn in
/// software a frame costs the processor its pixels, so frames come only as
/// often as the eye needs to see a light sweep and a border turn smoothly.
///
///   FrameClock::shared().follow(this, [this] { update(changedArea()); });
///   FrameClock::shared().unfollow(this);
class FrameClock : public QObject {
public:
    static constexpr int displayFrameMilliseconds = 16;
    static constexpr int softwareFrameMilliseconds = 50;

    static FrameClock& shared();
    /// Told once, before the windows open, by whoever knows how the screen is drawn.
    static void setScreenDrawnInSoftware(bool software);

    /// Calls `step` on every frame from now on, until `follower` unfollows or goes.
    void follow(QObject* follower, std::function<void()> step);
    void unfollow(const QObject* follower);
    bool follows(const QObject* follower) const;
    bool ticking() const { return timer_.isActive(); }

private:
    FrameClock();
    void tick();

    struct Follower {
        QPointer<QObject> object;
        std::function<void()> step;
    };
    std::vector<Follower> followers_;
    QTimer timer_;
};

} // namespace zoetra
