#pragma once

#include "app/views/onboarding/OnboardingConcerns.hpp"
#include "app/views/onboarding/OnboardingSteps.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"

#include <QCoro/QCoroTask>

#include <QAbstractAnimation>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QPushButton;
class QShortcut;

namespace zoetra {

class AgentStep;
class Button;
class BrandBackdrop;

/// The whole content of the welcome window, 880 × 620 on the dark backdrop:
/// the brand in the top bar, one step at a time (welcome, agent, model,
/// permissions, ready), and a footer with Back (Ctrl+Left), the progress
/// marks and Continue (Return), which the agent step holds back until an
/// agent that can run is chosen. When first shown it launches the model and,
/// once detection has ended, pre-selects the detected agent unless the user
/// chose one already. Leaving the agent step applies the chosen agent;
/// finishing stores the onboarding as completed and hands over to the main
/// window, with the new-video sheet 0.7 s later when asked.
class OnboardingFlow : public QWidget {
    Q_OBJECT
public:
    using Step = OnboardingSteps::Step;
    static constexpr QSize contentSize{880, 620};
    /// How often the start task looks whether detection has ended.
    static constexpr std::chrono::milliseconds detectionLook{80};

    /// What finishing does to the application's windows.
    struct Windows {
        std::function<void()> openMain;
        std::function<void()> closeWelcome;
    };

    /// The application's launch work, which the flow starts when first shown.
    using Launch = std::function<void()>;

    /// `timers` pace the looks at the detection.
    OnboardingFlow(OnboardingConcerns concerns, Launch launch, std::shared_ptr<TimerSource> timers, Windows windows,
                   QWidget* parent = nullptr);

    const OnboardingSteps& steps() const { return steps_; }
    /// The step view on screen.
    QWidget* stepView() const { return stepView_; }
    /// The agent step while it is on screen, else null.
    AgentStep* agentStep() const;
    QPushButton& backButton() const { return *back_; }
    Button& continueButton() const { return *continue_; }
    QWidget& brandRow() const { return *brand_; }
    /// True while one step slides out and the next in.
    bool changingStep() const { return stepChange_ && stepChange_->state() == QAbstractAnimation::Running; }

    void go(Step target);
    void finish(bool newVideo);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    /// Tab goes through the step in reading order: each agent card, then its Copy.
    bool focusNextPrevChild(bool next) override;

private:
    class ProgressMarks;
    QCoro::Task<void> preselectAfterDetection(TaskGuard guard);
    QWidget* makeStepView();
    void showStep();
    void focusStep();
    void showButtons();
    void takeAgentFromStep();

    OnboardingConcerns concerns_;
    Launch launch_;
    std::shared_ptr<TimerSource> timers_;
    Windows windows_;
    OnboardingSteps steps_;
    BrandBackdrop* backdrop_;
    QWidget* brand_;
    QWidget* stepArea_;
    QWidget* stepView_ = nullptr;
    QPointer<QAbstractAnimation> stepChange_;
    QPushButton* back_;
    Button* continue_;
    ProgressMarks* marks_;
    QList<QShortcut*> continueKeys_;
    QShortcut* backKey_;
    bool started_ = false;
    TaskSlot start_;
};

} // namespace zoetra
