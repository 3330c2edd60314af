#pragma once

#include "kit/core/agents/SessionScope.hpp"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace zoetra {

/// Where the model's messages to the coding agent go: one agent turn per
/// message, in the scope it belongs to. Used on the main thread.
class Conversation {
public:
    virtual ~Conversation() = default;

    /// Takes a message the user wrote in the chat on screen.
    virtual void send(std::string message) = 0;
    /// Runs one agent turn in `scope`; the user's chat item shows `label` when
    /// there is one, else `text`. Returns whether the turn ran to its end.
    virtual QCoro::Task<bool> runTurn(SessionScope scope, std::string text, bool fromUser,
                                      std::optional<std::string> label) = 0;
};

} // namespace zoetra
