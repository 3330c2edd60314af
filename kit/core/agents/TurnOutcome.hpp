#pragma once

#include "kit/core/agents/AgentEvent.hpp"

#include <string_view>

namespace zoetra {

/// How an agent's turn process ended.
struct ProcessEnd {
    /// The exit status, or the signal number when a signal ended the process.
    int status = 0;
    bool signalled = false;
};

/// The event a session adds when the agent's own output did not complete the
/// turn: a completion for a clean exit; otherwise "Stopped" for a process ended
/// by a signal, else the last 600 characters of the trimmed standard error, else
/// "Agent exited with status N".
AgentEvent closingEvent(ProcessEnd end, std::string_view standardError);

} // namespace zoetra
