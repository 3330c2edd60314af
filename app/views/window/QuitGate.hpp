#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

class QCoreApplication;

namespace zoetra {

/// Holds the application's end until its last work is done. Every road to the
/// end (the Quit command, the last window closed, a termination signal) asks
/// the application to quit; the gate takes that request, runs `finish` and
/// ends the event loop once it has ended. Requests made meanwhile change
/// nothing. The windows hide as the request comes; `finish` bounds its own wait.
///
///     QuitGate gate(application, [&model] { return model.finish(); });
///
/// It stops taking the requests when it goes.
class QuitGate : public QObject {
public:
    /// `end` ends the event loop: QCoreApplication::exit(0) unless given.
    QuitGate(QCoreApplication& application, std::function<QCoro::Task<void>()> finish,
             std::function<void()> end = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> finishThenQuit();

    std::function<QCoro::Task<void>()> finish_;
    std::function<void()> end_;
    bool finishing_ = false;
};

} // namespace zoetra
