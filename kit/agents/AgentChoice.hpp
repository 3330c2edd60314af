#pragma once

#include "kit/agents/AgentHarness.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/core/agents/CustomAgentConfig.hpp"
#include "kit/support/SettingsStore.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zoetra {

/// Which coding agents are installed, which one the user chose, the model and
/// effort chosen per agent, and the custom agent's set-up; the choices persist
/// in the settings ("agent.selected", "agent.custom", "agent.models").
/// Confined to the main thread; every field has a change signal.
class AgentChoice : public QObject {
    Q_OBJECT

public:
    /// One agent of the last detection, installed or not.
    struct Option {
        std::shared_ptr<const AgentHarness> harness;
        std::optional<AgentInstallation> installation;
        std::string id() const { return harness->id(); }
    };

    /// Makes the agents on offer, each set up with the choice's current
    /// settings (model choices, custom set-up).
    using Catalogue = std::function<std::vector<std::shared_ptr<AgentHarness>>(const AgentChoice& choice)>;

    /// Offers Claude Code, Codex, OpenCode and the custom agent.
    explicit AgentChoice(SettingsStore& defaults, std::shared_ptr<ShellEnvironment> shell,
                         QObject* parent = nullptr);
    /// Offers the agents `catalogue` makes instead (stand-ins, in tests).
    AgentChoice(SettingsStore& defaults, std::shared_ptr<ShellEnvironment> shell, Catalogue catalogue,
                QObject* parent = nullptr);

    const std::vector<Option>& options() const { return options_; }
    bool detecting() const { return detecting_; }
    /// Model lists loaded so far; an entry, even an empty list, counts as loaded.
    const std::map<std::string, std::vector<AgentModel>>& models() const { return models_; }
    const std::set<std::string>& loadingModels() const { return loadingModels_; }

    const std::optional<std::string>& selectedID() const { return selectedID_; }
    void setSelectedID(std::optional<std::string> id);
    const CustomAgentConfig& custom() const { return custom_; }
    void setCustom(CustomAgentConfig config);
    const std::map<std::string, AgentModelChoice>& modelChoices() const { return modelChoices_; }
    void setModelChoices(std::map<std::string, AgentModelChoice> choices);

    /// The default custom set-up.
    static CustomAgentConfig defaultCustom();

    /// Claude Code, Codex, OpenCode and the custom agent (or the catalogue's
    /// agents), built afresh with the current choices.
    std::vector<std::shared_ptr<AgentHarness>> harnesses() const;
    /// The stored choice for an agent, or the agent's defaults.
    AgentModelChoice choice(const std::string& harnessID) const;
    /// The chosen agent's option; without a choice (or one naming no agent) the
    /// first installed agent other than the custom one.
    std::optional<Option> selected() const;
    std::shared_ptr<AgentHarness> selectedHarness() const;
    /// The selected agent set up for a quick job: a lighter model and low effort.
    std::shared_ptr<AgentHarness> quickHarness() const;
    /// The model `modelID` in the loaded list of `harnessID`.
    std::optional<AgentModel> model(const std::optional<std::string>& modelID, const std::string& harnessID) const;
    /// Stores a choice, dropping an effort the loaded model does not offer.
    void setChoice(AgentModelChoice choice, const std::string& harnessID);
    /// "Default model", or the model's name (or id), then " · " and the effort.
    std::string modelLabel(const std::string& harnessID) const;

    /// Loads an installed agent's model list once. Ends with `TaskCancelled`,
    /// touching nothing, when the choice is destroyed while the list loads.
    QCoro::Task<void> loadModels(std::string harnessID);
    /// For a view that only names the chosen model: loads the list as
    /// `loadModels` does, unless loading it would compete with the agent's
    /// turns (`AgentHarness::modelListCompetesWithTurns`); that list waits
    /// until someone asks to see it.
    QCoro::Task<void> loadModelsInPassing(std::string harnessID);
    /// Detects all four agents, one after another. Ends with `TaskCancelled`
    /// when a later detection replaces it or the choice is destroyed.
    QCoro::Task<void> detect();
    /// Detects the one agent `harnessID` anew, with the current settings, and
    /// replaces its option, dropping its loaded models when it moved: a custom
    /// agent set up since the last detection, or an agent installed since.
    /// Nothing for an agent that no detection has listed yet. Ends with
    /// `TaskCancelled` when a later detection of that agent replaces it or the
    /// choice is destroyed.
    QCoro::Task<void> detectAgain(std::string harnessID);

signals:
    void optionsChanged();
    void detectingChanged();
    void modelsChanged();
    void loadingModelsChanged();
    void selectedIDChanged();
    void customChanged();
    void modelChoicesChanged();

private:
    void saveModelChoices();
    std::shared_ptr<AgentHarness> harness(const std::string& id) const;

    SettingsStore& defaults_;
    std::shared_ptr<ShellEnvironment> shell_;
    Catalogue catalogue_;
    std::vector<Option> options_;
    bool detecting_ = false;
    std::map<std::string, std::vector<AgentModel>> models_;
    std::set<std::string> loadingModels_;
    std::optional<std::string> selectedID_;
    CustomAgentConfig custom_;
    std::map<std::string, AgentModelChoice> modelChoices_;
    TaskSlot detection_;
    /// One per agent: detections of single agents.
    std::map<std::string, TaskSlot> agentDetections_;
    /// One per agent: loads of different agents run side by side.
    std::map<std::string, TaskSlot> modelLoads_;
};

} // namespace zoetra
