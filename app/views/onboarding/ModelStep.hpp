#pragma once

#include "app/views/onboarding/ConnectionStatus.hpp"
#include "app/views/onboarding/OnboardingConcerns.hpp"
#include "kit/core/agents/AgentModel.hpp"

#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace zoetra {

class Button;
class ModelPicker;
class Spinner;

/// Step 2 of the welcome flow: the model the chosen agent runs (none for the
/// custom agent) and a connection check that sends the agent one short message.
/// When the check fails for an agent that was found, "Sign in in a terminal"
/// opens the agent in a terminal. The check's outcome lives only here: it is
/// idle again whenever the agent's stored model choice changes. A running
/// check is never cancelled; the last one to end sets what is shown.
class ModelStep : public QWidget {
    Q_OBJECT
public:
    ModelStep(OnboardingConcerns concerns, std::string agentID, QWidget* parent = nullptr);

    const connectionStatus::State& check() const { return check_; }
    /// Starts one connection check; nothing when no agent kind has the id.
    void runCheck();

    ModelPicker* picker() const { return picker_; }
    Button& checkButton() const { return *checkButton_; }
    QLabel& statusText() const { return *statusText_; }
    QPushButton& signInButton() const { return *signIn_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void setCheck(connectionStatus::State state);
    void showCheck();
    void keepKeyboardOnCheck(bool enabled);
    void followModelChoice();
    std::string agentName() const;

    OnboardingConcerns concerns_;
    std::string agentID_;
    connectionStatus::State check_;
    AgentModelChoice lastChoice_;
    ModelPicker* picker_ = nullptr;
    QLabel* statusIcon_;
    Spinner* spinner_;
    QLabel* statusText_;
    QPushButton* signIn_;
    Button* checkButton_;
    /// While a check runs that took the keyboard from its button: whether the button showed its ring.
    std::optional<bool> keyboardRingWhileChecking_;
};

} // namespace zoetra
