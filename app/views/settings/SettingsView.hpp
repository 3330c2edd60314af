#pragma once

#include <QTabWidget>

namespace zoetra {

class AgentPermissions;
class AgentSetupView;
class PermissionsSettings;
class SettingsStore;

/// The settings window's content, in the light look: the "Agent" tab (the
/// agents, the custom agent and the model) and the "Permissions" tab (what the
/// agent may do without asking). It opens on its first tab; Escape closes it.
class SettingsView : public QTabWidget {
    Q_OBJECT
public:
    /// The "Agent" tab is `agentPane`, which the view takes over; the
    /// "Permissions" tab edits `permissions`; the "Motion" tab keeps its choice in `settings`.
    SettingsView(AgentSetupView* agentPane, AgentPermissions& permissions, SettingsStore& settings,
                 QWidget* parent = nullptr);

    AgentSetupView& agentPane() const { return *agent_; }

private:
    AgentSetupView* agent_;
    PermissionsSettings* permissions_;
};

} // namespace zoetra
