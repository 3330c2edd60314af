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
/// "Agent exited with status N". When the agent's output always ends with its
/// own completion (`completionExpected`), a clean exit without one means the
/// output was cut short, which is reported as a failure.
AgentEvent closingEvent(ProcessEnd end, std::string_view standardError, bool completionExpected = false);

/// The failure of a turn a signal ended, or that the user stopped.
inline constexpr const char* stoppedMessage = "Stopped";

/// The text of that failure.
inline constexpr const char* unfinishedTurnMessage = "The agent stopped before finishing its reply.";

} // namespace zoetra
