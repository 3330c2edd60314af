#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace zoetra::test {

/// A session bus of the test's own, so that services can be stood in for
/// without touching the desktop's bus.
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (daemon_.waitForReadyRead(10000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateSessionBus()
    {
        daemon_.kill();
        daemon_.waitForFinished();
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    QDBusConnection connect(const QString& name) const { return QDBusConnection::connectToBus(address_, name); }

private:
    QProcess daemon_;
    QString address_;
};

} // namespace zoetra::test
