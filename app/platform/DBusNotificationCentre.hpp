#pragma once

#include "app/notify/NotificationCentre.hpp"

#include <QDBusConnection>

namespace zoetra {

/// Notifications through the freedesktop notification service on the session
/// bus. Without a session bus or a service on it nothing is shown.
class DBusNotificationCentre : public NotificationCentre {
public:
    /// The name the service shows the notifications under.
    static constexpr const char* applicationName = "Reelcraft";

    explicit DBusNotificationCentre(QDBusConnection bus = QDBusConnection::sessionBus());

    void post(const std::string& identifier, const std::string& title, const std::string& body) override;
    /// Authorized while a notification service runs on the bus; denied otherwise,
    /// since nothing could show a notification then.
    QCoro::Task<NotificationStatus> status() override;

private:
    QDBusConnection bus_;
};

} // namespace zoetra
