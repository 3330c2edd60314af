#pragma once

#include <QWidget>

class QLineEdit;

namespace zoetra {

class AgentChoice;
class AgentSetup;
class Button;

/// The two fields that describe any command-line agent on the agent step: its
/// program (typed, or chosen with "Choose…" in a panel starting in the user's
/// ~/.local/bin) and its arguments. Every edit goes straight into the agent
/// choice's custom set-up, which stores it; the fields follow changes made
/// elsewhere.
class CustomAgentFields : public QWidget {
    Q_OBJECT
public:
    static constexpr int fieldsWidth = 612;

    CustomAgentFields(AgentChoice& agents, AgentSetup& setup, QWidget* parent = nullptr);

    QLineEdit& executableField() const { return *executable_; }
    QLineEdit& argumentsField() const { return *arguments_; }
    Button& chooseButton() const { return *choose_; }

private:
    void showCustom();

    AgentChoice& agents_;
    AgentSetup& setup_;
    QLineEdit* executable_;
    QLineEdit* arguments_;
    Button* choose_;
};

} // namespace zoetra
