#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace zoetra::test {

/// Runs the event loop until `done` holds or `limit` has passed; returns
/// whether it holds. The loop sleeps until the next event (a reply, a finished
/// child, a timer), looking at `done` after each and at least every 10 ms, so
/// a test waits only as long as the work takes.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const QDeadlineTimer deadline(limit);
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace zoetra::test
