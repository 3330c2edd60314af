#pragma once

#include "kit/support/TaskSlot.hpp"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace zoetra {

template <typename T = void>
class GuardedTask;

namespace detail {

/// The first `TaskGuard` among a coroutine's parameters (the object of a
/// member coroutine comes first and is skipped like any other).
template <typename First, typename... Rest>
const TaskGuard& guardAmong(const First& first, const Rest&... rest)
{
    if constexpr (std::is_same_v<First, TaskGuard>) {
        return first;
    } else {
        static_assert(sizeof...(Rest) > 0, "a GuardedTask coroutine takes a TaskGuard parameter");
        return guardAmong(rest...);
    }
}

/// The awaiter a `co_await` operand stands for.
template <typename Awaitable>
decltype(auto) awaiterOf(Awaitable&& awaitable)
{
    if constexpr (requires { std::forward<Awaitable>(awaitable).operator co_await(); })
        return std::forward<Awaitable>(awaitable).operator co_await();
    else if constexpr (requires { operator co_await(std::forward<Awaitable>(awaitable)); })
        return operator co_await(std::forward<Awaitable>(awaitable));
    else
        return std::forward<Awaitable>(awaitable);
}

/// Wraps the awaiter of one `co_await` so that resuming asks the guard first.
template <typename Inner>
struct CheckedAwaiter {
    Inner inner;
    const TaskGuard& guard;

    bool await_ready() { return inner.await_ready(); }
    auto await_suspend(std::coroutine_handle<> waiting) { return inner.await_suspend(waiting); }
    decltype(auto) await_resume()
    {
        guard.check();
        return inner.await_resume();
    }
};

class GuardedPromiseBase {
public:
    template <typename... Args>
    explicit GuardedPromiseBase(const Args&... args) : guard_(guardAmong(args...))
    {
    }

    std::suspend_never initial_suspend() const noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> finished) const noexcept
        {
            GuardedPromiseBase& promise = finished.promise();
            if (promise.abandoned_) {
                finished.destroy();
                return std::noop_coroutine();
            }
            return promise.waiting_ ? promise.waiting_ : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }

    void unhandled_exception() { error_ = std::current_exception(); }

    template <typename Awaitable>
    auto await_transform(Awaitable&& awaitable)
    {
        using Inner = decltype(awaiterOf(std::forward<Awaitable>(awaitable)));
        return CheckedAwaiter<Inner>{awaiterOf(std::forward<Awaitable>(awaitable)), guard_};
    }

protected:
    template <typename>
    friend class zoetra::GuardedTask;

    void rethrowFailure() const
    {
        if (error_)
            std::rethrow_exception(error_);
    }

    TaskGuard guard_;
    std::exception_ptr error_;
    std::coroutine_handle<> waiting_;
    /// The task object is gone: the coroutine cleans up after itself when it ends.
    bool abandoned_ = false;
};

template <typename T>
class GuardedPromise : public GuardedPromiseBase {
public:
    using GuardedPromiseBase::GuardedPromiseBase;
    GuardedTask<T> get_return_object();
    void return_value(T value) { value_.emplace(std::move(value)); }
    T result()
    {
        rethrowFailure();
        return std::move(*value_);
    }

private:
    std::optional<T> value_;
};

template <>
class GuardedPromise<void> : public GuardedPromiseBase {
public:
    using GuardedPromiseBase::GuardedPromiseBase;
    GuardedTask<void> get_return_object();
    void return_void() const noexcept {}
    void result() const { rethrowFailure(); }
};

} // namespace detail

/// A member coroutine that cannot forget its guard. It takes a `TaskGuard`
/// among its parameters (it does not compile without one) and asks it on
/// every resumption after a `co_await`: a task that was cancelled or replaced,
/// or whose owner is gone, throws `TaskCancelled` there and runs none of the
/// rest, so nothing after a wait touches an owner that no longer wants it.
///
///     GuardedTask<> Loader::load(std::string name, TaskGuard guard)
///     {
///         auto text = co_await read(name);   // ends here once the load was replaced
///         text_ = text;                      // the owner still lives
///     }
///
/// It starts at once, like `QCoro::Task`. Awaiting it hands over its value or
/// its failure (`TaskCancelled` included); dropping it unawaited lets it run
/// on and clean up after itself.
template <typename T>
class [[nodiscard]] GuardedTask {
public:
    using promise_type = detail::GuardedPromise<T>;

    explicit GuardedTask(std::coroutine_handle<promise_type> coroutine) : coroutine_(coroutine) {}
    GuardedTask(GuardedTask&& other) noexcept : coroutine_(std::exchange(other.coroutine_, {})) {}
    GuardedTask& operator=(GuardedTask&&) = delete;
    ~GuardedTask()
    {
        if (!coroutine_)
            return;
        if (coroutine_.done())
            coroutine_.destroy();
        else
            coroutine_.promise().abandoned_ = true;
    }

    auto operator co_await() noexcept
    {
        struct Awaiter {
            std::coroutine_handle<promise_type> awaited;
            bool await_ready() const noexcept { return awaited.done(); }
            void await_suspend(std::coroutine_handle<> waiting) const noexcept { awaited.promise().waiting_ = waiting; }
            T await_resume() const { return awaited.promise().result(); }
        };
        return Awaiter{coroutine_};
    }

    /// The same work as a `QCoro::Task`, for callers that keep or detach those.
    QCoro::Task<T> plain() &&
    {
        return [](GuardedTask task) -> QCoro::Task<T> { co_return co_await std::move(task); }(std::move(*this));
    }

    /// The same work as a `QCoro::Task` that simply ends when it is cancelled.
    QCoro::Task<void> quiet() &&
        requires std::is_void_v<T>
    {
        return [](GuardedTask task) -> QCoro::Task<void> {
            try {
                co_await task;
            } catch (const TaskCancelled&) {
            }
        }(std::move(*this));
    }

    /// The same work as a `QCoro::Task` that ends without its failure, whatever it was.
    QCoro::Task<void> settled() &&
        requires std::is_void_v<T>
    {
        return [](GuardedTask task) -> QCoro::Task<void> {
            try {
                co_await task;
            } catch (...) {
            }
        }(std::move(*this));
    }

private:
    std::coroutine_handle<promise_type> coroutine_;
};

namespace detail {

template <typename T>
GuardedTask<T> GuardedPromise<T>::get_return_object()
{
    return GuardedTask<T>(std::coroutine_handle<GuardedPromise<T>>::from_promise(*this));
}

inline GuardedTask<void> GuardedPromise<void>::get_return_object()
{
    return GuardedTask<void>(std::coroutine_handle<GuardedPromise<void>>::from_promise(*this));
}

} // namespace detail

} // namespace zoetra
