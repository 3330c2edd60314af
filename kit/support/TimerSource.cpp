#include "kit/support/TimerSource.hpp"

#include "kit/support/BootClockTimer.hpp"

#include <ctime>

namespace zoetra {

namespace {

class ScheduledOnBootClock : public TimerSource::Scheduled {
public:
    ScheduledOnBootClock(TimerSource::Duration delay, std::function<void()> fire)
    {
        QObject::connect(&timer_, &BootClockTimer::timeout, &timer_, std::move(fire));
        timer_.start(delay);
    }

private:
    BootClockTimer timer_;
};

} // namespace

TimerSource::Duration BootClockTimerSource::now() const
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::unique_ptr<TimerSource::Scheduled> BootClockTimerSource::schedule(Duration delay, std::function<void()> fire)
{
    return std::make_unique<ScheduledOnBootClock>(delay, std::move(fire));
}

} // namespace zoetra
