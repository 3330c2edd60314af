#pragma once

#include "kit/core/agents/AgentModel.hpp"

namespace zoetra {

/// The settings an agent session was started with: a session is reused only
/// while they stay the same.
struct SessionConfig {
    int permissions = 0;     ///< the permission settings' revision
    AgentModelChoice model;  ///< the selected agent's model and effort

    friend bool operator==(const SessionConfig&, const SessionConfig&) = default;
};

} // namespace zoetra
