#pragma once

#include "app/notify/NotificationCentre.hpp"

#include <QDBusConnection>

#include <memory>
#include <optional>

namespace zoetra {

/// Notifications through the freedesktop notification service on the session
/// bus. Without a session bus or a service on it nothing is shown.
class DBusNotificationCentre : public NotificationCentre {
public:
    /// The name the service shows the notifications under.
    static constexpr const char* applicationName = "Reelcraft";
    /// The notification that asks the service to let the notifications through.
    static constexpr const char* testTitle = "Notifications are on";
    static constexpr const char* testBody = "Reelcraft tells you here when a video finishes animating or exporting.";

    explicit DBusNotificationCentre(QDBusConnection bus = QDBusConnection::sessionBus());

    void post(const std::string& identifier, const std::string& title, const std::string& body) override;
    /// Unavailable without a notification service on the bus; with one,
    /// authorized once it took the test notification, not determined before.
    QCoro::Task<NotificationStatus> status() override;
    /// Posts the test notification and reads the service's answer: authorized
    /// when it took it, denied when it refused, unavailable without a service.
    QCoro::Task<NotificationStatus> requestAuthorization() override;

private:
    QDBusConnection bus_;
    /// Whether the service took the test notification; shared with the calls that may outlive this object.
    std::shared_ptr<bool> tested_ = std::make_shared<bool>(false);
    /// Whether the service reads markup in a body, once it said so; shared likewise.
    std::shared_ptr<std::optional<bool>> readsMarkup_ = std::make_shared<std::optional<bool>>();
};

} // namespace zoetra
