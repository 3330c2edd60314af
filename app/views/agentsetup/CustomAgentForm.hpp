#pragma once

#include "app/views/agentsetup/AgentSetupPlan.hpp"
#include "app/views/kit/Card.hpp"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zoetra {

class AgentChoice;
class AgentSetup;
class Spinner;

/// The custom command-line agent in the agent settings: its name, program
/// (typed, or chosen in a panel), arguments, whether the prompt goes on
/// standard input, and the format of its output. Every keystroke and click
/// goes straight into the agent choice's custom set-up, which stores it; the
/// fields follow changes made elsewhere. Below them "Test" and what the last
/// Test run came to, which the pane owns. The form sits on a faint card.
class CustomAgentForm : public Card {
    Q_OBJECT
public:
    /// The title of the prompt-on-standard-input check box.
    static QString promptTitleText();
    /// The Output entries, in the order of the formats.
    static QStringList outputTitles();

    CustomAgentForm(AgentChoice& agents, AgentSetup& setup, QWidget* parent = nullptr);

    /// Shows a run's state; none shows the note about where the agent runs.
    void showTestResult(const std::optional<agentSetupPlan::TestResult>& result);

    QLineEdit& nameField() const { return *name_; }
    QLineEdit& executableField() const { return *executable_; }
    QLineEdit& argumentsField() const { return *arguments_; }
    QCheckBox& promptOnStdinBox() const { return *promptOnStdin_; }
    QComboBox& outputPicker() const { return *output_; }
    QPushButton& chooseButton() const { return *choose_; }
    QPushButton& testButton() const { return *test_; }
    /// The note, the reply or the failure, as shown.
    QString resultText() const;
    bool resultRunning() const;

signals:
    void testRequested();

private:
    void showCustom();
    void editCustom(const std::function<void(CustomAgentConfig&)>& edit);

    AgentChoice& agents_;
    AgentSetup& setup_;
    QLineEdit* name_;
    QLineEdit* executable_;
    QPushButton* choose_;
    QLineEdit* arguments_;
    QCheckBox* promptOnStdin_;
    QComboBox* output_;
    QPushButton* test_;
    Spinner* spinner_;
    QLabel* resultIcon_;
    QLabel* result_;
    std::optional<agentSetupPlan::TestResult> testResult_;
};

} // namespace zoetra
