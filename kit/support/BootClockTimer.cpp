#include "kit/support/BootClockTimer.hpp"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <system_error>
#include <unistd.h>

namespace zoetra {

BootClockTimer::BootClockTimer(QObject* parent) : QObject(parent)
{
    fd_ = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "timerfd_create");
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &BootClockTimer::onExpired);
}

BootClockTimer::~BootClockTimer()
{
    delete notifier_;
    ::close(fd_);
}

void BootClockTimer::start(std::chrono::nanoseconds interval)
{
    // A zero expiry would disarm the timer: the shortest limit is one nanosecond.
    const auto nanoseconds = std::max<std::chrono::nanoseconds::rep>(
        interval.count(), 1);
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
    spec.it_value.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    ::timerfd_settime(fd_, 0, &spec, nullptr);
    active_ = true;
    notifier_->setEnabled(true);
}

void BootClockTimer::stop()
{
    const itimerspec disarmed{};
    ::timerfd_settime(fd_, 0, &disarmed, nullptr);
    active_ = false;
    notifier_->setEnabled(false);
}

void BootClockTimer::onExpired()
{
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations)
        return;
    active_ = false;
    notifier_->setEnabled(false);
    emit timeout();
}

} // namespace zoetra
