#pragma once

#include "kit/agents/AgentEventStream.hpp"
#include "kit/core/agents/AgentMessage.hpp"

#include <memory>
#include <optional>
#include <string>

namespace zoetra {

/// One conversation with one agent in one project folder. Held by shared
/// reference; every operation may be called from any thread.
class AgentSession {
public:
    virtual ~AgentSession() = default;

    /// The agent's own id of the conversation as known now.
    virtual std::optional<std::string> sessionID() const = 0;

    /// Runs one turn. The stream is returned at once and ends when the turn is
    /// over; it ends with `AgentError::turnInProgress` while another turn runs,
    /// or with the launch error when the agent's program cannot be started.
    virtual std::unique_ptr<AgentEventStream> send(AgentMessage message) = 0;

    /// Asks the running turn to stop; nothing when no turn runs.
    virtual void interrupt() = 0;

    /// Ends the running turn's program and everything it started, whether or
    /// not it listens to an interrupt; nothing when no turn runs. The turn's
    /// stream then ends as for an interrupted turn. By default an interrupt.
    virtual void terminate() { interrupt(); }
};

} // namespace zoetra
