#pragma once

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

namespace zoetra::test {

/// Runs the event loop until `task` is done and returns its result, rethrowing
/// its exception. (QCoro::waitFor never returns when the task throws.) Events
/// are processed until the task has ended, never in a nested event loop: an
/// earlier application-wide quit ends such a loop at once, and returning
/// before the task ends would leave it to resume later into this frame.
template<typename T>
T runTask(QCoro::Task<T> task)
{
    bool done = false;
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto running = runner();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace zoetra::test
