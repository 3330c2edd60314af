#pragma once

#include "kit/agents/AgentChoice.hpp"
#include "kit/core/agents/AgentModel.hpp"

#include <optional>
#include <string>
#include <vector>

// What the model picker shows of one agent's model list, from plain values:
// the search, the provider groups, the "Default" row and the "Thinking" segments.
namespace zoetra::modelPickerPlan {

/// From this many models on the picker offers a search field.
inline constexpr std::size_t searchFieldFrom = 13;

/// The models whose id, or else name, contains the search in any letter case;
/// spaces and tabs around the search are ignored, and an empty one keeps all.
std::vector<AgentModel> filtered(const std::vector<AgentModel>& models, const std::string& search);

/// The models of one provider (none: the models without a provider).
struct Group {
    std::optional<std::string> provider;
    std::vector<AgentModel> models;
    friend bool operator==(const Group&, const Group&) = default;
};
/// The models grouped by provider, the groups in the order their providers
/// first appear, each keeping list order.
std::vector<Group> groups(const std::vector<AgentModel>& models);

bool showsSearch(std::size_t modelCount);
/// "Search 42 models".
std::string searchPlaceholder(std::size_t modelCount);

/// The name of the first option with `agentID`, else "The agent".
std::string agentName(const std::vector<AgentChoice::Option>& options, const std::string& agentID);
/// "<name>'s default".
std::string defaultTitle(const std::string& agentName);
/// "Whatever you've set in <name> itself".
std::string defaultDetail(const std::string& agentName);

/// The "Thinking" segments: none without efforts; else "Default" (no effort)
/// and each effort capitalised, standing for the effort as listed.
struct Segment {
    std::string title;
    std::optional<std::string> effort;
    friend bool operator==(const Segment&, const Segment&) = default;
};
std::vector<Segment> effortSegments(const std::vector<std::string>& efforts);
/// The segment standing for `stored`; none when no segment does.
std::optional<std::size_t> selectedSegment(const std::vector<Segment>& segments, const std::optional<std::string>& stored);

} // namespace zoetra::modelPickerPlan
