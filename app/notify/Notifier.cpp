#include "app/notify/Notifier.hpp"

#include "app/notify/DBusNotificationCentre.hpp"
#include "kit/core/Uuid.hpp"

namespace zoetra::Notifier {
namespace {

std::shared_ptr<NotificationCentre>& centre()
{
    static std::shared_ptr<NotificationCentre> current = std::make_shared<DBusNotificationCentre>();
    return current;
}

} // namespace

void notify(const std::string& title, const std::string& body)
{
    if (centre()->applicationIsActive())
        return; // the user already sees the result
    centre()->post(makeUuidString(), title, body);
}

QCoro::Task<NotificationStatus> status()
{
    const std::shared_ptr<NotificationCentre> asked = centre();
    NotificationStatus answer = co_await asked->status();
    co_return answer;
}

std::shared_ptr<NotificationCentre> useCentre(std::shared_ptr<NotificationCentre> replacement)
{
    std::swap(centre(), replacement);
    return replacement;
}

} // namespace zoetra::Notifier
