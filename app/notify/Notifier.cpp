#include "app/notify/Notifier.hpp"

#include "kit/core/text/Uuid.hpp"

namespace zoetra {

Notifier::Notifier(std::shared_ptr<NotificationCentre> centre) : centre_(std::move(centre)) {}

void Notifier::notify(const std::string& title, const std::string& body) const
{
    if (centre_->applicationIsActive())
        return; // the user already sees the result
    centre_->post(makeUuidString(), title, body);
}

QCoro::Task<NotificationStatus> Notifier::status() const
{
    const std::shared_ptr<NotificationCentre> asked = centre_;
    NotificationStatus answer = co_await asked->status();
    co_return answer;
}

QCoro::Task<NotificationStatus> Notifier::requestAuthorization() const
{
    const std::shared_ptr<NotificationCentre> asked = centre_;
    NotificationStatus answer = co_await asked->requestAuthorization();
    co_return answer;
}

} // namespace zoetra
