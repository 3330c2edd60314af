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

    /// What the chat says of an output line left out as too long (see `OutputLineBuffer`).
    static std::string lineTooLong(std::size_t maxLineBytes)
    {
        return "The agent wrote a line longer than " + std::to_string(maxLineBytes >> 20) + " MB; it was left out";
    }

    Kind kind() const { return kind_; }

private:
    AgentError(Kind kind, std::string description) : Error(std::move(description)), kind_(kind) {}
    Kind kind_;
};

} // namespace zoetra
