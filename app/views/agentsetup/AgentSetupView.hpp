#pragma once

#include "app/views/agentsetup/AgentSetupPlan.hpp"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zoetra {

class AgentAvailability;
class AgentChoice;
class AgentSetup;
class AgentSetupRow;
class CustomAgentForm;
class ModelPicker;
class Section;

/// The Agent tab of the settings: every agent detection found as a row
/// (clicking one that can run makes it the application's agent), the custom
/// agent's form with its one-message Test, or the Model section of the
/// current agent, and "Search Again". The pane keeps two things of its own:
/// the row it treats as chosen (the selected agent each time it is shown, then
/// the clicked row) and the last Test run, which a row click forgets. A Test
/// run is never cancelled; the last one to end sets what is shown.
class AgentSetupView : public QWidget {
    Q_OBJECT
public:
    static constexpr int paneWidth = 520;

    /// What the pane draws and calls.
    struct Concerns {
        AgentChoice& agents;
        /// The search again for installed agents.
        AgentAvailability& agentAvailability;
        /// The custom agent's open panel and its one-message Test.
        AgentSetup& agentSetup;
        /// The switch to a chosen agent, in the project open at the time.
        std::function<void(std::string harnessId)> useAgent;
    };

    explicit AgentSetupView(Concerns concerns, QWidget* parent = nullptr);

    std::optional<std::string> current() const;
    const std::optional<agentSetupPlan::TestResult>& testResult() const { return testResult_; }

    /// The row of a harness id; null while there is none.
    AgentSetupRow* row(const std::string& harnessID) const;
    bool looking() const;
    CustomAgentForm& customForm() const { return *form_; }
    /// The Model section's picker while it shows, else null.
    ModelPicker* modelPicker() const;
    QPushButton& searchAgainButton() const { return *searchAgain_; }

    void chooseRow(const std::string& harnessID);
    /// Runs the custom agent once with a copy of its set-up as it is now.
    void test();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void setTestResult(std::optional<agentSetupPlan::TestResult> result);

    Concerns concerns_;
    std::optional<std::string> choice_;
    std::optional<agentSetupPlan::TestResult> testResult_;
    QWidget* looking_;
    QVBoxLayout* rows_;
    std::map<std::string, AgentSetupRow*> rowsByID_;
    CustomAgentForm* form_;
    Section* modelSection_;
    ModelPicker* picker_ = nullptr;
    QPushButton* searchAgain_;
};

} // namespace zoetra
