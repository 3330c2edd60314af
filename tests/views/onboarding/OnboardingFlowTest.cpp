// The welcome flow as a person walks it, over the real application model with
// stand-in agents and virtual time: the start task, the agent gate, the
// permissions and ready steps, and the hand-over to the main window.
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/onboarding/AgentCard.hpp"
#include "app/views/onboarding/AgentStep.hpp"
#include "app/views/onboarding/AllowedMark.hpp"
#include "app/views/onboarding/AutonomyCard.hpp"
#include "app/views/onboarding/CustomAgentFields.hpp"
#include "app/views/onboarding/ModelStep.hpp"
#include "app/views/onboarding/OnboardingFlow.hpp"
#include "app/views/onboarding/PermissionRow.hpp"
#include "app/views/onboarding/PermissionsStep.hpp"
#include "app/views/onboarding/ReadyStep.hpp"
#include "app/views/onboarding/WelcomeStep.hpp"
#include "app/views/concerns/ModelViews.hpp"
#include "kit/agents/AgentPermissions.hpp"

#include "testing/ModelRig.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Step = OnboardingSteps::Step;
using Autonomy = permissionsPlan::Autonomy;
using Grant = permissionsPlan::Grant;

/// A home folder of its own for the process while it lives, so that the
/// default projects folder is "~/Documents/Reelcraft" inside it.
class FlowHome {
public:
    // Both variables are read in the initializers, before the body overwrites them. Create one
    // before open(), as the tests do, so that the flow sees the temporary home from its start.
    FlowHome() : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QByteArray::fromStdString(folder.path().string()));
        // Set as well as HOME, because a value inherited from the user's session would otherwise
        // still point outside the temporary folder.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder.path() / ".config").string()));
    }
    // The destructor body runs before the members are destroyed, so the environment is back in
    // place by the time `folder` goes away.
    ~FlowHome()
    {
        qputenv("HOME", home_);
        // qgetenv gives an empty array for an unset variable and for an empty one. Unsetting suits
        // both, since the XDG base directory rules treat an empty value as not set.
        if (config_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config_);
    }

    // Public because tests build their expected paths from it and put files into it before or
    // after the step opens.
    test::TemporaryFolder folder;

private:
    QByteArray home_;
    QByteArray config_;
};

/// The flow in a window of its own over four kinds of agent, recording what it does to the windows.
class OnboardingFlowView : public ::testing::Test {
protected:
    // Runs before the test body, so a test can still replace `installed` as long as it does so
    // before open(). The order matters: "claude-code" comes first among the installed kinds and is
    // the one the flow preselects. "custom" has neither a name nor an installation here.
    OnboardingFlowView()
    {
        rig.agents.kinds = {"claude-code", "codex", "opencode", "custom"};
        rig.agents.names = {{"claude-code", "Claude Code"}, {"codex", "Codex"}, {"opencode", "OpenCode"}};
        rig.agents.installed = {"claude-code", "codex"};
    }
    // Builds the flow on demand and not in the constructor, which gives a test time to change the
    // rig first. Calling it again replaces the previous flow. A failed ASSERT here leaves this
    // helper, not the test that called it.
    void open()
    {
        // The window callbacks open and close nothing; they append to `windowActions`, so a test
        // can compare both what was asked for and in which order. The launch callback does reach
        // the real model.
        flow = std::make_unique<OnboardingFlow>(
            onboardingConcerns(rig.model()), [this] { rig.model().launch(); }, rig.timers,
            OnboardingFlow::Windows{[this] { windowActions.push_back("open main"); },
                                    [this] { windowActions.push_back("close welcome"); }});
        flow->show();
        flow->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, and
        // several tests send their keys to whatever it returns.
        ASSERT_TRUE(QTest::qWaitForWindowActive(flow.get()));
    }
    /// Lets detection end and the flow's next look at it come.
    void detectionEnds()
    {
        // Two clocks are at work: detection ends while the event loop runs in real time, but the
        // flow looks at the result on a virtual timer. Waiting comes first, so that the look
        // brought on by the advance finds detection finished.
        ASSERT_TRUE(test::waitUntil([&] { return rig.model().agentAvailability().detectionFinished(); }));
        rig.advance(OnboardingFlow::detectionLook);
        test::VirtualTimerSource::settle();
    }
    // Works from the welcome step alone, as the cast fails on any other. It returns without
    // waiting for the slide, so changingStep() can still be true afterwards; the sliding test
    // depends on that.
    void getStarted()
    {
        auto* welcome = qobject_cast<WelcomeStep*>(flow->stepView());
        ASSERT_NE(welcome, nullptr);
        welcome->startButton().click();
        ASSERT_NE(flow->agentStep(), nullptr);
    }
    // Sends a mouse click to the card where setting the ID on the steps would be shorter, because
    // the card itself decides whether it may be chosen.
    void clickCard(const std::string& id)
    {
        AgentCard* card = flow->agentStep()->card(id);
        ASSERT_NE(card, nullptr) << id;
        QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, card->rect().center());
    }
    // Both checks are needed: the welcome and ready steps hide the button, while the agent step
    // shows it disabled. isVisible() is also false while the window itself is not shown, so this
    // has a meaning after open().
    bool canContinue() const { return flow->continueButton().isVisible() && flow->continueButton().isEnabled(); }

    // Declared before `flow` and therefore destroyed after it, since the flow works with the rig's
    // model and timers.
    test::ModelRig rig;
    std::unique_ptr<OnboardingFlow> flow;
    std::vector<std::string> windowActions;
};

// With a single button on the step, Tab has nowhere to move the focus, so no change of focus
// widget can be what brings up the ring. The key press itself has to do it.
TEST_F(OnboardingFlowView, tabOnTheWelcomeStepShowsTheRingOfItsOnlyButtonWhichHeldTheFocusAlready)
{
    open();
    auto* welcome = qobject_cast<WelcomeStep*>(flow->stepView());
    ASSERT_NE(welcome, nullptr);
    welcome->startButton().setFocus(Qt::ActiveWindowFocusReason); // as the window hands its first control
    ASSERT_FALSE(welcome->startButton().showsFocusRing());
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        // Starts each pass from focus given by the window. Without this the Shift+Tab pass could
        // succeed on the ring that Tab left behind.
        welcome->startButton().clearFocus();
        welcome->startButton().setFocus(Qt::ActiveWindowFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        EXPECT_EQ(QApplication::focusWidget(), &welcome->startButton());
        EXPECT_TRUE(welcome->startButton().showsFocusRing()) << (modifiers ? "Shift+Tab" : "Tab");
    }
}

/// The first interface with `role` in the tree under `face`, depth first.
QAccessibleInterface* findRole(QAccessibleInterface* face, QAccessible::Role role)
{
    // Covers the recursion as well as the first call, because QAccessibleInterface::child() may
    // return null for an index.
    if (!face)
        return nullptr;
    // The node is tested before its children, so an outer match wins over one nested inside it.
    if (face->role() == role)
        return face;
    for (int index = 0; index < face->childCount(); ++index)
        if (QAccessibleInterface* found = findRole(face->child(index), role))
            return found;
    return nullptr;
}

TEST_F(OnboardingFlowView, screenReadersFindAFrameWithAHeadingAndHearWhichAgentsCannotBeChosen)
{
    open();
    // Set before the query because the accessible name expected below is the window title.
    flow->setWindowTitle("Welcome to Reelcraft");
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(flow.get());
    EXPECT_EQ(window->role(), QAccessible::Window) << "a frame, not a filler";
    EXPECT_EQ(window->text(QAccessible::Name), "Welcome to Reelcraft");
    QAccessibleInterface* heading = findRole(window, QAccessible::Heading);
    ASSERT_NE(heading, nullptr) << "the first page has a heading";
    EXPECT_EQ(heading->text(QAccessible::Name), "Turn intent into motion.");

    // Detection has to be over before the cards are read, or "opencode" could not yet be reported
    // as missing.
    detectionEnds();
    getStarted();
    struct Case {
        const char* id;
        const char* description;
    };
    const Case cases[] = {{"claude-code", ""}, {"opencode", "Not installed"}};
    for (const Case& c : cases) {
        AgentCard* card = flow->agentStep()->card(c.id);
        ASSERT_NE(card, nullptr) << c.id;
        const QString description = QAccessible::queryAccessibleInterface(card)->text(QAccessible::Description);
        // Compares just the beginning, so text may follow "Not installed". For "claude-code" the
        // expected text has length 0, left(0) is empty and this check passes whatever the
        // description says; the emptiness check after it is what tests that case.
        EXPECT_EQ(description.left(int(std::strlen(c.description))), c.description) << c.id;
        EXPECT_EQ(description.isEmpty(), std::string(c.description).empty())
            << c.id;
    }
}

// Return has two possible receivers: the focused button and the step's default action. Both halves
// focus a button that is not the default and check that the default did not run instead.
TEST_F(OnboardingFlowView, returnPressesTheButtonTheKeyboardIsOnElseTheStepsDefault)
{
    open();
    detectionEnds();
    getStarted();
    flow->continueButton().click();
    ASSERT_EQ(flow->steps().step(), Step::model);
    auto* model = qobject_cast<ModelStep*>(flow->stepView());
    ASSERT_NE(model, nullptr);
    // Had Return gone to the step's default, the flow would have continued to the permissions
    // step. Staying on the model step with a running check shows that the button took the key.
    model->checkButton().setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(flow->steps().step(), Step::model) << "the ring is on Check connection: the check runs, no skipping it";
    EXPECT_EQ(model->check().phase, connectionStatus::State::Phase::running);

    // go() jumps straight to the ready step, so the check started above need not finish.
    flow->go(Step::ready);
    auto* ready = qobject_cast<ReadyStep*>(flow->stepView());
    ASSERT_NE(ready, nullptr);
    ready->sampleButton().setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(windowActions, (std::vector<std::string>{"open main", "close welcome"}));
    // Two seconds is well past the 700 ms after which the New Video sheet opens on the other path,
    // so a sheet that was merely delayed would show up here.
    rig.advance(2s);
    test::VirtualTimerSource::settle();
    EXPECT_FALSE(rig.model().windowState().showingNewVideo()) << "Explore the sample, as the ring says: no New Video sheet";
}

// Follows the preselected agent from detection to the model: the flow's look puts it into the
// steps, the agent step shows it on its card, and leaving that step writes it to the application's
// agents.
TEST_F(OnboardingFlowView, detectionEndingOnTheWelcomeStepPrefillsTheAgent)
{
    open();
    EXPECT_TRUE(flow->brandRow().isHidden()) << "the welcome step shows its own mark";
    EXPECT_FALSE(flow->backButton().isVisible());
    EXPECT_FALSE(flow->continueButton().isVisible());
    detectionEnds();
    EXPECT_EQ(flow->steps().agentID(), "claude-code") << "the first installed agent";

    getStarted();
    EXPECT_TRUE(flow->agentStep()->card("claude-code")->isSelected());
    EXPECT_TRUE(canContinue()) << "that agent is installed";
    EXPECT_FALSE(flow->brandRow().isHidden());
    EXPECT_TRUE(flow->backButton().isVisible());
    test::screenshot(*flow, "onboarding-flow-agent");

    // Sent to the flow window and not to a button, so this exercises the flow's own handling of
    // Return for the step.
    QTest::keyClick(flow.get(), Qt::Key_Return);
    EXPECT_EQ(flow->steps().step(), Step::model) << "Return continues";
    EXPECT_EQ(rig.model().agents().selectedID(), "claude-code") << "leaving the agent step applies it";
    QTest::keyClick(flow.get(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(flow->steps().step(), Step::agent) << "Ctrl+Left goes back";
    // forward() records the direction of the last move, and the sliding test shows the two
    // directions entering from opposite sides.
    EXPECT_FALSE(flow->steps().forward());
}

// Positions are read at two moments: right after the change, before the event loop has moved
// anything, and again at rest. The difference between them is the slide's starting offset.
TEST_F(OnboardingFlowView, aStepSlidesInFromTheSideItMovesTowardsAndComesToRestInItsPlace)
{
    open();
    // The QPointer turns null when the flow deletes the old step, which is how the test notices
    // that the step is gone without touching a dangling pointer.
    QPointer<QWidget> welcome = flow->stepView();
    const QPoint welcomePlace = welcome->pos();
    getStarted();
    QWidget* agent = flow->stepView();
    ASSERT_TRUE(flow->changingStep());
    ASSERT_TRUE(welcome) << "the old step stays while it leaves";
    EXPECT_EQ(welcome->pos(), welcomePlace);
    EXPECT_FALSE(welcome->isEnabled()) << "a leaving step takes no keys or clicks";
    // Kept now and compared later, because the resting place is known once the motion ends. A step
    // that comes to rest at x = 100 must have started at x = 160 going forward, or at x = 40 going
    // back.
    const QPoint entering = agent->pos();
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(agent->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->opacity(), 0);

    // Waits for both conditions, since the end of the motion and the deletion of the old step need
    // not fall in the same turn of the event loop.
    ASSERT_TRUE(test::waitUntil([&] { return !flow->changingStep() && !welcome; }));
    EXPECT_EQ(entering, agent->pos() + QPoint(60, 0)) << "forward: in from the right";
    EXPECT_EQ(agent->graphicsEffect(), nullptr) << "at rest the step draws without an effect";

    flow->go(Step::welcome);
    QWidget* back = flow->stepView();
    const QPoint enteringBack = back->pos();
    // Hiding must finish the motion synchronously: the next lines read the final position and the
    // missing effect without running the event loop.
    flow->hide();
    EXPECT_FALSE(flow->changingStep()) << "hiding the flow ends the motion in its final state";
    EXPECT_EQ(enteringBack, back->pos() - QPoint(60, 0)) << "back: in from the left";
    EXPECT_EQ(back->graphicsEffect(), nullptr);
}

TEST_F(OnboardingFlowView, withoutAnAgentContinueWaitsForACardThatCanRun)
{
    // Replaced before open(), so detection finds nothing and the flow has no agent to preselect.
    rig.agents.installed = {};
    open();
    detectionEnds();
    EXPECT_EQ(flow->steps().agentID(), std::nullopt);
    getStarted();
    EXPECT_FALSE(canContinue());
    QTest::keyClick(flow.get(), Qt::Key_Return);
    EXPECT_EQ(flow->steps().step(), Step::agent) << "Return does nothing while Continue is disabled";

    clickCard("claude-code");
    EXPECT_EQ(flow->steps().agentID(), std::nullopt) << "a missing agent's card cannot be chosen";
    // Unlike the missing agent above, the custom card accepts the click without an installation.
    // Whether it can run depends on its program field instead.
    clickCard("custom");
    EXPECT_EQ(flow->steps().agentID(), "custom");
    EXPECT_FALSE(canContinue()) << "the custom agent needs a program";
    const CustomAgentFields& fields = flow->agentStep()->customFields();
    // Choosing the custom card has just brought its fields into play; pending layout events must
    // run before their geometry is read.
    QCoreApplication::processEvents();
    const QWidget* executableWell = fields.executableField().parentWidget();
    // Climbs from the line edit to the ancestor that is a direct child of `fields`, because
    // geometry() is relative to the parent and the button's position has to be compared in the
    // same coordinates. The loop relies on the field lying somewhere inside `fields`.
    while (executableWell->parentWidget() != &fields)
        executableWell = executableWell->parentWidget();
    EXPECT_EQ(fields.chooseButton().height(), executableWell->height()) << "Choose… stands as tall as its field";
    EXPECT_EQ(fields.chooseButton().geometry().center().y(), executableWell->geometry().center().y());
    // The rule is "not empty" with no trimming: one space enables Continue, and deleting it
    // disables Continue again. Each keystroke reaches the stored custom agent without a separate
    // save.
    QTest::keyClicks(&flow->agentStep()->customFields().executableField(), " ");
    EXPECT_TRUE(canContinue()) << "a space counts";
    QTest::keyClick(&flow->agentStep()->customFields().executableField(), Qt::Key_Backspace);
    EXPECT_EQ(rig.model().agents().custom().executable, "");
    EXPECT_FALSE(canContinue());
}

TEST_F(OnboardingFlowView, aCardClickedBeforeTheFlowLooksIsKept)
{
    // Holds detection open until the test resolves it. It has to be in place before open(),
    // otherwise detection could finish on its own.
    rig.agents.detectionGate = Completion<Done>();
    open();
    getStarted();
    EXPECT_TRUE(flow->agentStep()->searching()) << "the agent step is reached before detection ends";
    EXPECT_FALSE(canContinue());
    rig.agents.detectionGate->resolve({});
    // Deliberately not detectionEnds(): virtual time stands still here, which opens the gap
    // between the model knowing the result and the flow acting on it.
    ASSERT_TRUE(test::waitUntil([&] { return rig.model().agentAvailability().detectionFinished(); }));
    EXPECT_EQ(flow->steps().agentID(), std::nullopt) << "the flow has not looked yet";
    clickCard("codex");
    // Now the look happens. It would preselect "claude-code", the first installed agent, but a
    // choice already made must win.
    rig.advance(OnboardingFlow::detectionLook);
    test::VirtualTimerSource::settle();
    EXPECT_EQ(flow->steps().agentID(), "codex");
    EXPECT_TRUE(flow->agentStep()->card("codex")->isSelected());
    EXPECT_FALSE(flow->agentStep()->card("claude-code")->isSelected());
}

// The counterpart of the test before it: the same gate and the same late look, but no click in
// between. The agent step is already on screen, so its card and Continue must update in place.
TEST_F(OnboardingFlowView, detectionEndingOnTheAgentStepMarksThePreselectedCardAtTheNextLook)
{
    rig.agents.detectionGate = Completion<Done>();
    open();
    getStarted();
    rig.agents.detectionGate->resolve({});
    ASSERT_TRUE(test::waitUntil([&] { return rig.model().agentAvailability().detectionFinished(); }));
    rig.advance(OnboardingFlow::detectionLook);
    test::VirtualTimerSource::settle();
    EXPECT_TRUE(flow->agentStep()->card("claude-code")->isSelected());
    EXPECT_TRUE(canContinue());
}

TEST_F(OnboardingFlowView, backFromTheAgentStepAppliesTheAgentAndBringsTheWelcomeBack)
{
    open();
    detectionEnds();
    getStarted();
    clickCard("codex");
    // Going back counts as leaving the agent step just as Continue does, so the clicked agent is
    // applied and the model's current installation changes with it.
    flow->backButton().click();
    EXPECT_EQ(flow->steps().step(), Step::welcome);
    EXPECT_EQ(rig.model().agents().selectedID(), "codex");
    EXPECT_EQ(rig.model().agentAvailability().installation()->harnessID, "codex");
    EXPECT_NE(qobject_cast<WelcomeStep*>(flow->stepView()), nullptr) << "a fresh welcome step";
    EXPECT_FALSE(flow->backButton().isVisible());
}

TEST_F(OnboardingFlowView, aStoredAgentNoLongerInstalledKeepsContinueDisabled)
{
    // Must come before open(), since the flow takes over the stored choice. That choice is kept
    // although "claude-code" is installed: the flow does not silently switch agents, and the user
    // has to pick a card that can run.
    rig.model().agents().setSelectedID("codex"); // stored under "agent.selected" by an earlier run
    rig.agents.installed = {"claude-code"};
    open();
    detectionEnds();
    EXPECT_EQ(flow->steps().agentID(), "codex");
    getStarted();
    EXPECT_FALSE(canContinue());
    clickCard("claude-code");
    EXPECT_TRUE(canContinue());
}

TEST_F(OnboardingFlowView, walksToTheEndAndHandsOverWithTheSheetLater)
{
    // Needed before open() because this walk passes the permissions step, whose default projects
    // folder lies under HOME.
    FlowHome home;
    open();
    detectionEnds();
    getStarted();
    flow->continueButton().click();
    ASSERT_EQ(flow->steps().step(), Step::model);
    // Runs the model loading to its end, so the remaining steps do not depend on when it would
    // have finished.
    test::runTask(rig.model().agents().loadModels("claude-code"));
    flow->continueButton().click();
    ASSERT_EQ(flow->steps().step(), Step::permissions);
    ASSERT_NE(qobject_cast<PermissionsStep*>(flow->stepView()), nullptr);
    test::screenshot(*flow, "onboarding-flow-permissions");
    flow->continueButton().click();
    ASSERT_EQ(flow->steps().step(), Step::ready);
    EXPECT_FALSE(flow->backButton().isVisible());
    EXPECT_FALSE(flow->continueButton().isVisible());

    auto* ready = qobject_cast<ReadyStep*>(flow->stepView());
    ASSERT_NE(ready, nullptr);
    // No model was chosen, so the line names the agent alone. With a choice it would read "Claude
    // Code on" followed by the model.
    EXPECT_TRUE(ready->line().startsWith("Claude Code is ready to animate.")) << ready->line().toStdString();
    // While the step slides in, it is shifted and partly transparent, which would spoil both the
    // position and the colour of the pixel sampled below.
    ASSERT_TRUE(test::waitUntil([&] { return !flow->changingStep(); }));
    const QImage shot = test::screenshot(*flow, "onboarding-flow-ready");
    // A point 10 pixels in from the button's left edge at half its height, translated to the
    // flow's coordinates because the screenshot is of the whole flow.
    const QPoint button = ready->firstVideoButton().mapTo(flow.get(), QPoint(10, ready->firstVideoButton().height() / 2));
    EXPECT_TRUE(test::near(shot.pixelColor(button), brand::lime(), 6)) << "the lime Make my first video";
    // The rings grow to 2.4 times 120 points around the mark, beyond their 190-point place.
    EXPECT_EQ(ready->ringsArea().center(), ready->ringsPlace().center());
    // 2.4 × 120 = 288, so the area for drawing must be at least 98 points taller than the place
    // the layout reserves. Were both the same size, the grown rings would be cut off.
    EXPECT_GE(ready->ringsArea().height(), 288);
    EXPECT_EQ(ready->ringsPlace().height(), 190);

    // Return goes to the flow, not to a button, and triggers the step's default, the first video.
    // The comparison fixes the order too: the main window opens before the welcome window closes,
    // so there is no moment without a window.
    QTest::keyClick(flow.get(), Qt::Key_Return);
    EXPECT_EQ(windowActions, (std::vector<std::string>{"open main", "close welcome"}));
    EXPECT_TRUE(rig.model().onboarding().onboardingCompleted());
    EXPECT_EQ(rig.model().agents().selectedID(), "claude-code");
    EXPECT_FALSE(rig.model().windowState().showingNewVideo());
    // 699 ms and then 1 ms pin the delay to exactly 700 ms of virtual time; a sheet that came
    // early would fail the check between the two.
    rig.advance(699ms);
    EXPECT_FALSE(rig.model().windowState().showingNewVideo());
    rig.advance(1ms);
    test::VirtualTimerSource::settle();
    EXPECT_TRUE(rig.model().windowState().showingNewVideo()) << "the sheet 0.7 s after the main window";
}

TEST_F(OnboardingFlowView, exploringTheSampleShowsNoSheetAndTheReadyLineNamesTheModel)
{
    // The choice below is made by the ID "opus", while the ready line shows the display name
    // "Opus" from this list. That is why the models are loaded before the choice is set.
    rig.agents.modelLists["claude-code"] = {{"opus", "Opus", std::nullopt, "Anthropic", {"low", "high"}}};
    open();
    detectionEnds();
    test::runTask(rig.model().agents().loadModels("claude-code"));
    rig.model().agents().setChoice({"opus", "high"}, "claude-code");
    // Skips the steps in between. The agent is still known, because detection ended on the welcome
    // step and preselected it.
    flow->go(Step::ready);
    auto* ready = qobject_cast<ReadyStep*>(flow->stepView());
    ASSERT_NE(ready, nullptr);
    EXPECT_TRUE(ready->line().startsWith("Claude Code on Opus \u00B7 high is ready to animate."))
        << ready->line().toStdString();
    ready->sampleButton().click();
    EXPECT_EQ(windowActions, (std::vector<std::string>{"open main", "close welcome"}));
    rig.advance(2s);
    test::VirtualTimerSource::settle();
    EXPECT_FALSE(rig.model().windowState().showingNewVideo());
}

/// The permissions step alone, in the flow's window.
class PermissionsStepView : public OnboardingFlowView {
protected:
    // Renews `step` on every call, since opening a new flow destroys the step the old pointer
    // referred to.
    void openPermissions()
    {
        open();
        flow->go(Step::permissions);
        step = qobject_cast<PermissionsStep*>(flow->stepView());
        ASSERT_NE(step, nullptr);
    }
    std::optional<Autonomy> highlightedCard() const
    {
        std::optional<Autonomy> found;
        // Goes through all the presets without stopping at the first hit, so that two highlighted
        // cards are reported as a failure. An empty result means the permissions match no preset.
        for (const auto preset : permissionsPlan::autonomies)
            if (step->card(preset).highlighted()) {
                EXPECT_FALSE(found) << "one card at most";
                found = preset;
            }
        return found;
    }
    // Hides the base class's overload that takes an agent ID. The click lands 8 pixels inside the
    // bottom right corner, which checks that the card reacts over its whole surface and not just
    // on its text.
    void clickCard(Autonomy preset)
    {
        AutonomyCard& card = step->card(preset);
        QTest::mouseClick(&card, Qt::LeftButton, Qt::NoModifier, QPoint(card.width() - 8, card.height() - 8));
    }

    // Constructed after the base fixture but before the test body, so HOME already points to the
    // temporary folder when openPermissions() runs.
    FlowHome home;
    // Not owned: the flow owns the step. Null until openPermissions() has run.
    PermissionsStep* step = nullptr;
};

TEST_F(PermissionsStepView, theCardsFollowAndSetThePermissions)
{
    openPermissions();
    AgentPermissions& permissions = rig.model().permissions();
    EXPECT_EQ(highlightedCard(), Autonomy::balanced) << "the defaults are the recommended preset";

    const int before = permissions.revision();
    clickCard(Autonomy::full);
    EXPECT_EQ(highlightedCard(), Autonomy::full);
    clickCard(Autonomy::ask);
    // Two clicks at three saves each make 6. The count holds even where a preset writes a value
    // that was already set.
    EXPECT_EQ(permissions.revision(), before + 6) << "three saves per click";
    EXPECT_FALSE(permissions.approveEverything());
    EXPECT_FALSE(permissions.webAccess());
    EXPECT_EQ(highlightedCard(), Autonomy::ask);

    // After the "ask" preset web access and approve-everything are off. Any-command on its own
    // matches no preset, so no card may stay highlighted.
    permissions.setAnyCommand(true);
    EXPECT_EQ(highlightedCard(), std::nullopt) << "a change made elsewhere shows at once";
    clickCard(Autonomy::balanced);
    EXPECT_FALSE(permissions.anyCommand());
    EXPECT_EQ(highlightedCard(), Autonomy::balanced);
}

TEST_F(PermissionsStepView, aCardIsChosenBySpaceAndScreenReadersHearWhichIsChosen)
{
    openPermissions();
    // Asks for the interface anew on each call, so the state read after the key press is the
    // current one.
    const auto reader = [&](Autonomy preset) { return QAccessible::queryAccessibleInterface(&step->card(preset)); };
    EXPECT_EQ(reader(Autonomy::full)->role(), QAccessible::RadioButton);
    EXPECT_TRUE(reader(Autonomy::balanced)->state().checked);
    EXPECT_FALSE(reader(Autonomy::full)->state().checked);

    AutonomyCard& full = step->card(Autonomy::full);
    full.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&full, Qt::Key_Space);
    EXPECT_EQ(highlightedCard(), Autonomy::full);
    EXPECT_TRUE(reader(Autonomy::full)->state().checked);
    EXPECT_FALSE(reader(Autonomy::balanced)->state().checked);
}

TEST_F(PermissionsStepView, aMissingProjectsFolderIsMadeAndStoredOnAllow)
{
    openPermissions();
    const std::filesystem::path folder = home.folder.path() / "Documents/Reelcraft";
    EXPECT_EQ(step->folder(), folder);
    EXPECT_EQ(step->folderRow().detail(), "~/Documents/Reelcraft \u00B7 each video is a plain folder");
    // The notification state arrives some time after the step appears, hence the wait. The folder
    // row is checked after it to show that it has not turned granted in the meantime.
    ASSERT_TRUE(test::waitUntil([&] { return step->notificationsRow().grant() == Grant::granted; }));
    EXPECT_EQ(step->folderRow().grant(), Grant::unknown) << "not there yet";
    EXPECT_TRUE(step->folderRow().allowButton().isVisible());

    // One click both creates the folder, including the missing "Documents" above it, and stores
    // its path as the projects directory.
    step->folderRow().allowButton().click();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(rig.settings().string("projects.directory"), folder.string());
    EXPECT_EQ(step->folderRow().grant(), Grant::granted);
    AllowedMark& allowed = step->folderRow().allowedLabel();
    EXPECT_TRUE(allowed.isVisible());
    EXPECT_TRUE(allowed.entering()) << "\"Allowed\" grows and fades in";
    EXPECT_LT(allowed.presence(), 0.5);
    ASSERT_TRUE(test::waitUntil([&] { return !allowed.entering(); }));
    EXPECT_EQ(allowed.presence(), 1) << "and rests in place";
    test::screenshot(*flow, "onboarding-permissions-allowed");

    // Another folder that cannot be made leaves the stored one.
    test::writeFile(home.folder.path() / "plain-file", "x");
    // A folder below a regular file cannot be created by any user, which makes the failure
    // reliable even where the tests run with rights that override file permissions.
    rig.fileChooser->answers = {home.folder.path() / "plain-file/videos"};
    step->changeButton().click();
    ASSERT_TRUE(test::waitUntil([&] { return step->folderRow().grant() == Grant::denied; }));
    EXPECT_EQ(rig.settings().string("projects.directory"), folder.string());
    EXPECT_TRUE(step->folderRow().openSettingsButton().isVisible());
    EXPECT_EQ(rig.fileChooser->questions.back().prompt, "Use This Folder");
}

TEST_F(PermissionsStepView, anExistingFolderIsAllowedAtOnceAndNothingIsStored)
{
    // Created before the step opens, so the row starts as granted with no click. The setting stays
    // absent, because the path is stored on Allow or on a change, not on finding the folder.
    std::filesystem::create_directories(home.folder.path() / "Documents/Reelcraft");
    rig.notifications.setStatus(NotificationStatus::denied);
    openPermissions();
    ASSERT_TRUE(test::waitUntil([&] { return step->notificationsRow().grant() == Grant::denied; }));
    EXPECT_EQ(step->folderRow().grant(), Grant::granted);
    EXPECT_EQ(rig.settings().string("projects.directory"), std::nullopt);
    EXPECT_TRUE(step->notificationsRow().openSettingsButton().isVisible());
}

TEST_F(PermissionsStepView, notificationsAllowAsksTheDesktopAndShowsItsAnswer)
{
    struct Case {
        const char* name;
        NotificationStatus answer;
        Grant shown;
        const char* detail;
    };
    const Case cases[] = {
        {"the service takes the test notification", NotificationStatus::authorized, Grant::granted,
         "Hear when a video finishes animating or exporting."},
        {"the service refuses it", NotificationStatus::denied, Grant::denied,
         "Hear when a video finishes animating or exporting."},
        {"the service went away", NotificationStatus::unavailable, Grant::unavailable,
         "This desktop shows no notifications. Reelcraft works without them."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.notifications.setStatus(NotificationStatus::notDetermined);
        rig.notifications.setRequestAnswer(c.answer);
        // The counter runs on across the cases, so each one compares against its own starting
        // value.
        const int requestsBefore = rig.notifications.requests();
        openPermissions();
        // Gives the step a chance to act before the count is compared, so a request sent merely by
        // showing it would be noticed.
        test::VirtualTimerSource::settle();
        PermissionRow& row = step->notificationsRow();
        ASSERT_TRUE(test::waitUntil([&] { return row.allowButton().isVisible(); }));
        EXPECT_EQ(rig.notifications.requests(), requestsBefore) << "showing the step asks nothing";
        row.allowButton().click();
        ASSERT_TRUE(test::waitUntil([&] { return row.grant() == c.shown; }));
        EXPECT_EQ(rig.notifications.requests(), requestsBefore + 1);
        EXPECT_EQ(row.detail(), c.detail);
        // Each state has its own control: denied offers the settings button, unavailable shows a
        // label, and granted has neither.
        EXPECT_EQ(row.openSettingsButton().isVisible(), c.shown == Grant::denied);
        EXPECT_EQ(row.unavailableLabel().isVisible(), c.shown == Grant::unavailable);
    }
}

TEST_F(PermissionsStepView, withoutANotificationServiceTheRowSaysSoAndTheFlowGoesOn)
{
    rig.notifications.setStatus(NotificationStatus::unavailable);
    openPermissions();
    PermissionRow& row = step->notificationsRow();
    ASSERT_TRUE(test::waitUntil([&] { return row.grant() == Grant::unavailable; }));
    EXPECT_TRUE(row.unavailableLabel().isVisible());
    EXPECT_FALSE(row.openSettingsButton().isVisible()) << "no dead end";
    EXPECT_FALSE(row.allowButton().isVisible());
    EXPECT_EQ(row.detail(), "This desktop shows no notifications. Reelcraft works without them.");
    test::screenshot(*flow, "onboarding-permissions-no-notifications");
    // Notifications are optional: Continue stays enabled on this step even when they cannot be
    // had.
    EXPECT_TRUE(canContinue());
}

TEST_F(PermissionsStepView, openSettingsWithoutASettingsProgramSaysWhereToLook)
{
    std::filesystem::create_directories(home.folder.path() / "Documents/Reelcraft");
    rig.notifications.setStatus(NotificationStatus::denied);
    openPermissions();
    PermissionRow& row = step->notificationsRow();
    ASSERT_TRUE(test::waitUntil([&] { return row.openSettingsButton().isVisible(); }));
    row.openSettingsButton().click();
    // With no program to start, the row's detail text is replaced by the hint, which is the
    // visible result of the click.
    ASSERT_TRUE(test::waitUntil([&] { return row.detail() == permissionsPlan::notificationsSettingsHint; }));
    EXPECT_TRUE(rig.desktop->started.empty()) << "the rig's PATH has no settings program";

    test::writeFile(home.folder.path() / "plain-file", "x");
    // Brings the folder row to denied in the same way as the missing-folder test, because that
    // state is what offers its settings button.
    rig.fileChooser->answers = {home.folder.path() / "plain-file/videos"};
    step->changeButton().click();
    ASSERT_TRUE(test::waitUntil([&] { return step->folderRow().grant() == Grant::denied; }));
    step->folderRow().openSettingsButton().click();
    EXPECT_EQ(step->folderRow().detail(), permissionsPlan::folderSettingsHint);
}

} // namespace
} // namespace zoetra
