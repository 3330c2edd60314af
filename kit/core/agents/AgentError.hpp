#pragma once

#include "kit/core/Error.hpp"

#include <string>

namespace zoetra {

/// Failures of the agent layer; `description()` is the user's text.
class AgentError : public Error {
public:
    enum class Kind { notInstalled, unsupported, turnInProgress };

    static AgentError notInstalled(const std::string& name) { return {Kind::notInstalled, name + " is not installed"}; }
    static AgentError unsupported(std::string text) { return {Kind::unsupported, std::move(text)}; }
    static AgentError turnInProgress()
    {
        return {Kind::turnInProgress, "The agent is still working on the previous message"};
    }

    Kind kind() const { return kind_; }

private:
    AgentError(Kind kind, std::string description) : Error(std::move(description)), kind_(kind) {}
    Kind kind_;
};

} // namespace zoetra
