#pragma once

#include <QTabWidget>

namespace zoetra {

class AgentSetupView;
class AppModel;
class PermissionsSettings;
class SettingsStore;

/// The settings window's content, in the light look: the "Agent" tab (the
/// agents, the custom agent and the model) and the "Permissions" tab (what the
/// agent may do without asking). It opens on its first tab.
class SettingsView : public QTabWidget {
    Q_OBJECT
public:
    /// The "Motion" tab keeps its choice in `settings`.
    SettingsView(AppModel& model, SettingsStore& settings, QWidget* parent = nullptr);

    AgentSetupView& agentPane() const { return *agent_; }
    PermissionsSettings& permissionsPane() const { return *permissions_; }

private:
    AgentSetupView* agent_;
    PermissionsSettings* permissions_;
};

} // namespace zoetra
