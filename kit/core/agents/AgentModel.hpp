#pragma once

#include "kit/core/json/JSONValue.hpp"

#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// One model an agent offers.
struct AgentModel {
    /// The identifier passed to the agent's program.
    std::string id;
    std::string name;
    std::optional<std::string> detail;
    /// The serving provider, for agents with several (OpenCode).
    std::optional<std::string> provider;
    /// The reasoning efforts the model accepts, in the order offered.
    std::vector<std::string> efforts;

    bool operator==(const AgentModel&) const = default;
};

/// The user's pick of model and reasoning effort for one agent; none means the
/// agent's own default.
struct AgentModelChoice {
    std::optional<std::string> model;
    std::optional<std::string> effort;

    bool operator==(const AgentModelChoice&) const = default;
};

/// {"model": ..., "effort": ...}, each member only when present.
JSONValue toJSON(const AgentModelChoice& choice);
/// Missing or null members are none; a member of another kind fails the read.
std::optional<AgentModelChoice> modelChoiceFromJSON(const JSONValue& value);

} // namespace zoetra
