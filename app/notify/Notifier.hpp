#pragma once

#include "app/notify/NotificationCentre.hpp"

#include <memory>
#include <string>

/// Tells the user that long work (an export, a generated video) has finished
/// while they were in another application. Used on the main thread.
namespace zoetra::Notifier {

/// Posts a notification with `title` and `body`, unless the application is
/// the active one (the user then sees the result on screen). Returns at once;
/// failures are not reported.
void notify(const std::string& title, const std::string& body);

/// Whether the user lets the notifications through.
QCoro::Task<NotificationStatus> status();

/// Sends notifications to `centre` from now on (the desktop's service by
/// default); returns the one used until now.
std::shared_ptr<NotificationCentre> useCentre(std::shared_ptr<NotificationCentre> centre);

} // namespace zoetra::Notifier
