#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>

namespace zoetra {

/// Runs `work` on Qt's global thread pool and resumes the awaiting coroutine on
/// its own thread with the result; an exception thrown by `work` is rethrown to
/// the awaiter unchanged.
template <class Work>
QCoro::Task<std::invoke_result_t<Work>> runOnWorker(Work work)
{
    using Result = std::invoke_result_t<Work>;
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr failure;
    };
    auto guarded = [work = std::move(work)]() mutable {
        try {
            return Outcome{work(), nullptr};
        } catch (...) {
            return Outcome{std::nullopt, std::current_exception()};
        }
    };
    // Named, not a temporary inside the co_await: GCC 12 mishandles those.
    QFuture<Outcome> future = QtConcurrent::run(std::move(guarded));
    Outcome outcome = co_await future;
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    co_return std::move(*outcome.value);
}

} // namespace zoetra
