#pragma once

#include "app/conversation/ProgramTurns.hpp"
#include "kit/support/Completion.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zoetra::test {

/// The program's turns of a concern under test, ended by the test: what each
/// turn was asked, in the order the turns started, and how often the concern
/// interrupted them all. A turn runs until the test finishes it; no scope
/// refuses a turn.
class ScriptedProgramTurns {
public:
    struct Turn {
        std::string scopeKey;
        std::string message;
        std::string label;
        Completion<bool> end;
    };

    explicit ScriptedProgramTurns(std::shared_ptr<VirtualTimerSource> timers) : timers_(std::move(timers)) {}

    /// The turns to hand to the concern.
    ProgramTurns turns()
    {
        return {
            .run =
                [this](SessionScope scope, std::string message, std::string label) {
                    started.push_back({scope.key(), std::move(message), std::move(label), {}});
                    return waitFor(started.back().end);
                },
            .interruptAll = [this] { ++interrupts; },
        };
    }

    /// Ends the scope's running turn, run to its end or not, and runs what that wakes.
    void finish(const std::string& scopeKey, bool ranToEnd = true)
    {
        for (Turn& turn : started)
            if (turn.scopeKey == scopeKey && !turn.end.isDone()) {
                turn.end.resolve(ranToEnd);
                break;
            }
        timers_->advance(std::chrono::milliseconds(0));
    }

    /// The messages the scope's turns were sent, in order.
    std::vector<std::string> sent(const std::string& scopeKey) const
    {
        std::vector<std::string> messages;
        for (const Turn& turn : started)
            if (turn.scopeKey == scopeKey)
                messages.push_back(turn.message);
        return messages;
    }

    /// The labels the scope's turns are shown under in its chat, in order.
    std::vector<std::string> labels(const std::string& scopeKey) const
    {
        std::vector<std::string> shown;
        for (const Turn& turn : started)
            if (turn.scopeKey == scopeKey)
                shown.push_back(turn.label);
        return shown;
    }

    /// The scope keys of the turns not finished yet.
    std::set<std::string> running() const
    {
        std::set<std::string> keys;
        for (const Turn& turn : started)
            if (!turn.end.isDone())
                keys.insert(turn.scopeKey);
        return keys;
    }

    std::vector<Turn> started;
    int interrupts = 0;

private:
    static QCoro::Task<bool> waitFor(Completion<bool> end)
    {
        const bool ranToEnd = co_await end;
        co_return ranToEnd;
    }

    std::shared_ptr<VirtualTimerSource> timers_;
};

} // namespace zoetra::test
