#pragma once

#include "app/notify/Notifier.hpp"

#include <memory>
#include <string>
#include <vector>

namespace zoetra::test {

/// Keeps the notifications posted while it is installed, in place of the desktop's service.
class FakeNotificationCentre : public NotificationCentre {
public:
    struct Posted {
        std::string identifier;
        std::string title;
        std::string body;
    };

    void post(const std::string& identifier, const std::string& title, const std::string& body) override
    {
        posted.push_back({identifier, title, body});
    }
    QCoro::Task<NotificationStatus> status() override { co_return answer; }
    QCoro::Task<NotificationStatus> requestAuthorization() override
    {
        ++requests;
        answer = requestAnswer;
        co_return answer;
    }
    bool applicationIsActive() const override { return active; }

    std::vector<Posted> posted;
    bool active = false;
    /// What `status` answers.
    NotificationStatus answer = NotificationStatus::authorized;
    /// What `requestAuthorization` answers, and `status` from then on.
    NotificationStatus requestAnswer = NotificationStatus::authorized;
    int requests = 0;
};

/// A notifier over a fake centre, and what it posted.
class FakeNotifications {
public:
    std::shared_ptr<const Notifier> notifier() const { return notifier_; }
    const std::vector<FakeNotificationCentre::Posted>& posted() const { return centre_->posted; }
    void setApplicationActive(bool active) { centre_->active = active; }
    void setStatus(NotificationStatus status) { centre_->answer = status; }
    void setRequestAnswer(NotificationStatus status) { centre_->requestAnswer = status; }
    int requests() const { return centre_->requests; }

private:
    std::shared_ptr<FakeNotificationCentre> centre_ = std::make_shared<FakeNotificationCentre>();
    std::shared_ptr<const Notifier> notifier_ = std::make_shared<Notifier>(centre_);
};

} // namespace zoetra::test
