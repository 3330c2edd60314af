#pragma once

#include "tests/testing/ModelRig.hpp"

#include <chrono>
#include <string>
#include <vector>

namespace zoetra::test {

/// The agent's side of the turns that a `ModelRig`'s model runs with the fake
/// agents, by scope key: what each scope was sent, and the end of its turn.
class ScriptedTurns {
public:
    explicit ScriptedTurns(ModelRig& rig) : rig_(rig) {}

    /// The latest session started for the scope; null when none was.
    FakeAgentSession* session(const std::string& scopeKey) const
    {
        for (auto start = rig_.agents.starts.rbegin(); start != rig_.agents.starts.rend(); ++start)
            if (start->scopeKey == scopeKey)
                return start->session.get();
        return nullptr;
    }

    /// The texts the scope's sessions were sent, in order.
    std::vector<std::string> sent(const std::string& scopeKey) const
    {
        std::vector<std::string> texts;
        for (const FakeAgents::Start& start : rig_.agents.starts)
            if (start.scopeKey == scopeKey)
                for (const AgentMessage& message : start.session->messages)
                    texts.push_back(message.text);
        return texts;
    }

    /// Lets the agent of the scope's latest turn say `events`, ends its stream
    /// and runs what that wakes.
    void finish(const std::string& scopeKey, const std::vector<AgentEvent>& events = {})
    {
        AgentEventChannel& channel = *session(scopeKey)->turns.back();
        for (const AgentEvent& event : events)
            channel.push(event);
        channel.finish();
        rig_.advance(std::chrono::milliseconds(0));
    }

private:
    ModelRig& rig_;
};

} // namespace zoetra::test
