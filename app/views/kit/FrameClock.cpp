#include "app/views/kit/FrameClock.hpp"

#include <QCoreApplication>

#include <algorithm>

namespace zoetra {

FrameClock& FrameClock::shared()
{
    static auto* clock = new FrameClock;
    return *clock;
}

void FrameClock::setScreenDrawnInSoftware(bool software)
{
    shared().timer_.setInterval(software ? softwareFrameMilliseconds : displayFrameMilliseconds);
}

FrameClock::FrameClock() : QObject(QCoreApplication::instance())
{
    timer_.setInterval(displayFrameMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &FrameClock::tick);
}

void FrameClock::follow(QObject* follower, std::function<void()> step)
{
    unfollow(follower);
    followers_.push_back({follower, std::move(step)});
    timer_.start();
}

void FrameClock::unfollow(const QObject* follower)
{
    std::erase_if(followers_, [&](const Follower& entry) { return !entry.object || entry.object == follower; });
    if (followers_.empty())
        timer_.stop();
}

bool FrameClock::follows(const QObject* follower) const
{
    return std::ranges::any_of(followers_, [&](const Follower& entry) { return entry.object == follower; });
}

void FrameClock::tick()
{
    std::erase_if(followers_, [](const Follower& entry) { return !entry.object; });
    if (followers_.empty()) {
        timer_.stop();
        return;
    }
    // A step may start another animation, which steps from the next frame on,
    // or end one, which steps no more.
    const auto stepping = followers_;
    for (const Follower& entry : stepping)
        if (entry.object && follows(entry.object))
            entry.step();
}

} // namespace zoetra
