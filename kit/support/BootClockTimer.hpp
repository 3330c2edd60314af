#pragma once

#include <QObject>

#include <chrono>

class QSocketNotifier;

namespace zoetra {

/// A single-shot timer on the boot clock, which keeps counting while the
/// computer sleeps (QTimer's monotonic clock stops then). Used for time limits
/// of child processes: a limit of ten seconds means ten seconds of wall time.
class BootClockTimer : public QObject {
    Q_OBJECT

public:
    explicit BootClockTimer(QObject* parent = nullptr);
    ~BootClockTimer() override;

    /// (Re)arms the timer; `timeout` fires once, `interval` from now.
    void start(std::chrono::nanoseconds interval);
    void stop();
    bool isActive() const { return active_; }

signals:
    void timeout();

private:
    void onExpired();

    int fd_ = -1;
    bool active_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace zoetra
