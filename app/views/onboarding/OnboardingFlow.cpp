/*
 * Builds the fixed-size content of the welcome window and drives it from steps_, which records the
 * current step and the chosen agent. Clicks, shortcuts and the welcome step's signal end in go(),
 * which moves that record, applies an agent when one is handed out, and has showStep() build a new
 * view. showButtons() recomputes the footer when the step, the chosen agent or the agent options
 * change. The first show event starts a task that runs the launch work and waits for detection
 * before pre-selecting. finish() applies the agent, stores completion and swaps the windows.
 */
#include "app/views/onboarding/OnboardingFlow.hpp"

#include "app/conversation/AgentTurns.hpp"
#include "app/model/AgentAvailability.hpp"
#include "app/model/Onboarding.hpp"
#include "kit/agents/AgentChoice.hpp"
#include "app/views/kit/AccessibleRole.hpp"
#include "app/views/kit/BrandBackdrop.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/BrandMark.hpp"
#include "app/views/kit/ReadingOrder.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/FocusedButton.hpp"
#include "app/views/kit/Wordmark.hpp"
#include "app/views/onboarding/AgentStep.hpp"
#include "app/views/onboarding/DarkScheme.hpp"
#include "app/views/onboarding/ModelStep.hpp"
#include "app/views/onboarding/PermissionsStep.hpp"
#include "app/views/onboarding/ReadyStep.hpp"
#include "app/views/onboarding/StepTransition.hpp"
#include "app/views/onboarding/WelcomeStep.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace zoetra {
namespace {

constexpr int topBarHeight = 52;
constexpr int footerHeight = 76;

/// The eight lime squares of the backdrop: four near each side.
std::vector<QPointF> onboardingBackdropSquares()
{
    return {{0.07, 0.16}, {0.11, 0.46}, {0.04, 0.66}, {0.14, 0.82},
            {0.9, 0.2},   {0.95, 0.4},  {0.86, 0.6},  {0.93, 0.78}};
}

QWidget* makeBrandRow()
{
    // Has no parent yet; adding the row to the top bar's layout in the constructor gives it an
    // owner.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new BrandMark(18));
    layout->addWidget(new Wordmark(14));
    return row;
}

Button* makeBackButton()
{
    auto* back = new Button(Button::Kind::plain, QStringLiteral("Back"));
    back->setFont(brand::systemFont(13, QFont::Medium));
    back->setSymbol(QStringLiteral("chevron.left"));
    return back;
}

} // namespace

/// The three capsules in the middle of the footer, one per counted step.
class OnboardingFlow::ProgressMarks : public QWidget {
public:
    explicit ProgressMarks(const OnboardingSteps& steps) : steps_(steps)
    {
        // One current mark of 28, two others of 14 and two gaps of 6 make 68, whichever mark is
        // current. With the middle one current they start at 0, 20 and 54.
        setFixedSize(28 + 2 * 14 + 2 * 6, 4);
        // The marks share a grid cell with the buttons and lie above them, so the mouse has to
        // pass through.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!steps_.showsMarks())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        double x = 0;
        for (int index = 0; index < OnboardingSteps::countedSteps; ++index) {
            const auto mark = steps_.mark(index);
            painter.setBrush(mark.lit ? brand::lime() : brand::withOpacity(Qt::white, 0.14));
            painter.drawRoundedRect(QRectF(x, 0, mark.width, 4), 2, 2);
            x += mark.width + 6;
        }
    }

private:
    // A reference to the flow's own steps, so a repaint reads the current step. Nothing here
    // notices a move: the flow has to call update().
    const OnboardingSteps& steps_;
};

// Members are initialised in the order the class declares them, so steps_ exists before marks_
// takes its reference. Widgets made here without a parent get one when they join a layout below;
// the backdrop joins none and is sized in resizeEvent().
OnboardingFlow::OnboardingFlow(OnboardingConcerns concerns, Launch launch, std::shared_ptr<TimerSource> timers,
                               Windows windows, QWidget* parent)
    : QWidget(parent), concerns_(concerns), launch_(std::move(launch)), timers_(std::move(timers)),
      windows_(std::move(windows)),
      backdrop_(new BrandBackdrop(onboardingBackdropSquares(), secondsSinceReferenceDate, this)),
      brand_(makeBrandRow()), stepArea_(new QWidget), back_(makeBackButton()),
      continue_(new Button(Button::Kind::brand, QStringLiteral("Continue"), Button::Size::large)),
      marks_(new ProgressMarks(steps_)), backKey_(new QShortcut(QKeySequence(QStringLiteral("Ctrl+Left")), this))
{
    setFixedSize(contentSize);
    // Screen readers take the window for a frame, named by its title, not a filler.
    accessibleRole::set(*this, QAccessible::Window);
    applyDarkScheme(*this);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* topBar = new QWidget;
    topBar->setFixedHeight(topBarHeight);
    auto* topLayout = new QHBoxLayout(topBar);
    topLayout->addWidget(brand_, 0, Qt::AlignCenter);
    column->addWidget(topBar);

    auto* stepLayout = new QVBoxLayout(stepArea_);
    stepLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(stepArea_, 1);

    auto* footer = new QWidget;
    footer->setFixedHeight(footerHeight);
    auto* footerLayout = new QGridLayout(footer);
    footerLayout->setContentsMargins(32, 0, 32, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addStretch();
    continue_->setTrailingSymbol(QStringLiteral("arrow.right"));
    buttons->addWidget(continue_);
    footerLayout->addLayout(buttons, 0, 0, Qt::AlignVCenter);
    // The same cell as the buttons, so the marks stay centred in the footer however wide Back and
    // Continue are.
    footerLayout->addWidget(marks_, 0, 0, Qt::AlignCenter);
    column->addWidget(footer);

    backKey_->setContext(Qt::WindowShortcut);
    // This shortcut stays enabled on all steps, unlike the Return keys, so the handler checks for
    // itself. Without the check, Ctrl+Left on the ready step would go back to permissions.
    connect(backKey_, &QShortcut::activated, this, [this] {
        if (steps_.showsNavigation())
            go(steps_.previous());
    });
    // Qt gives the main Return key and the keypad's Enter separate codes, so each needs its own
    // shortcut.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // Return presses the button the keyboard is on ("Check connection"), else Continue.
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (!focusedButton::click(*this))
                continue_->click();
        });
        continueKeys_.append(shortcut);
    }
    connect(back_, &QAbstractButton::clicked, this, [this] { go(steps_.previous()); });
    connect(continue_, &QAbstractButton::clicked, this, [this] { go(steps_.next()); });
    // Both feed canContinue(): an agent's installation comes from the options, the custom agent's
    // program from its configuration. A change to either can turn Continue on or off without a
    // move.
    for (auto signal : {&AgentChoice::optionsChanged, &AgentChoice::customChanged})
        connect(&concerns_.agents, signal, this, &OnboardingFlow::showButtons);
    // Comes last because it uses the step area, the footer buttons and the marks set up above.
    showStep();
}

AgentStep* OnboardingFlow::agentStep() const { return qobject_cast<AgentStep*>(stepView_); }

// Show events come again whenever the window is shown anew, so started_ limits the launch to the
// first. The task runs at once up to its first wait, so the launch work begins inside this event.
void OnboardingFlow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    detach(preselectAfterDetection(start_.start()));
}

void OnboardingFlow::hideEvent(QHideEvent* event)
{
    // A hidden flow shows its step at rest when it comes back.
    if (stepChange_)
        stepChange_->setCurrentTime(stepChange_->totalDuration());
    QWidget::hideEvent(event);
}

bool OnboardingFlow::focusNextPrevChild(bool next)
{
    return readingOrder::moveFocus(*this, {}, next) || QWidget::focusNextPrevChild(next);
}

// The backdrop is in no layout: it gets the full area here and is lowered so that the bars and the
// step stay above it.
void OnboardingFlow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    backdrop_->setGeometry(rect());
    backdrop_->lower();
}

// Polls for the end of detection, then offers the selected agent to the steps. If detection has
// already ended, it goes through without suspending.
QCoro::Task<void> OnboardingFlow::preselectAfterDetection(TaskGuard guard)
{
    launch_();
    while (!concerns_.agentAvailability.detectionFinished()) {
        co_await sleep(timers_, detectionLook, guard);
        // Checked right after each wait, before the loop reads a member again.
        guard.check();
    }
    steps_.preselect(concerns_.agents.selected());
    // The user may have moved on during the wait. An agent step built later takes the same id in
    // makeStepView().
    if (AgentStep* step = agentStep())
        step->setAgentID(steps_.agentID());
    showButtons();
}

// The agent is applied before showStep(), so the next step's view is built after the switch.
// steps_ has to move first too, since makeStepView() reads the step from it.
void OnboardingFlow::go(Step target)
{
    if (const auto agent = steps_.go(target))
        concerns_.useAgent(*agent);
    showStep();
}

// After closeWelcome() no member may be touched, so the last call goes through the local reference
// and the newVideo parameter.
void OnboardingFlow::finish(bool newVideo)
{
    // Closing the welcome window may delete this flow.
    Onboarding& onboarding = concerns_.onboarding;
    if (const auto& agent = steps_.agentID())
        concerns_.useAgent(*agent);
    onboarding.completeOnboarding();
    // The main window opens before the welcome window closes, so the application isn't left
    // without a window in between; by default Qt quits when the last one closes.
    windows_.openMain();
    windows_.closeWelcome();
    if (newVideo)
        onboarding.showNewVideoSoon();
}

// Returns a view without a parent, which showStep() puts into the step area's layout. Ready leaves
// the switch by break and is built at the end, so each path returns a view.
QWidget* OnboardingFlow::makeStepView()
{
    switch (steps_.step()) {
    case Step::welcome: {
        auto* welcome = new WelcomeStep;
        connect(welcome, &WelcomeStep::next, this, [this] { go(Step::agent); });
        return welcome;
    }
    case Step::agent: {
        auto* agent = new AgentStep(concerns_);
        // Set before the signal is connected, so handing over the known id can't come back as a
        // user's choice.
        agent->setAgentID(steps_.agentID());
        connect(agent, &AgentStep::agentIDChanged, this, &OnboardingFlow::takeAgentFromStep);
        return agent;
    }
    case Step::model:
        return new ModelStep(concerns_, steps_.modelStepAgent());
    case Step::permissions:
        return new PermissionsStep(concerns_);
    case Step::ready:
        break;
    }
    // The name and model label are read once, here; they are current because the step is built
    // anew on each entry.
    auto* ready = new ReadyStep(steps_.agentName(concerns_.agents.options()), steps_.modelLabel(concerns_.agents));
    connect(ready, &ReadyStep::start, this, &OnboardingFlow::finish);
    return ready;
}

void OnboardingFlow::showStep()
{
    // Each step starts afresh whenever it is entered.
    QWidget* previous = std::exchange(stepView_, makeStepView());
    stepArea_->layout()->addWidget(stepView_);
    stepView_->show();
    // A quick second move can arrive while the last transition still runs. The view sliding in
    // there is `previous` here, so it is brought to rest before it slides out.
    if (stepChange_)
        stepChange_->setCurrentTime(stepChange_->totalDuration());
    // The first step simply appears; every later one slides in.
    if (previous)
        stepChange_ = playStepTransition(previous, stepView_, steps_.forward());
    brand_->setVisible(steps_.showsBrand());
    // Has to run before focusStep(), which may fall back to Continue and gives no focus to a
    // hidden button.
    showButtons();
    marks_->update();
    focusStep();
}

void OnboardingFlow::focusStep()
{
    // The keyboard, and with it a screen reader, goes to where the new step
    // begins, as it would in a window just opened: to its first control, or to
    // Continue when the step has none.
    const std::vector<QWidget*> stops = readingOrder::stops(*window(), {stepView_});
    // The first stop counts only when it lies inside the new step.
    QWidget* first = !stops.empty() && stepView_->isAncestorOf(stops.front()) ? stops.front() : continue_;
    // The ready step begins on its default, "Make my first video", which Return presses.
    if (auto* ready = qobject_cast<ReadyStep*>(stepView_))
        first = &ready->firstVideoButton();
    // False during the constructor's call, as the window isn't shown yet; the focus is then left
    // alone.
    if (first->isVisible())
        first->setFocus(Qt::ActiveWindowFocusReason);
}

// An agent step that is sliding out may still signal. Once another kind of step has taken its
// place, agentStep() is null and the signal is ignored.
void OnboardingFlow::takeAgentFromStep()
{
    if (AgentStep* step = agentStep()) {
        steps_.setAgentID(step->agentID());
        showButtons();
    }
}

// On the agent step with nothing chosen, both buttons show but Continue and its keys are off. On
// welcome and ready canContinue() is true, so it is `navigation` that turns the keys off and
// leaves Return to the focused widget.
void OnboardingFlow::showButtons()
{
    const bool navigation = steps_.showsNavigation();
    const bool canContinue = steps_.canContinue(concerns_.agents.options(), concerns_.agents.custom());
    back_->setVisible(navigation);
    continue_->setVisible(navigation);
    continue_->setEnabled(canContinue);
    for (QShortcut* key : continueKeys_)
        key->setEnabled(navigation && canContinue);
}

} // namespace zoetra
