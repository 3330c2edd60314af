#pragma once

#include "app/views/agents/ModelMenuPlan.hpp"

#include <QToolButton>

class QMenu;

namespace zoetra {
class AgentChoice;

/// The chat composer's small pop-up menu of the selected agent's model and
/// reasoning effort. It shows AgentChoice's stored choice, writes it only
/// through AgentChoice::setChoice, follows every change of AgentChoice, and
/// loads the agent's model list whenever it comes on screen or the agent
/// changes, or, for an agent whose listing would compete with its turns (a
/// quick first message would wait for it), when the menu opens. Hidden
/// (taking no room) with no agent or the custom one.
class ModelMenu : public QToolButton {
    Q_OBJECT
public:
    explicit ModelMenu(AgentChoice& agents, QWidget* parent = nullptr);

    const modelMenuPlan::Plan& plan() const { return plan_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    /// "Agent Settings…" was chosen: the settings window should open.
    void settingsRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    modelMenuPlan::Inputs inputs() const;
    void refresh();
    void rebuildMenu();
    void addChoices(QMenu& menu, const std::vector<modelMenuPlan::Choice>& choices, bool efforts);
    void choose(const std::optional<std::string>& value, bool effort);
    void loadSelectedModels();

    AgentChoice& agents_;
    modelMenuPlan::Plan plan_;
    QMenu* menu_;
};

} // namespace zoetra
