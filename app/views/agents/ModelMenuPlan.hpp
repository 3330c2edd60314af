#pragma once

#include "kit/core/agents/AgentModel.hpp"

#include <optional>
#include <string>
#include <vector>

// What the chat composer's model menu shows for one agent, from plain values:
// whether it shows at all, its label and help text, the "Model" choices (flat
// or one submenu per provider) and the "Thinking" choices.
namespace zoetra::modelMenuPlan {

/// The selected agent and what AgentChoice holds for it.
struct Inputs {
    /// None when no agent is selected.
    std::optional<std::string> agentID;
    std::string agentName;
    AgentModelChoice stored;
    /// The agent's held model list; empty while none is loaded.
    std::vector<AgentModel> models;
    /// AgentChoice.modelLabel for the agent.
    std::string label;
};

/// One checkable entry; `value` none stands for "Default".
struct Choice {
    std::string title;
    std::optional<std::string> value;
    bool checked = false;
    friend bool operator==(const Choice&, const Choice&) = default;
};

/// A submenu of one provider's models.
struct ProviderMenu {
    std::string title;
    std::vector<Choice> models;
    friend bool operator==(const ProviderMenu&, const ProviderMenu&) = default;
};

struct Plan {
    bool visible = false;
    std::string label;
    std::string help;
    /// "Default", then the models when they name fewer than two providers.
    std::vector<Choice> models;
    /// One per provider, sorted by title, when the models name two or more.
    std::vector<ProviderMenu> providers;
    /// Empty when the stored model offers no efforts; else "Default" and one per effort.
    std::vector<Choice> efforts;
};

Plan plan(const Inputs& inputs);

/// The stored choice after picking a model: the effort stays.
AgentModelChoice pickingModel(const AgentModelChoice& stored, std::optional<std::string> model);
/// The stored choice after picking an effort: the model stays.
AgentModelChoice pickingEffort(const AgentModelChoice& stored, std::optional<std::string> effort);

/// An effort's name as offered: each word's first letter upper-case, the rest
/// lower-case; words are split at spaces and punctuation ("x-high" → "X-High").
std::string capitalized(const std::string& effort);

} // namespace zoetra::modelMenuPlan
