#pragma once

#include "app/notify/NotificationCentre.hpp"

#include <memory>
#include <string>

namespace zoetra {

/// Tells the user that long work (an export, a generated video) has finished
/// while they were in another application. Used on the main thread.
class Notifier {
public:
    /// Sends its notifications to `centre` (the program hands in the desktop's service).
    explicit Notifier(std::shared_ptr<NotificationCentre> centre);

    /// Posts a notification with `title` and `body`, unless the application is
    /// the active one (the user then sees the result on screen). Returns at once;
    /// failures are not reported.
    void notify(const std::string& title, const std::string& body) const;

    /// Whether the user lets the notifications through.
    QCoro::Task<NotificationStatus> status() const;
    /// Asks the desktop to let the notifications through; the status that follows.
    QCoro::Task<NotificationStatus> requestAuthorization() const;

private:
    std::shared_ptr<NotificationCentre> centre_;
};

} // namespace zoetra
