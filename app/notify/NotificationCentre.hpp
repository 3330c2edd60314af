#pragma once

#include <QCoro/QCoroTask>

#include <string>

namespace zoetra {

/// The notification authorization status: whether the user lets the
/// application's notifications through; `unavailable` when the desktop has
/// no notification service at all.
enum class NotificationStatus { notDetermined, denied, authorized, provisional, ephemeral, unavailable };

/// The desktop's notification service, as the notifier uses it.
class NotificationCentre {
public:
    virtual ~NotificationCentre() = default;

    /// Delivers a notification at once, with the default sound; never waits
    /// for the service and never reports a failure.
    virtual void post(const std::string& identifier, const std::string& title, const std::string& body) = 0;

    /// Whether notifications can reach the user.
    virtual QCoro::Task<NotificationStatus> status() = 0;

    /// Asks to let the application's notifications through, and answers
    /// with the status that follows.
    virtual QCoro::Task<NotificationStatus> requestAuthorization() = 0;

    /// Whether the application is the one in front, its results on screen.
    virtual bool applicationIsActive() const;
};

} // namespace zoetra
