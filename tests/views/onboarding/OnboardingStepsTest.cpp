// The welcome flow's steps as a person meets them: on the dark backdrop of the
// welcome window, over the real application model with stand-in agents.
#include "app/views/agentsetup/ModelListView.hpp"
#include "app/views/agentsetup/ModelPicker.hpp"
#include "app/views/kit/BrandBackdrop.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/SegmentedControl.hpp"
#include "app/views/onboarding/AgentCard.hpp"
#include "app/views/onboarding/AgentStep.hpp"
#include "app/views/onboarding/CustomAgentFields.hpp"
#include "app/views/onboarding/DarkScheme.hpp"
#include "app/views/onboarding/FloatingMark.hpp"
#include "app/views/onboarding/ModelStep.hpp"
#include "app/views/onboarding/WelcomeStep.hpp"
#include "app/views/concerns/ModelViews.hpp"

#include "testing/ModelEditLog.hpp"
#include "testing/ModelRig.hpp"
#include "testing/RunTask.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"

#include <QAccessible>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra::onboardingStepsTest {
namespace {

using namespace std::chrono_literals;

/// The welcome window's content area: the backdrop with its eight squares and a step over it.
class WelcomeWindow {
public:
    // The size is fixed because the tests read the screenshots at constant places, such as (40,
    // 600) and (876, 4), and those points must stay inside the window and on the same part of it.
    WelcomeWindow()
    {
        window.setFixedSize(880, 620);
        applyDarkScheme(window);
        backdrop->setGeometry(window.rect());
    }
    // Hands the step to the window, which owns and deletes it from then on, and returns the same
    // pointer with its type kept. setParent hides a widget, so a step placed before show() appears
    // together with the window, while one placed afterwards needs a show() of its own.
    template <typename Step> Step* place(Step* step)
    {
        step->setParent(&window);
        step->setGeometry(window.rect());
        return step;
    }
    // Waits for activation because Qt gives the keyboard focus to widgets of the active window. A
    // window that never becomes active is recorded as a failure, yet the test goes on.
    void show()
    {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    /// Where a child's point lies in a screenshot of the window.
    QPoint inWindow(const QWidget& child, QPointF point) const
    {
        // toPoint rounds to the nearest whole pixel, so an offset of 10.75 becomes 11. Callers
        // that look for a thin line therefore search a pixel to either side of the result.
        return child.mapTo(&window, point.toPoint());
    }

    // Must stay declared before the backdrop, whose initialiser takes this window's address as its
    // parent. When the window is destroyed it deletes the backdrop and the placed steps, being
    // their parent.
    QWidget window;
    // The callback gives 0.0 on each call, so whatever the backdrop works out from it is the same
    // in each screenshot.
    BrandBackdrop* backdrop = new BrandBackdrop(
        {{0.07, 0.16}, {0.11, 0.46}, {0.04, 0.66}, {0.14, 0.82}, {0.9, 0.2}, {0.95, 0.4}, {0.86, 0.6}, {0.93, 0.78}},
        [] { return 0.0; }, &window);
};

/// Whether some pixel of the image within `box` is near `colour`.
bool hasColourIn(const QImage& image, const QRect& box, const QColor& colour, int tolerance = 6)
{
    // QRect's bottom() and right() are the last row and column inside the box, hence the <=.
    // QRect(200, 360, 480, 60) is searched over x 200 to 679 and y 360 to 419.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (test::near(image.pixelColor(x, y), colour, tolerance))
                return true;
    // An empty box ends here as well, so an expectation that a colour is absent proves something
    // only while its box still covers the right part of the window.
    return false;
}

// The step takes its time from a callback, so the test moves the entrance by adding to `now` and
// then waits for the step to notice the new time.
TEST(WelcomeStepView, entersOneAfterAnotherAndReturnActsAsGetStarted)
{
    // Declared before the window so that it outlives the step, whose callback holds it by
    // reference.
    double now = 100;
    WelcomeWindow welcome;
    auto* step = welcome.place(new WelcomeStep([&] { return now; }));
    QSignalSpy next(step, &WelcomeStep::next);
    welcome.show();
    EXPECT_TRUE(step->entrancePlaying());

    // The key goes to the plain window rather than to the step or its button, so the count shows
    // that Return acts without either of them being given the key.
    QTest::keyClick(&welcome.window, Qt::Key_Return);
    EXPECT_EQ(next.count(), 1) << "Return works while the entrance still plays";
    step->startButton().click();
    EXPECT_EQ(next.count(), 2);

    // 0.5 s in: the mark and the first three words are on their way, the paragraph has not started.
    auto* mark = step->findChild<FloatingMark*>();
    ASSERT_NE(mark, nullptr);
    // The clock still stands at its starting value, so the entrance has made no progress at all,
    // however long showing the window took.
    EXPECT_EQ(mark->entrance().opacity, 0);
    now += 0.5;
    ASSERT_TRUE(test::waitUntil([&] { return mark->entrance().opacity > 0.5; })) << "the entrance clock moves it";
    const QImage entering = test::screenshot(welcome.window, "onboarding-welcome-entering");
    // This is where the grey paragraph will stand. For an absent colour a wide tolerance makes the
    // check stricter, since fainter shades of the text would be caught too.
    EXPECT_FALSE(hasColourIn(entering, QRect(200, 360, 480, 60), QColor(153, 153, 153), 20)) << "no paragraph yet";

    // The clock now reads 105.5, which is 5.5 seconds after the start and past the end of the
    // entrance.
    now += 5;
    ASSERT_TRUE(test::waitUntil([&] { return !step->entrancePlaying(); })) << "the entrance clock stops once settled";
    const QImage shot = test::screenshot(welcome.window, "onboarding-welcome");
    EXPECT_EQ(shot.pixelColor(40, 600), brand::ink()) << "the backdrop's ink";
    // geometry() is relative to the button's parent. It serves as a box in the screenshot only
    // while that parent begins at the window's top left corner, as the placed step does.
    const QRect button = step->startButton().geometry();
    EXPECT_TRUE(hasColourIn(shot, button, brand::lime(), 2)) << "the lime Get started";
    // "motion." is the lime word of the headline, on its second line, right of the middle.
    const QRect secondLine(400, button.top() - 175, 220, 50);
    // The box is measured up from the button, so it moves with the layout: it covers the rows from
    // 175 to 126 pixels above the button's top.
    EXPECT_TRUE(hasColourIn(shot, secondLine, brand::lime(), 12)) << "the last word is lime";
    const QRect firstLine(280, button.top() - 245, 320, 45);
    // This box ends 201 pixels above the button, clear of the second line's box, so the lime word
    // cannot leak into it. The tolerance is 40 here against 12 above because this time the colour
    // must be missing.
    EXPECT_FALSE(hasColourIn(shot, firstLine, brand::lime(), 40)) << "the first line is white";

    // The entrance has settled by now, so the mark's own movement does not depend on the entrance
    // clock; hiding the window is what stops it.
    EXPECT_TRUE(mark->animating());
    welcome.window.hide();
    EXPECT_FALSE(mark->animating()) << "the mark's clock runs only while shown";
}

/// The agent step over four kinds of agent: Claude Code and Codex found,
/// OpenCode missing, and the custom one.
class AgentStepView : public ::testing::Test {
protected:
    // Sets up the agents before any detection runs. ModelStepView's constructor runs after this
    // one and replaces the kinds and the installed set, but keeps these names. The custom agent is
    // given no name here.
    AgentStepView()
    {
        rig.agents.kinds = {"claude-code", "codex", "opencode", "custom"};
        rig.agents.names = {{"claude-code", "Claude Code"}, {"codex", "Codex"}, {"opencode", "OpenCode"}};
        rig.agents.installed = {"claude-code", "codex"};
    }
    // Runs a detection through to its end, so the tests can check its results on the next line
    // without waiting.
    void detect() { test::runTask(rig.model().agentAvailability().redetect()); }
    static void click(QWidget& widget, QPoint at)
    {
        QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, at);
    }

    // Declared before the window so that the model outlives the steps, which are built on it and
    // deleted with the window.
    test::ModelRig rig;
    WelcomeWindow welcome;
};

TEST_F(AgentStepView, eachMissingAgentsInstallCommandShowsWholeBesideItsCopyButton)
{
    // With nothing installed, each of the three known agents has to show its install command. The
    // custom one has none and is left out of the table below.
    rig.agents.installed = {};
    auto* step = welcome.place(new AgentStep(onboardingConcerns(rig.model())));
    welcome.show();
    detect();
    const std::pair<const char*, const char*> commands[] = {
        {"claude-code", "npm install -g @anthropic-ai/claude-code"},
        {"codex", "npm install -g @openai/codex"},
        {"opencode", "npm install -g opencode-ai"},
    };
    for (const auto& [id, command] : commands) {
        AgentCard* card = step->card(id);
        ASSERT_NE(card, nullptr) << id;
        // The card breaks the command into lines. Joining them with single spaces must give the
        // exact command back, so a dropped word or a break inside a word fails the comparison.
        const QStringList lines = card->installCommandLines();
        EXPECT_EQ(lines.join(QLatin1Char(' ')).toStdString(), command) << id;
        EXPECT_LE(lines.size(), 2) << id << ": the lines fit the card";
    }
    test::screenshot(welcome.window, "onboarding-agent-step-none-found");
}

// Follows one step through a whole visit: first the search, then a click on a missing agent, a
// found one and the custom one. Each part starts from the choice the previous one left.
TEST_F(AgentStepView, showsACardPerAgentAndOnlyFoundOnesOrTheCustomOneCanBeChosen)
{
    auto* step = welcome.place(new AgentStep(onboardingConcerns(rig.model())));
    welcome.show();
    EXPECT_TRUE(step->searching()) << "until the first detection ends";
    // No card exists before the first detection ends, so card() gives null until then. The cards
    // may be dereferenced only after detect().
    EXPECT_EQ(step->card("claude-code"), nullptr);

    detect();
    EXPECT_FALSE(step->searching());
    AgentCard& opencode = *step->card("opencode");
    // Nothing has been chosen yet, so the empty agentID() afterwards shows that the click on a
    // missing agent was ignored.
    click(opencode, opencode.rect().center());
    EXPECT_EQ(step->agentID(), std::nullopt) << "a missing agent's card changes nothing";
    EXPECT_EQ(opencode.copyButton().text(), "Copy");
    EXPECT_EQ(opencode.copyButton().accessibleName(), "Copy npm install -g opencode-ai") << "named by what it copies";
    opencode.copyButton().click();
    EXPECT_EQ(rig.desktop->clipboard, "npm install -g opencode-ai");
    EXPECT_EQ(opencode.copyButton().text(), "Copied");
    EXPECT_TRUE(step->card("claude-code")->copyButton().isHidden()) << "a found agent has nothing to copy";

    click(*step->card("codex"), step->card("codex")->rect().center());
    EXPECT_EQ(step->agentID(), "codex");
    EXPECT_TRUE(step->card("codex")->isSelected());
    EXPECT_TRUE(step->customFields().isHidden());
    EXPECT_TRUE(step->searchAgainButton().isHidden()) << "agents were found";

    AgentCard& custom = *step->card("custom");
    click(custom, custom.rect().center());
    EXPECT_EQ(step->agentID(), "custom");
    EXPECT_FALSE(step->card("codex")->isSelected());
    ASSERT_FALSE(step->customFields().isHidden());
    // Two answers for two presses of the choose button: the first gives a path, and the second, an
    // empty one, stands for a cancelled dialog.
    rig.fileChooser->answers = {std::filesystem::path("/opt/agents/chosen-agent"), std::nullopt};
    step->customFields().chooseButton().click();
    ASSERT_TRUE(test::waitUntil([&] { return step->customFields().executableField().text() == "/opt/agents/chosen-agent"; }));
    step->customFields().chooseButton().click();
    // A cancel leaves no change to wait for. Pending work is settled first, because otherwise the
    // unchanged text could be read before the second answer had arrived.
    test::VirtualTimerSource::settle();
    EXPECT_EQ(step->customFields().executableField().text(), "/opt/agents/chosen-agent") << "a cancel keeps the text";
    step->customFields().executableField().clear();
    QTest::keyClicks(&step->customFields().executableField(), "~/bin/my-agent");
    // The text was typed without Return and without leaving the field, so the model can hold the
    // whole of it only if it is stored during typing.
    EXPECT_EQ(rig.model().agents().custom().executable, "~/bin/my-agent") << "every keystroke is stored";

    const QImage shot = test::screenshot(welcome.window, "onboarding-agent-step");

    // Aims at the middle of the card's left edge, just inside the room kept for the glow. The
    // point is rounded to a pixel, so the search covers three pixels in one row, from one left of
    // it to one right.
    const QPoint border = welcome.inWindow(custom, {AgentCard::glowRoom + 0.75, custom.height() / 2.0});
    EXPECT_TRUE(hasColourIn(shot, QRect(border - QPoint(1, 0), QSize(3, 1)), brand::lime(), 40))
        << "the chosen card's lime border";
    const QPoint unchosen = welcome.inWindow(*step->card("codex"), {AgentCard::glowRoom + 0.5, 50});
    // The same kind of search on a card that is not chosen, with the wider tolerance of 60, so
    // that even a pale lime would fail.
    EXPECT_FALSE(hasColourIn(shot, QRect(unchosen - QPoint(1, 0), QSize(3, 1)), brand::lime(), 60));
    EXPECT_EQ(shot.pixelColor(876, 4), brand::ink()) << "the backdrop's ink";
}

TEST_F(AgentStepView, offersToSearchAgainWhileNoAgentIsFound)
{
    rig.agents.installed = {};
    auto* step = welcome.place(new AgentStep(onboardingConcerns(rig.model())));
    welcome.show();
    detect();
    ASSERT_FALSE(step->searchAgainButton().isHidden());
    EXPECT_FALSE(step->card("claude-code")->selectable());

    // The step does not learn of this until the next search, so the change seen below comes from
    // the button alone.
    rig.agents.installed = {"claude-code"};
    step->searchAgainButton().click();
    // Unlike detect(), the button only starts the search, so the result has to be waited for.
    ASSERT_TRUE(test::waitUntil([&] { return step->card("claude-code")->selectable(); }));
    EXPECT_TRUE(step->searchAgainButton().isHidden());
    EXPECT_EQ(step->agentID(), std::nullopt) << "searching again chooses nothing";
}

// The third field is the same for each model. Efforts default to none, as for the eleven filler
// models; a model that lists some offers them as thinking levels in the picker.
AgentModel model(std::string id, std::string name, std::optional<std::string> provider,
                 std::vector<std::string> efforts = {})
{
    return {std::move(id), std::move(name), "A model", std::move(provider), std::move(efforts)};
}

/// The model step of Claude Code, found, with thirteen models.
class ModelStepView : public AgentStepView {
protected:
    ModelStepView()
    {
        rig.agents.kinds = {"claude-code", "codex"};
        rig.agents.installed = {"claude-code"};
        std::vector<AgentModel> models{model("opus", "Opus", "Anthropic", {"low", "high"}),
                                       model("sonnet", "Sonnet", "Anthropic", {"low"})};
        // Two Anthropic models and these eleven make the thirteen that the search field counts.
        // Being of another provider, they form a second group below the first.
        for (int index = 0; index < 11; ++index)
            models.push_back(model("m" + std::to_string(index), "Model " + std::to_string(index), "Other"));
        rig.agents.modelLists["claude-code"] = models;
        // Runs before the step is built, so the step finds Claude Code already detected. The model
        // list is separate: tests that need it wait until it has loaded.
        detect();
        step = welcome.place(new ModelStep(onboardingConcerns(rig.model()), "claude-code"));
        // The reply time is written in the step's locale; these cases read English.
        step->setLocale(QLocale(QLocale::English));
        welcome.show();
    }
    std::string status() const { return step->statusText().text().toStdString(); }
    /// The session of the `number`th connection check, once started.
    test::FakeAgents::Start& checkSession(std::size_t number)
    {
        // Sessions are counted from 1. If the check never starts, the expectation is recorded and
        // at() then throws, which ends the test instead of reading past the end.
        EXPECT_TRUE(test::waitUntil([&] { return rig.agents.starts.size() >= number; }));
        return rig.agents.starts.at(number - 1);
    }

    ModelStep* step = nullptr;
};

TEST_F(ModelStepView, picksAModelAndItsThinkingThroughTheAgentChoice)
{
    ModelPicker& picker = *step->picker();
    ASSERT_TRUE(test::waitUntil([&] { return rig.model().agents().models().contains("claude-code"); }))
        << "loaded when shown";
    EXPECT_FALSE(picker.searchField().isHidden());
    EXPECT_EQ(picker.searchField().placeholderText(), "Search 13 models");
    EXPECT_EQ(picker.rowTitles().mid(0, 4), (QStringList{"Claude Code's default", "ANTHROPIC", "Opus", "Sonnet"}));

    // The blanks and capitals still find Sonnet, so the search ignores both. A provider's header
    // stays as long as one of its models matches.
    QTest::keyClicks(&picker.searchField(), " SONN ");
    EXPECT_EQ(picker.rowTitles(), (QStringList{"Claude Code's default", "ANTHROPIC", "Sonnet"}));
    QTest::keyClicks(&picker.searchField(), "x");
    EXPECT_EQ(picker.rowTitles(), QStringList{"Claude Code's default"}) << "search never hides Default";
    picker.searchField().clear();

    EXPECT_FALSE(picker.thinkingShown());
    ASSERT_TRUE(picker.clickRow("Opus"));
    EXPECT_EQ(rig.model().agents().choice("claude-code"), (AgentModelChoice{"opus", std::nullopt}));
    ASSERT_TRUE(picker.thinkingShown());
    // The segments are the default followed by the model's own efforts. For Opus 0 is the default,
    // 1 is low and 2 is high; for Sonnet 1 is low and there is no 2.
    picker.thinking()->setCurrentIndex(2);
    EXPECT_EQ(rig.model().agents().choice("claude-code"), (AgentModelChoice{"opus", "high"}));

    // The stored effort stays with a model that lists it and goes with one that does not.
    ASSERT_TRUE(picker.clickRow("Sonnet"));
    EXPECT_EQ(rig.model().agents().choice("claude-code"), (AgentModelChoice{"sonnet", std::nullopt}));
    picker.thinking()->setCurrentIndex(1);
    ASSERT_TRUE(picker.clickRow("Opus"));
    EXPECT_EQ(rig.model().agents().choice("claude-code"), (AgentModelChoice{"opus", "low"}));
    // An effort stored in an earlier run that the model does not list leaves no segment chosen.
    rig.model().agents().setModelChoices({{"claude-code", {"opus", "medium"}}});
    EXPECT_EQ(picker.thinking()->currentIndex(), -1);
    // Replaces the unlisted medium with low, so that the next step can show the default row
    // clearing the model while the effort stays stored.
    picker.thinking()->setCurrentIndex(1);
    ASSERT_TRUE(picker.clickRow("Claude Code's default"));
    EXPECT_EQ(rig.model().agents().choice("claude-code"), (AgentModelChoice{std::nullopt, "low"}));
    EXPECT_FALSE(picker.thinkingShown()) << "no model, no thinking";
}

TEST_F(ModelStepView, theModelListFollowsTheSearchByEditsAndIsAKeyboardListNamedForScreenReaders)
{
    ModelPicker& picker = *step->picker();
    ASSERT_TRUE(test::waitUntil([&] { return rig.model().agents().models().contains("claude-code"); }));
    ModelListView& list = picker.list();
    test::ModelEditLog log(list.models());
    QTest::keyClicks(&picker.searchField(), "sonn");
    picker.searchField().clear();
    // The full list has 16 rows: the default at 0, a header at 1, Opus and Sonnet at 2 and 3, the
    // second header at 4 and its models at 5 to 15. Removing from the bottom and inserting from
    // the top keeps the row numbers valid, and Sonnet's row is never touched.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"remove 4-15", "remove 2-2", "insert 2-2", "insert 4-15"}))
        << "the other provider's group, then Opus, and back";

    list.setFocus(Qt::TabFocusReason);
    const auto currentTitle = [&] { return list.currentIndex().data().toString().toStdString(); };
    EXPECT_EQ(currentTitle(), "Claude Code's default") << "the stored choice's row";
    // One key press with the row that is current after it and the model that is stored after it;
    // an empty `chosen` means the default.
    struct Step {
        Qt::Key key;
        const char* current;
        std::optional<std::string> chosen;
    };
    // The presses build on each other, so their order matters. Arrows and Home move the current
    // row and leave the stored model alone, while Return and Space store the current row.
    const Step steps[] = {
        {Qt::Key_Down, "Opus", std::nullopt}, // over the provider's header; moving chooses nothing
        {Qt::Key_Down, "Sonnet", std::nullopt},
        {Qt::Key_Return, "Sonnet", "sonnet"},
        {Qt::Key_Up, "Opus", "sonnet"},
        {Qt::Key_Space, "Opus", "opus"},
        {Qt::Key_Home, "Claude Code's default", "opus"},
        {Qt::Key_Return, "Claude Code's default", std::nullopt},
    };
    // This `step` hides the fixture's pointer of the same name inside the loop.
    for (const Step& step : steps) {
        QTest::keyClick(&list, step.key);
        EXPECT_EQ(currentTitle(), step.current);
        EXPECT_EQ(rig.model().agents().choice("claude-code").model, step.chosen) << step.current;
    }
    rig.model().agents().setModelChoices({{"claude-code", {"sonnet", std::nullopt}}});
    EXPECT_EQ(currentTitle(), "Sonnet") << "a choice made elsewhere moves the current row";

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::List);
    EXPECT_EQ(face->text(QAccessible::Name), "Models");
    QStringList items;
    // Four items are enough to cover the default, a header and two models; the header has to be
    // reported as a list item as well.
    for (int child = 0; child < face->childCount() && items.size() < 4; ++child)
        if (QAccessibleInterface* item = face->child(child); item->role() == QAccessible::ListItem)
            items << item->text(QAccessible::Name);
    EXPECT_EQ(items, (QStringList{"Claude Code's default", "ANTHROPIC", "Opus", "Sonnet"}));
}

TEST_F(ModelStepView, theModelListDrawsItsRowsInTheWelcomeFlowsDarkColours)
{
    ModelPicker& picker = *step->picker();
    ASSERT_TRUE(test::waitUntil([&] { return rig.model().agents().models().contains("claude-code"); }));
    const QPalette& colours = picker.list().palette();
    EXPECT_EQ(colours.color(QPalette::WindowText), QColor(Qt::white)) << "white titles on the dark panel";
    EXPECT_EQ(colours.color(QPalette::Highlight), brand::lime()) << "the chosen row's mark in lime";
}

TEST_F(ModelStepView, checksTheConnectionWithOneMessageInAScratchFolder)
{
    EXPECT_EQ(status(), "Make sure Claude Code is signed in and answers.");
    EXPECT_EQ(step->checkButton().text(), "Check connection");
    step->checkButton().click();
    EXPECT_FALSE(step->checkButton().isEnabled());
    EXPECT_EQ(step->checkButton().text(), "Check again");
    EXPECT_EQ(status(), "Saying hello to Claude Code\u2026");

    auto& session = checkSession(1);
    EXPECT_TRUE(session.project.filename().string().starts_with("reelcraft-check-"));
    EXPECT_TRUE(std::filesystem::is_directory(session.project));
    EXPECT_EQ(session.scopeKey, "project");
    EXPECT_EQ(session.tooling, std::nullopt);
    // Comparing the whole list also shows that no second message was sent.
    EXPECT_EQ(rig.agents.sentTexts(), std::vector<std::string>{"Reply with just the word OK."});
    // The rig's clock moves before the reply is pushed, so the measured time is 3.04 seconds,
    // shown with one decimal as 3.0s.
    rig.advance(3040ms);
    session.session->turns.back()->push(AgentEvent::text("OK"));
    session.session->turns.back()->finish();
    ASSERT_TRUE(test::waitUntil([&] { return step->check().phase == connectionStatus::State::Phase::passed; }));
    EXPECT_EQ(status(), "Connected \u2014 Claude Code replied in 3.0s");
    EXPECT_FALSE(std::filesystem::exists(session.project)) << "the scratch folder is removed";
    EXPECT_TRUE(step->checkButton().isEnabled());

    ASSERT_TRUE(test::waitUntil([&] { return rig.model().agents().models().contains("claude-code"); }));
    // Needs the loaded list, as there is no Sonnet row to click before that. The new choice
    // discards the passed check and brings back the first title and text.
    ASSERT_TRUE(step->picker()->clickRow("Sonnet"));
    EXPECT_EQ(status(), "Make sure Claude Code is signed in and answers.") << "a new model needs a new check";
    EXPECT_EQ(step->checkButton().text(), "Check connection");

    step->checkButton().click();
    auto& failing = checkSession(2);
    failing.session->turns.back()->push(AgentEvent::error("Please run /login"));
    failing.session->turns.back()->finish();
    ASSERT_TRUE(test::waitUntil([&] { return step->check().phase == connectionStatus::State::Phase::failed; }));
    EXPECT_EQ(status(), "Please run /login");
    EXPECT_FALSE(step->signInButton().isHidden()) << "the agent was found, so it can sign in";
    EXPECT_EQ(step->signInButton().text(), "Sign in in a terminal");
    test::screenshot(welcome.window, "onboarding-model-step-failed");
}

TEST_F(ModelStepView, aLongFailureIsShownWholeAndTheButtonIsHeardByItsNewTitle)
{
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&step->checkButton());
    EXPECT_EQ(button->text(QAccessible::Name), "Check connection");
    step->checkButton().click();
    // The interface was fetched before the click, so the new name shows that it is read from the
    // button afresh and not kept from the start.
    EXPECT_EQ(button->text(QAccessible::Name), "Check again") << "renamed with its title";

    const std::string failure = "Custom agent isn't installed. There is no program Reelcraft can run at "
                                "/opt/coding-agents/current/bin/my-agent-with-a-rather-long-name-that-wraps "
                                "beyond two lines of the row.";
    auto& session = checkSession(1);
    session.session->turns.back()->push(AgentEvent::error(failure));
    session.session->turns.back()->finish();
    ASSERT_TRUE(test::waitUntil([&] { return step->check().phase == connectionStatus::State::Phase::failed; }));
    EXPECT_EQ(status(), failure);
    QLabel& text = step->statusText();
    // Applies the waiting layout at once, so the width and height read below belong to the new
    // text.
    step->layout()->activate();
    QApplication::processEvents();
    EXPECT_LE(text.width(), 360);
    // Guards the test itself: if the font let the text fit on fewer lines, the height check after
    // it would prove little.
    EXPECT_GE(text.heightForWidth(text.width()), 3 * text.fontMetrics().lineSpacing()) << "the fixture wraps to three lines";
    EXPECT_GE(text.height(), text.heightForWidth(text.width())) << "every line shows, none cut off";
}

TEST_F(ModelStepView, spaceOnCheckConnectionKeepsTheKeyboardOnItThroughTheCheck)
{
    welcome.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&welcome.window));
    step->checkButton().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(step->checkButton().showsFocusRing());
    QTest::keyClick(&step->checkButton(), Qt::Key_Space);
    ASSERT_FALSE(step->checkButton().isEnabled()) << "the check runs";
    // Qt moves the focus away from a widget that is disabled, which would hand the next key press
    // to a neighbouring control. The step holds the focus instead and gives it back once the
    // button is enabled.
    EXPECT_EQ(QApplication::focusWidget(), step) << "no other control takes the next key";

    auto& session = checkSession(1);
    session.session->turns.back()->push(AgentEvent::text("OK"));
    session.session->turns.back()->finish();
    ASSERT_TRUE(test::waitUntil([&] { return step->checkButton().isEnabled(); }));
    EXPECT_EQ(QApplication::focusWidget(), &step->checkButton());
    EXPECT_TRUE(step->checkButton().showsFocusRing());
}

TEST_F(ModelStepView, theCustomAgentIsCheckedWithoutAModelList)
{
    auto* custom = welcome.place(new ModelStep(onboardingConcerns(rig.model()), "custom"));
    // The window is already on screen, and a step placed in it now stays hidden until it is shown.
    custom->show();
    EXPECT_EQ(custom->picker(), nullptr);
    EXPECT_EQ(custom->statusText().text(), "Make sure your agent is signed in and answers.")
        << "the custom agent is not among the offered kinds here";
    // This fixture offers claude-code and codex only, so the id "custom" matches no kind and the
    // check must end without leaving idle.
    custom->runCheck();
    EXPECT_EQ(custom->check().phase, connectionStatus::State::Phase::idle) << "no kind has the id: nothing happens";
}

} // namespace
} // namespace zoetra::onboardingStepsTest
