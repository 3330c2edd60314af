#include "app/views/window/QuitGate.hpp"

#include "kit/support/TaskSleep.hpp"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace zoetra {

QuitGate::QuitGate(QCoreApplication& application, std::function<QCoro::Task<void>()> finish,
                   std::function<void()> end)
    : finish_(std::move(finish)), end_(end ? std::move(end) : [] { QCoreApplication::exit(0); })
{
    application.installEventFilter(this);
}

bool QuitGate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit)
        return false;
    if (!std::exchange(finishing_, true))
        detach(finishThenQuit());
    return true;
}

QCoro::Task<void> QuitGate::finishThenQuit()
{
    // The windows go at once; the work behind them ends on its own time.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    try {
        co_await finish_();
    } catch (...) {
        // The end goes on, whatever became of the last work.
    }
    end_();
}

} // namespace zoetra
