#pragma once

#include "kit/agents/AgentChoice.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// The decisions of the agent step's cards, from plain values: which cards can
// be chosen, what each card's status line says, and when the step offers to
// search again.
namespace zoetra::agentCardPlan {

/// The command that installs an agent that was not found; none for the
/// custom agent. Each is the agent's npm package, installed globally.
std::optional<std::string> installCommand(const std::string& harnessID);

/// "v" and the first word of the version text that starts with a numeric
/// character ("2.0.1 (stable)" → "v2.0.1"); none without such a word.
std::optional<std::string> shortVersion(const std::string& versionText);

/// A card can be chosen when its agent was found; the custom card always.
bool selectable(const std::string& harnessID, bool installed);

/// The card's title: "Any CLI agent" for the custom agent, else the agent's name.
std::string cardName(const std::string& harnessID, const std::string& harnessName);

/// "I've installed one — search again" shows while no agent other than the
/// custom one was found, unless the custom card is chosen.
bool showsSearchAgain(const std::vector<AgentChoice::Option>& options, const std::optional<std::string>& chosenID);

/// The status line under a card's title.
namespace status {
/// The custom command, or "Describe any command-line agent" while it is empty.
struct CustomCommand {
    std::string text;
    friend bool operator==(const CustomCommand&, const CustomCommand&) = default;
};
/// "Detected", then " · " and the short version when there is one.
struct Detected {
    std::string text;
    friend bool operator==(const Detected&, const Detected&) = default;
};
/// The install command with its Copy button.
struct Install {
    std::string command;
    friend bool operator==(const Install&, const Install&) = default;
};
} // namespace status
using Status = std::variant<std::monostate, status::CustomCommand, status::Detected, status::Install>;

Status statusLine(const AgentChoice::Option& option, const CustomAgentConfig& custom);

} // namespace zoetra::agentCardPlan
