#pragma once

// The Qt application and event loop that the browser benchmarks run their
// coroutines on.

#include <QCoreApplication>
#include <QEventLoop>
#include <QCoro/QCoroTask>

#include <string>

namespace zoetra::bench {

/// The benchmark's application object, made on the first call.
inline QCoreApplication& application(const char* name)
{
    static int argc = 1;
    static std::string program(name);
    static char* argv[] = {program.data(), nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

/// Runs the event loop until the task that `work()` returns has finished, woken
/// by its end, not by a timer. `work` lives until then, so a lambda's captures
/// outlive its coroutine.
template <class Work>
void runToEnd(Work work)
{
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<void> {
        co_await work();
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
}

} // namespace zoetra::bench
