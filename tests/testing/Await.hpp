#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <type_traits>

namespace zoetra::test {

namespace detail {
template <typename T>
struct Outcome {
    std::optional<T> value;
};
template <>
struct Outcome<void> {};

template <typename T>
QCoro::Task<void> settle(QCoro::Task<T> task, Outcome<T>& outcome, std::exception_ptr& error, bool& finished,
                         QEventLoop& loop)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            outcome.value = co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    finished = true;
    loop.quit();
}
} // namespace detail

/// Runs the event loop until `task` finishes; returns its value or rethrows its
/// error. A task still running after `limit` ends the test program, since its
/// coroutine refers to this stack frame.
template <typename T>
T await(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(90))
{
    QEventLoop loop;
    detail::Outcome<T> outcome;
    std::exception_ptr error;
    bool finished = false;
    detail::settle(std::move(task), outcome, error, finished, loop);
    if (!finished) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(limit);
        loop.exec();
        if (!finished) {
            std::fprintf(stderr, "A coroutine under test did not finish in time\n");
            std::abort();
        }
    }
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

/// Runs the event loop for a while (to let page messages arrive).
inline void spin(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace zoetra::test
