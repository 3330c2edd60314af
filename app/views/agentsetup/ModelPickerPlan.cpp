/*
 * Works out what the picker shows from plain values, without widgets or stored state. A list
 * passes through filtered and then groups, and both keep the order of the models within it. The
 * effort functions belong together: effortSegments makes the entries, and selectedSegment finds
 * the one for a stored effort among them.
 */
#include "app/views/agentsetup/ModelPickerPlan.hpp"

#include "app/views/agents/ModelMenuPlan.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/TextCase.hpp"

#include <algorithm>

namespace zoetra::modelPickerPlan {
namespace {

std::string trimmedOfSpacesAndTabs(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // Inner spaces stay. For a tab, a space, "big one" and a space, the first kept position is 2
    // and the last is 8, so 8 - 2 + 1 = 7 characters are taken.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The query must already be in lower case, since only the text is lowered here; filtered does this
// once for the whole list.
bool containsQuery(const std::string& text, const std::string& query)
{
    return textcase::lowercased(text).find(query) != std::string::npos;
}

} // namespace

std::vector<AgentModel> filtered(const std::vector<AgentModel>& models, const std::string& search)
{
    const std::string query = textcase::lowercased(trimmedOfSpacesAndTabs(search));
    // Also covers a search of nothing but spaces and tabs, which is empty once trimmed.
    if (query.empty())
        return models;
    std::vector<AgentModel> kept;
    std::copy_if(models.begin(), models.end(), std::back_inserter(kept), [&](const AgentModel& model) {
        return containsQuery(model.id, query) || containsQuery(model.name, query);
    });
    return kept;
}

std::vector<Group> groups(const std::vector<AgentModel>& models)
{
    std::vector<Group> result;
    for (const AgentModel& model : models) {
        // Two empty providers compare equal, so the models without a provider share one group.
        // Providers a, b, a give two groups, the first with two models.
        auto group = std::find_if(result.begin(), result.end(),
                                  [&](const Group& candidate) { return candidate.provider == model.provider; });
        if (group == result.end())
            group = result.insert(result.end(), Group{model.provider, {}});
        group->models.push_back(model);
    }
    return result;
}

bool showsSearch(std::size_t modelCount) { return modelCount >= searchFieldFrom; }

std::string searchPlaceholder(std::size_t modelCount)
{
    return "Search " + numbers::counted(static_cast<long long>(modelCount), "model", "models");
}

std::string agentName(const std::vector<AgentChoice::Option>& options, const std::string& agentID)
{
    for (const auto& option : options)
        if (option.id() == agentID)
            return option.harness->name();
    return "The agent";
}

std::string defaultTitle(const std::string& agentName) { return agentName + "'s default"; }

std::string defaultDetail(const std::string& agentName) { return "Whatever you've set in " + agentName + " itself"; }

std::vector<Segment> effortSegments(const std::vector<std::string>& efforts)
{
    // Returns before "Default" is added, so a model without efforts gets no lone segment; the
    // picker hides its row on an empty result.
    if (efforts.empty())
        return {};
    std::vector<Segment> segments{{"Default", std::nullopt}};
    for (const std::string& effort : efforts)
        segments.push_back({modelMenuPlan::capitalized(effort), effort});
    return segments;
}

std::optional<std::size_t> selectedSegment(const std::vector<Segment>& segments, const std::optional<std::string>& stored)
{
    for (std::size_t index = 0; index < segments.size(); ++index)
        if (segments[index].effort == stored)
            return index;
    return std::nullopt;
}

} // namespace zoetra::modelPickerPlan
