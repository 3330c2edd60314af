#pragma once

#include "app/model/Conversation.hpp"

#include <memory>
#include <vector>

namespace zoetra::test {

/// Records the messages and turns the model hands to the agent; every turn
/// ends at once with `turnResult`.
class FakeConversation : public Conversation {
public:
    struct Turn {
        SessionScope scope;
        std::string text;
        bool fromUser = false;
        std::optional<std::string> label;
    };
    struct Record {
        std::vector<std::string> sent;
        std::vector<Turn> turns;
        bool turnResult = true;
    };

    explicit FakeConversation(std::shared_ptr<Record> record) : record_(std::move(record)) {}

    void send(std::string message) override { record_->sent.push_back(std::move(message)); }
    QCoro::Task<bool> runTurn(SessionScope scope, std::string text, bool fromUser,
                              std::optional<std::string> label) override
    {
        record_->turns.push_back({scope, text, fromUser, label});
        co_return record_->turnResult;
    }

private:
    std::shared_ptr<Record> record_;
};

} // namespace zoetra::test
