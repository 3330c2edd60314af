/*
 * Builds the second welcome step and runs its connection check. runCheck finds the harness, shows
 * the running state and starts a coroutine; when that ends, its outcome becomes a State and goes
 * through setCheck, which stores it and calls showCheck. showCheck derives the whole row from
 * check_, the agent's options and the locale, so a change in the options or the locale simply
 * calls it again, while a changed model choice first puts check_ back to idle.
 */
#include "app/views/onboarding/ModelStep.hpp"

#include "app/model/AgentSetup.hpp"
#include "kit/agents/AgentChoice.hpp"
#include "app/views/agentsetup/ModelPicker.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/LinuxWording.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/Spinner.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/onboarding/Panel.hpp"
#include "app/views/onboarding/StepHeader.hpp"
#include "kit/agents/AgentConnectionCheck.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace zoetra {
namespace {

constexpr int modelStepWidth = 560;
constexpr int modelPickerHeight = 236;
constexpr int failureTextWidth = 360;

using Phase = connectionStatus::State::Phase;

/// Runs one check and hands its outcome to the step, when the step still exists.
QCoro::Task<void> runConnectionCheck(QCoro::Task<AgentConnectionCheck::Outcome> check,
                                     std::function<void(AgentConnectionCheck::Outcome)> finish)
{
    // The task and the callback are taken by value, so they live in the coroutine's own frame and
    // outlast the runCheck call that started it.
    AgentConnectionCheck::Outcome outcome = co_await std::move(check);
    finish(std::move(outcome));
}

void setStatusTextColour(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

} // namespace

// The members are initialised in the order of their declaration, so agentID_ must stay declared
// before lastChoice_, which reads it. The choice taken here is what followModelChoice compares
// with later.
ModelStep::ModelStep(OnboardingConcerns concerns, std::string agentID, QWidget* parent)
    : QWidget(parent), concerns_(concerns), agentID_(std::move(agentID)), lastChoice_(concerns.agents.choice(agentID_)),
      statusIcon_(new QLabel), spinner_(new Spinner), statusText_(new QLabel),
      signIn_(new Button(Button::Kind::borderless, linuxWording::text(QStringLiteral("Sign in in Terminal")))),
      checkButton_(new Button(Button::Kind::ghost, QStringLiteral("Check connection")))
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(22);
    column->addStretch();
    const auto header = connectionStatus::header(agentID_);
    column->addWidget(new StepHeader(2, header.title, header.detail), 0, Qt::AlignHCenter);
    // The picker stays null for the custom agent, so callers of picker() must allow for that.
    if (agentID_ != "custom") {
        picker_ = new ModelPicker(concerns_.agents, agentID_, modelPickerHeight);
        auto* panel = new Panel(picker_);
        panel->setFixedWidth(modelStepWidth);
        column->addWidget(panel, 0, Qt::AlignHCenter);
    }

    auto* connection = new QWidget;
    connection->setFixedWidth(modelStepWidth);
    auto* row = new QHBoxLayout(connection);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    spinner_->setInk(brand::withOpacity(Qt::white, 0.7));
    row->addWidget(statusIcon_);
    row->addWidget(spinner_);
    statusText_->setTextFormat(Qt::PlainText);
    statusText_->setWordWrap(true);
    statusText_->setFont(brand::systemFont(12.5, QFont::Medium));
    row->addWidget(statusText_, 0);
    signIn_->setFont(brand::systemFont(12.5, QFont::Medium));
    row->addWidget(signIn_);
    row->addStretch(1);
    row->addSpacing(12);
    row->addWidget(checkButton_);
    column->addWidget(connection, 0, Qt::AlignHCenter);
    column->addStretch();

    connect(checkButton_, &QAbstractButton::clicked, this, &ModelStep::runCheck);
    connect(signIn_, &QPushButton::clicked, this, [this] {
        // The options are read at the time of the click, so the program opened is the one found
        // most recently. An agent without an installation opens nothing.
        for (const auto& option : concerns_.agents.options())
            if (option.id() == agentID_ && option.installation) {
                concerns_.agentSetup.openAgentSignIn(option.installation->executable);
                return;
            }
    });
    connect(&concerns_.agents, &AgentChoice::modelChoicesChanged, this, &ModelStep::followModelChoice);
    // A new option list can change the agent's name or whether it counts as installed, and both
    // show in the row.
    connect(&concerns_.agents, &AgentChoice::optionsChanged, this, &ModelStep::showCheck);
    // Comes last, since it fills the icon, text and buttons made above and decides which of them
    // are visible.
    showCheck();
}

std::string ModelStep::agentName() const { return connectionStatus::agentName(concerns_.agents.options(), agentID_); }

void ModelStep::runCheck()
{
    std::shared_ptr<const AgentHarness> harness;
    for (auto& candidate : concerns_.agents.harnesses())
        if (candidate->id() == agentID_) {
            harness = std::move(candidate);
            break;
        }
    // Without a harness the state stays as it was, so the row doesn't get stuck on running.
    if (!harness)
        return;
    // Set before the check is started: an outcome that came at once would otherwise be overwritten
    // by the running state, and the button would stay disabled.
    setCheck({Phase::running, 0, {}});
    // The guarded pointer turns null when the step is destroyed, so a check that outlives the step
    // drops its outcome. The agent's name is looked up when the check ends, not when it starts.
    std::function<void(AgentConnectionCheck::Outcome)> finish = [step = QPointer<ModelStep>(this)](
                                                                    AgentConnectionCheck::Outcome outcome) {
        if (step)
            step->setCheck(connectionStatus::finished(outcome, step->agentName()));
    };
    detach(runConnectionCheck(concerns_.agentSetup.checkConnection(std::move(harness), "reelcraft-check-"),
                              std::move(finish)));
}

void ModelStep::setCheck(connectionStatus::State state)
{
    check_ = std::move(state);
    showCheck();
}

void ModelStep::followModelChoice()
{
    const AgentModelChoice choice = concerns_.agents.choice(agentID_);
    // The signal doesn't tell this slot which agent changed, so the stored choice is compared;
    // without this, a change to another agent's model would wipe a valid result.
    if (choice == lastChoice_)
        return;
    lastChoice_ = choice;
    // An empty State is the idle one, with no seconds and no failure text.
    setCheck({});
}

void ModelStep::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The seconds of a passed check are written with the locale's decimal separator, so "3.0s" may
    // have to become "3,0s".
    if (event->type() == QEvent::LocaleChange)
        showCheck();
}

/// A check button disabled while it holds the keyboard would hand it to the
/// next control (Back, which a second Space would take); the step holds it
/// meanwhile and gives it back, ring and all, when the button can be used again.
void ModelStep::keepKeyboardOnCheck(bool enabled)
{
    // While a check runs, showCheck may come here again. The button no longer has the focus then,
    // so the ring remembered the first time is kept.
    if (!enabled && checkButton_->hasFocus()) {
        keyboardRingWhileChecking_ = checkButton_->showsFocusRing();
        // Must happen before the button is disabled, because disabling it is what would pass the
        // focus on.
        setFocus(Qt::OtherFocusReason);
    }
    checkButton_->setEnabled(enabled);
    if (enabled && keyboardRingWhileChecking_) {
        // If the user has moved to another control meanwhile, the focus stays there. The
        // remembered ring is dropped either way, so it can't affect a later check.
        if (hasFocus())
            checkButton_->setFocus(*keyboardRingWhileChecking_ ? Qt::TabFocusReason : Qt::OtherFocusReason);
        keyboardRingWhileChecking_.reset();
    }
}

void ModelStep::showCheck()
{
    const auto shown = connectionStatus::row(check_, agentName(), locale());
    const bool running = check_.phase == Phase::running;
    spinner_->setVisible(running);
    statusIcon_->setVisible(!running);
    const QColor iconColour = check_.phase == Phase::passed   ? brand::lime()
                              : check_.phase == Phase::failed ? semantic::orange()
                                                              : brand::withOpacity(Qt::white, 0.5);
    // The symbol is empty while running, so the hidden label keeps its old picture until the next
    // result.
    if (!running)
        statusIcon_->setPixmap(symbols::icon(shown.symbol, iconColour).pixmap(QSize(14, 14), statusIcon_->devicePixelRatioF()));
    statusText_->setText(shown.text);
    const double textOpacity = check_.phase == Phase::idle      ? 0.55
                               : check_.phase == Phase::running ? 0.7
                               : check_.phase == Phase::failed  ? 0.8
                                                                : 1.0;
    setStatusTextColour(*statusText_, brand::withOpacity(Qt::white, textOpacity));
    // A failure wraps at 360, in as many lines as it takes: cut after two, a
    // "not installed" failure lost the end of the path it names. The other texts take one line.
    const int natural = static_cast<int>(std::ceil(QFontMetricsF(statusText_->font()).horizontalAdvance(shown.text))) + 2;
    // The minimum keeps short texts on one line. A failure 200 points wide gets a minimum of 202,
    // one of 900 gets 360 and wraps; the 2 extra points absorb rounding in the measured width.
    statusText_->setMinimumWidth(check_.phase == Phase::failed ? std::min(natural, failureTextWidth) : natural);
    // The limit has to be lifted again for the other phases, or a text after a failure would stay
    // held to 360.
    statusText_->setMaximumWidth(check_.phase == Phase::failed ? failureTextWidth : QWIDGETSIZE_MAX);
    bool installed = false;
    for (const auto& option : concerns_.agents.options())
        if (option.id() == agentID_) {
            installed = option.installation.has_value();
            break;
        }
    // Signing in can help just when there is a program to open, so a failure because the agent
    // isn't installed doesn't offer it.
    signIn_->setVisible(check_.phase == Phase::failed && installed);
    checkButton_->setText(shown.buttonTitle);
    // Goes through the focus keeper instead of calling setEnabled directly, so that keyboard users
    // don't lose their place when a check starts.
    keepKeyboardOnCheck(shown.buttonEnabled);
    checkButton_->updateGeometry();
}

} // namespace zoetra
