#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zoetra {

/// A result that arrives later (a browser reply, a page message) and that
/// coroutines on the main thread co_await. Copies share one state. The first
/// `resolve` or `fail` wins; later ones are ignored. Waiters are resumed from
/// the event loop, never from inside the code that completes the value, so a
/// reply handler can complete many values without being re-entered.
template <typename T>
class Completion {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    Completion() : state_(std::make_shared<State>()) {}

    bool isDone() const { return state_->value.has_value() || state_->error != nullptr; }

    void resolve(T value) const
    {
        if (isDone())
            return;
        state_->value = std::move(value);
        wakeWaiters();
    }

    void fail(std::exception_ptr error) const
    {
        if (isDone())
            return;
        state_->error = std::move(error);
        wakeWaiters();
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->value.has_value() || state->error; }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        T await_resume() const
        {
            if (state->error)
                std::rethrow_exception(state->error);
            return *state->value;
        }
    };

    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    void wakeWaiters() const
    {
        auto waiters = std::exchange(state_->waiters, {});
        for (auto waiter : waiters)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> state_;
};

/// The value of a `Completion` that only signals "done".
struct Done {};

namespace detail {
template <typename T>
QCoro::Task<void> forward(Completion<T> source, Completion<T> target)
{
    try {
        target.resolve(co_await source);
    } catch (...) {
        target.fail(std::current_exception());
    }
}
} // namespace detail

/// A completion that follows `source` but fails with `error` when `source` has
/// not finished within `limit`. `context` bounds the life of the timer.
template <typename T>
Completion<T> withTimeLimit(Completion<T> source, std::chrono::milliseconds limit, std::exception_ptr error,
                            QObject* context)
{
    Completion<T> limited;
    detail::forward(source, limited);
    QTimer::singleShot(limit, context, [limited, error] { limited.fail(error); });
    return limited;
}

} // namespace zoetra
