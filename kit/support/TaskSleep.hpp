#pragma once

#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"

#include <QCoro/QCoroTask>

#include <memory>

namespace zoetra {

/// Waits `delay` on `timers`, then returns; throws `TaskCancelled` when the
/// guard's task is cancelled or replaced or its owner dies, at once rather
/// than when the delay ends:
///
///     const TaskGuard guard = reloadSlot_.start();
///     co_await sleep(timers_, 120ms, guard);   // a later start() ends this wait
///     apply();                                  // the owner still lives
QCoro::Task<void> sleep(std::shared_ptr<TimerSource> timers, TimerSource::Duration delay, TaskGuard guard);

/// Runs `task` to its end without anyone awaiting it, dropping its failure
/// (`TaskCancelled` included). For a task whose failures are its own business.
void detach(QCoro::Task<void> task);

} // namespace zoetra
