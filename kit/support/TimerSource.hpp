#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace zoetra {

/// Where the application model's delays and clock come from: real time on the
/// boot clock in the program, virtual time in tests. Used on the main thread.
class TimerSource {
public:
    using Duration = std::chrono::nanoseconds;

    /// A call waiting for its time; dropping it cancels the call.
    class Scheduled {
    public:
        virtual ~Scheduled() = default;
    };

    virtual ~TimerSource() = default;

    /// The time on a monotonic clock, from an arbitrary start.
    virtual Duration now() const = 0;
    /// Calls `fire` once, from the event loop, when `delay` has passed, unless
    /// the returned call was dropped before.
    virtual std::unique_ptr<Scheduled> schedule(Duration delay, std::function<void()> fire) = 0;
};

/// Real time on the boot clock, which keeps counting while the computer
/// sleeps: a delay of a second is a second of wall time.
class BootClockTimerSource : public TimerSource {
public:
    Duration now() const override;
    std::unique_ptr<Scheduled> schedule(Duration delay, std::function<void()> fire) override;
};

} // namespace zoetra
