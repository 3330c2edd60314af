#pragma once

#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace zoetra::test {

/// Runs the event loop for a while, so that queued events (page messages,
/// timers) are delivered.
inline void spin(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace zoetra::test
