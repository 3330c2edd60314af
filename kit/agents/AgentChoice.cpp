/*
 * Remembers which agent is selected, how the custom one is configured and which model each agent
 * uses, and makes agent harnesses from that. The constructor reads these settings from the store,
 * and the setters write them back before they signal a change. detect() has to finish before
 * selected() and what builds on it can return anything, because they search the options it found.
 * Model lists are loaded per agent afterwards and dropped when a detection makes them stale. The
 * coroutines check their guard after each await, before they touch shared state.
 */
#include "kit/agents/AgentChoice.hpp"

#include "kit/agents/ClaudeCodeHarness.hpp"
#include "kit/agents/CodexHarness.hpp"
#include "kit/agents/CustomHarness.hpp"
#include "kit/agents/OpenCodeHarness.hpp"
#include "kit/core/agents/JsonMembers.hpp"

#include <algorithm>

namespace zoetra {
namespace {

constexpr const char* selectedKey = "agent.selected";
constexpr const char* customKey = "agent.custom";
constexpr const char* modelsKey = "agent.models";

/// The agents on offer besides the custom one, in the order they are offered,
/// each made with a model choice.
struct BuiltInAgent {
    // Has to equal the id() of the harness that `make` returns: model choices are looked up by
    // this one, options by the harness's.
    const char* id;
    std::shared_ptr<AgentHarness> (*make)(AgentModelChoice choice, std::shared_ptr<ShellEnvironment> shell);
};
// The order also decides the default: selected() falls back to the first installed agent, so
// Claude Code wins over Codex when both are there.
const BuiltInAgent builtInAgents[] = {
    {"claude-code",
     [](AgentModelChoice choice, std::shared_ptr<ShellEnvironment> shell) -> std::shared_ptr<AgentHarness> {
         return std::make_shared<ClaudeCodeHarness>(std::move(choice), std::vector<std::string>{}, std::move(shell));
     }},
    {"codex",
     [](AgentModelChoice choice, std::shared_ptr<ShellEnvironment> shell) -> std::shared_ptr<AgentHarness> {
         return std::make_shared<CodexHarness>(std::move(choice), std::move(shell));
     }},
    {"opencode",
     [](AgentModelChoice choice, std::shared_ptr<ShellEnvironment> shell) -> std::shared_ptr<AgentHarness> {
         return std::make_shared<OpenCodeHarness>(std::move(choice), std::move(shell));
     }},
};

// Points into the static table, so the result stays valid; null for the custom agent and any other
// id outside the table.
const BuiltInAgent* builtInAgent(const std::string& id)
{
    const auto found = std::find_if(std::begin(builtInAgents), std::end(builtInAgents),
                                    [&](const BuiltInAgent& agent) { return agent.id == id; });
    return found == std::end(builtInAgents) ? nullptr : found;
}

// All or nothing: if one agent's entry cannot be read, the readable ones are dropped too and every
// agent starts from its default choice.
std::map<std::string, AgentModelChoice> decodeModelChoices(const std::optional<std::string>& data)
{
    if (!data)
        return {};
    const auto parsed = json_members::decodedObject(*data);
    if (!parsed)
        return {};
    std::map<std::string, AgentModelChoice> choices;
    for (const auto& [id, value] : parsed->asObject()) {
        auto choice = modelChoiceFromJSON(value);
        if (!choice)
            return {};
        choices[id] = *choice;
    }
    return choices;
}

bool contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// An empty catalogue makes harnesses() offer the built-in agents and the custom one.
AgentChoice::AgentChoice(SettingsStore& defaults, std::shared_ptr<ShellEnvironment> shell, QObject* parent)
    : AgentChoice(defaults, std::move(shell), Catalogue{}, parent)
{
}

AgentChoice::AgentChoice(SettingsStore& defaults, std::shared_ptr<ShellEnvironment> shell, Catalogue catalogue,
                         QObject* parent)
    : QObject(parent), defaults_(defaults), shell_(std::move(shell)), catalogue_(std::move(catalogue))
{
    selectedID_ = defaults_.string(selectedKey);
    const auto customData = defaults_.data(customKey);
    // Missing and unreadable settings both end in the default configuration.
    custom_ = (customData ? CustomAgentConfig::fromJSON(*customData) : std::nullopt).value_or(defaultCustom());
    modelChoices_ = decodeModelChoices(defaults_.data(modelsKey));
}

CustomAgentConfig AgentChoice::defaultCustom()
{
    return {"Custom agent", "", "", CustomAgentConfig::OutputFormat::text, true};
}

void AgentChoice::setSelectedID(std::optional<std::string> id)
{
    // Compared before the move below overwrites the old value. The setting is stored either way;
    // only the signal depends on a change.
    const bool changed = selectedID_ != id;
    selectedID_ = std::move(id);
    storeSetting(defaults_, selectedKey,
                 selectedID_ ? std::optional<SettingsValue>(*selectedID_) : std::nullopt);
    if (changed)
        emit selectedIDChanged();
}

void AgentChoice::setCustom(CustomAgentConfig config)
{
    const bool changed = custom_ != config;
    custom_ = std::move(config);
    storeSetting(defaults_, customKey, SettingsData{custom_.toJSON()});
    if (changed)
        emit customChanged();
}

void AgentChoice::setModelChoices(std::map<std::string, AgentModelChoice> choices)
{
    const bool changed = modelChoices_ != choices;
    modelChoices_ = std::move(choices);
    saveModelChoices();
    if (changed)
        emit modelChoicesChanged();
}

// Writes the whole map as one JSON object keyed by agent id, the form decodeModelChoices reads.
void AgentChoice::saveModelChoices()
{
    JSONValue::Object members;
    for (const auto& [id, choice] : modelChoices_)
        members.emplace(id, toJSON(choice));
    storeSetting(defaults_, modelsKey, SettingsData{JSONValue(std::move(members)).encoded()});
}

// Built-in and custom harnesses are made anew on each call from the current settings, so one
// obtained earlier does not follow later changes. A catalogue replaces the entire list, the custom
// agent included.
std::vector<std::shared_ptr<AgentHarness>> AgentChoice::harnesses() const
{
    if (catalogue_)
        return catalogue_(*this);
    std::vector<std::shared_ptr<AgentHarness>> offered;
    for (const BuiltInAgent& agent : builtInAgents)
        offered.push_back(agent.make(choice(agent.id), shell_));
    offered.push_back(std::make_shared<CustomHarness>(custom_, shell_));
    return offered;
}

std::shared_ptr<AgentHarness> AgentChoice::harness(const std::string& id) const
{
    for (auto& candidate : harnesses())
        if (candidate->id() == id)
            return candidate;
    return nullptr;
}

AgentModelChoice AgentChoice::choice(const std::string& harnessID) const
{
    auto found = modelChoices_.find(harnessID);
    return found == modelChoices_.end() ? AgentModelChoice{} : found->second;
}

// An explicit selection wins even when that agent is not installed. Without one, or when its id is
// not among the options, the first installed agent is taken; the custom agent is never picked this
// way.
std::optional<AgentChoice::Option> AgentChoice::selected() const
{
    if (selectedID_)
        for (const auto& option : options_)
            if (option.id() == *selectedID_)
                return option;
    for (const auto& option : options_)
        if (option.installation && option.id() != "custom")
            return option;
    return std::nullopt;
}

// Made anew instead of taken from the option, whose harness may still carry the model choice from
// detection time.
std::shared_ptr<AgentHarness> AgentChoice::selectedHarness() const
{
    const auto option = selected();
    return option ? harness(option->id()) : nullptr;
}

// The selected agent set up for small tasks: low effort where that is known to be accepted,
// otherwise the chosen effort. Claude Code with "opus" and "high", its models not yet loaded,
// becomes "sonnet" with "low"; Codex in the same state keeps its model and effort.
std::shared_ptr<AgentHarness> AgentChoice::quickHarness() const
{
    const auto option = selected();
    if (!option)
        return nullptr;
    const std::string id = option->id();
    const AgentModelChoice chosen = choice(id);
    const auto known = model(chosen.model, id);
    std::vector<std::string> efforts;
    if (known)
        efforts = known->efforts;
    else if (id == "claude-code" && chosen.model != "haiku")
        efforts = {"low"};
    const auto effort = contains(efforts, "low") ? std::optional<std::string>("low") : chosen.effort;

    // The custom agent has no entry in the table, so it is used as configured.
    const BuiltInAgent* agent = builtInAgent(id);
    if (!agent)
        return selectedHarness();
    // Claude Code's quick model is its lighter one.
    const std::optional<std::string> quickModel =
        id == "claude-code" ? std::optional<std::string>(chosen.model == "haiku" ? "haiku" : "sonnet") : chosen.model;
    return agent->make(AgentModelChoice{quickModel, effort}, shell_);
}

// Empty also when the agent's list is not loaded yet, so callers must not take it to mean that the
// model does not exist.
std::optional<AgentModel> AgentChoice::model(const std::optional<std::string>& modelID,
                                             const std::string& harnessID) const
{
    auto list = models_.find(harnessID);
    if (!modelID || list == models_.end())
        return std::nullopt;
    for (const auto& candidate : list->second)
        if (candidate.id == *modelID)
            return candidate;
    return std::nullopt;
}

// An effort is dropped only when the model is known not to offer it: "high" goes if the list says
// "low" and "medium", but stays while the list is not loaded.
void AgentChoice::setChoice(AgentModelChoice choice, const std::string& harnessID)
{
    if (choice.effort)
        if (const auto known = model(choice.model, harnessID); known && !contains(known->efforts, *choice.effort))
            choice.effort.reset();
    // choice() returns the default for an agent without an entry, so storing a default for the
    // first time needs the second test to count as a change.
    const bool changed = this->choice(harnessID) != choice || !modelChoices_.contains(harnessID);
    modelChoices_[harnessID] = choice;
    saveModelChoices();
    if (changed)
        emit modelChoicesChanged();
}

// Reads like "Sonnet · high", with the model's id in place of its name until the list is loaded.
// Without a chosen model the effort is not shown.
std::string AgentChoice::modelLabel(const std::string& harnessID) const
{
    const AgentModelChoice chosen = choice(harnessID);
    if (!chosen.model)
        return "Default model";
    const auto known = model(chosen.model, harnessID);
    std::string label = known ? known->name : *chosen.model;
    if (chosen.effort)
        label += " \xC2\xB7 " + *chosen.effort;
    return label;
}

QCoro::Task<void> AgentChoice::loadModels(std::string harnessID)
{
    if (models_.contains(harnessID) || loadingModels_.contains(harnessID))
        co_return;
    const auto option = std::find_if(options_.begin(), options_.end(),
                                     [&](const Option& candidate) { return candidate.id() == harnessID; });
    if (option == options_.end() || !option->installation)
        co_return;
    // Copied out because detect() may replace options_ during the await, which would leave
    // `option` dangling.
    const auto harness = option->harness;
    const AgentInstallation installation = *option->installation;
    const TaskGuard guard = modelLoads_[harnessID].start();
    // Set before the await, so that a second call for the same agent returns at once.
    loadingModels_.insert(harnessID);
    emit loadingModelsChanged();
    auto list = co_await harness->models(installation);
    guard.check();
    models_[harnessID] = std::move(list);
    loadingModels_.erase(harnessID);
    emit modelsChanged();
    emit loadingModelsChanged();
}

// For callers that can do without the list: it is not fetched when the harness says that listing
// competes with its turns.
QCoro::Task<void> AgentChoice::loadModelsInPassing(std::string harnessID)
{
    const auto option = std::find_if(options_.begin(), options_.end(),
                                     [&](const Option& candidate) { return candidate.id() == harnessID; });
    if (option != options_.end() && option->harness->modelListCompetesWithTurns())
        co_return;
    co_await loadModels(std::move(harnessID));
}

QCoro::Task<void> AgentChoice::detect()
{
    const TaskGuard guard = detection_.start();
    detecting_ = true;
    emit detectingChanged();
    // Collected apart and swapped in at the end, so readers see the previous options until every
    // agent has been asked.
    std::vector<Option> found;
    for (auto& harness : harnesses()) {
        auto installation = co_await harness->detect();
        guard.check();
        found.push_back({std::move(harness), std::move(installation)});
    }
    options_ = std::move(found);
    // The lists came from the previous installations. All state is settled before the first
    // signal, so listeners never see new options beside old models.
    models_.clear();
    detecting_ = false;
    emit optionsChanged();
    emit modelsChanged();
    emit detectingChanged();
}

// Asks one agent again, with a harness made from the current settings, and leaves the other
// options alone.
QCoro::Task<void> AgentChoice::detectAgain(std::string harnessID)
{
    const std::shared_ptr<AgentHarness> fresh = harness(harnessID);
    if (!fresh)
        co_return;
    const TaskGuard guard = agentDetections_[harnessID].start();
    std::optional<AgentInstallation> installation = co_await fresh->detect();
    guard.check();
    // Looked up only after the await, as options_ may have been replaced meanwhile; the result is
    // discarded if the agent is no longer listed.
    const auto option = std::find_if(options_.begin(), options_.end(),
                                     [&](const Option& candidate) { return candidate.id() == harnessID; });
    if (option == options_.end())
        co_return;
    // Compared before the option is overwritten. An unchanged installation keeps its loaded
    // models.
    const bool moved = option->installation != installation;
    *option = Option{fresh, std::move(installation)};
    emit optionsChanged();
    if (moved && models_.erase(harnessID) > 0)
        emit modelsChanged();
}

} // namespace zoetra
