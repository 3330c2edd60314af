#include "kit/support/TaskSleep.hpp"

#include "kit/support/Completion.hpp"

namespace zoetra {

QCoro::Task<void> sleep(std::shared_ptr<TimerSource> timers, TimerSource::Duration delay, TaskGuard guard)
{
    guard.check();
    Completion<Done> woken;
    const auto wakeUp = [woken] { woken.resolve({}); };
    const auto call = timers->schedule(delay, wakeUp);
    const auto waker = guard.onCancel(wakeUp);
    co_await woken;
    guard.check();
}

void detach(QCoro::Task<void> task)
{
    [](QCoro::Task<void> running) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (...) {
        }
    }(std::move(task));
}

} // namespace zoetra
