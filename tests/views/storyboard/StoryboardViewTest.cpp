/*
 * Drives the whole storyboard board against a real model, a project on disk and scripted agent
 * turns. A test prepares the project files, calls open(), which loads them and shows the view,
 * then acts through keys, mouse or the model and checks the widgets, the model and the saved
 * files. Files a test needs at loading must be written before open(), except storyboard.json,
 * which open() writes itself. Some tests also save a screenshot, and the last one checks single
 * pixels of it.
 */
#include "app/views/storyboard/StoryboardView.hpp"
#include "app/conversation/StoryboardPrompts.hpp"
#include "app/model/Selection.hpp"

#include "app/views/concerns/ModelViews.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/WorkingShimmer.hpp"
#include "app/views/storyboard/BoardPlaceholders.hpp"
#include "app/views/storyboard/CardField.hpp"
#include "app/views/storyboard/CardPicture.hpp"
#include "app/views/storyboard/NewSceneCard.hpp"
#include "app/views/storyboard/PacingBar.hpp"
#include "app/views/storyboard/StoryboardCard.hpp"
#include "app/views/storyboard/StoryboardHeader.hpp"
#include "kit/core/io/FileReading.hpp"

#include "tests/testing/DoubleClick.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/ScriptedTurns.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

// STATUS is filled in by withStatus(). Only s3 carries the changed mark, so a generated board
// starts with one scene to update. The titles differ from the scene names, which lets a test tell
// which of the two is shown.
const std::string fourCards = R"({"status":"STATUS","targetSeconds":12,"cards":[
  {"id":"s1","title":"Cold open","purpose":"Hook the viewer","onScreenText":"Meet Loop","visual":"A dark room","motion":"Slow push in"},
  {"id":"s2","title":"The problem","visual":"Tangled cables"},
  {"id":"s3","title":"The turn","visual":"Cables untie themselves","changed":true},
  {"id":"s4","title":"Available now","onScreenText":"loop.app"}]})";

/// The storyboard text with its status.
std::string withStatus(const std::string& status)
{
    // The search is case-sensitive, so it passes over the "status" key and finds the placeholder
    // value; 6 is that placeholder's length.
    std::string text = fourCards;
    text.replace(text.find("STATUS"), 6, status);
    return text;
}

/// A four-scene project with a storyboard, opened in the real model, and the
/// board in an active window.
class Board : public ::testing::Test {
protected:
    // Overwrites storyboard.json with the four cards, so a test that wants another storyboard has
    // to write it afterwards and reload. Agents are detected before the view exists, so its
    // buttons start out in their final state.
    void open(const std::string& status, bool withAgent = true)
    {
        project_.write("storyboard.json", withStatus(status));
        if (withAgent) {
            rig_.agents.installed = {"claude-code"};
            test::runTask(rig_.model().agentAvailability().redetect());
        }
        rig_.model().open(project_.root(), false);
        rig_.advance(0ms);
        view_ = std::make_unique<StoryboardView>(storyboardConcerns(rig_.model()));
        view_->resize(1100, 760);
        view_->show();
        view_->activateWindow();
        // Keyboard focus only works in an active window, and many of these tests depend on
        // hasFocus() or on a field losing focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get()));
        settle();
    }

    /// Lets the grid settle its layout and build the cards that came into view.
    static void settle()
    {
        // The second round handles what was posted while the first one ran.
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Meant for cards in or near the visible part: the board gives null for a card it has not
    // built, as the long storyboard test shows.
    StoryboardCard& card(const std::string& sceneId)
    {
        StoryboardCard* found = view_->card(sceneId);
        EXPECT_NE(found, nullptr) << sceneId;
        return *found;
    }

    /// Types `text` over the field's text and leaves the field.
    void retype(CardField& field, const QString& text)
    {
        field.setFocus();
        field.selectAll();
        // Typing an empty string sends no key at all and would leave the selected text in place,
        // so clearing needs a Backspace.
        if (text.isEmpty())
            QTest::keyClick(&field, Qt::Key_Backspace);
        else
            QTest::keyClicks(&field, text);
        // Taking the focus away is what makes the field commit its draft.
        view_->setFocus();
    }

    // Reads the disk and not the model, so a check on it shows that an edit was really saved.
    std::string storyboardFile() const { return readDocumentFile(project_.root() / "storyboard.json"); }

    // Lengths are in milliseconds: s2's 2500 shows as "2.5s" on its card. Members are destroyed in
    // reverse order, so the view goes first, while the model it is wired to and the project folder
    // it may still write a draft into exist.
    test::ProjectFixture project_{{{"s1", 3000}, {"s2", 2500}, {"s3", 4000}, {"s4", 2000}}};
    test::ModelRig rig_;
    std::unique_ptr<StoryboardView> view_;
};

TEST_F(Board, editingVisualMarksTheCardChangedOnlyOnceTheVideoIsGenerated)
{
    open("draft");
    retype(*card("s2").field("visual"), "Knotted cables");
    // The fixture text has no space after its colons, so this match can only come from a file the
    // application wrote.
    EXPECT_NE(storyboardFile().find(R"("visual": "Knotted cables")"), std::string::npos) << storyboardFile();
    // The mark must stay absent, not become false: before the video is generated, an edit has
    // nothing to be out of date with.
    EXPECT_FALSE(rig_.model().openProject().storyboard()->card("s2")->changed.has_value());
    EXPECT_FALSE(card("s2").changed());
    EXPECT_EQ(view_->header()->action().kind, headerAction::Kind::generate);
}

// The count goes from 1 to 2 because s3 was marked from the start and the edit adds s2. The same
// mark is followed through the file, the card, its badge and the header button.
TEST_F(Board, editingVisualOnAGeneratedVideoShowsTheMarkAndOffersTheUpdate)
{
    project_.write("storyboard.json", withStatus("generated"));
    open("generated");
    // Only s3 is marked in the fixture.
    EXPECT_EQ(view_->header()->action().text, "Update 1 Scene");
    retype(*card("s2").field("visual"), "Knotted cables");
    const std::string file = storyboardFile();
    const std::size_t s2 = file.find(R"("id": "s2")");
    ASSERT_NE(s2, std::string::npos) << file;
    EXPECT_NE(file.find(R"("changed": true)", s2), std::string::npos) << file;
    EXPECT_TRUE(card("s2").changed());
    EXPECT_EQ(card("s2").picture()->look().badge, cardLook::Badge::changed);
    EXPECT_EQ(view_->header()->action().text, "Update 2 Scenes");
    EXPECT_EQ(view_->header()->actionWidget(), view_->header()->updateButton());
    EXPECT_EQ(view_->header()->updateButton()->text(), "Update 2 Scenes");
}

TEST_F(Board, withoutAnAgentTheUpdateIsDisabledAndSaysWhyUntilOneIsFound)
{
    open("generated", false);
    // The same button is kept across the new detection, so its state and tooltip have to change in
    // place without the view being rebuilt.
    QPushButton* update = view_->header()->updateButton();
    ASSERT_EQ(view_->header()->actionWidget(), update);
    EXPECT_FALSE(update->isEnabled());
    EXPECT_TRUE(update->toolTip().startsWith("No coding agent found.")) << update->toolTip().toStdString();
    rig_.agents.installed = {"claude-code"};
    test::runTask(rig_.model().agentAvailability().redetect());
    EXPECT_TRUE(update->isEnabled());
    EXPECT_EQ(update->toolTip(), "");
}

// One edit is stored in two places with different rules: the scene's name keeps the spaces, the
// card's title loses them. The field ends up showing the card's version.
TEST_F(Board, aTitleRenamesTheSceneAsTypedAndTheCardTrimmed)
{
    open("generated");
    retype(*card("s1").title(), "  Big open  ");
    EXPECT_EQ(rig_.model().openProject().sceneName("s1"), "  Big open  ");
    EXPECT_EQ(rig_.model().openProject().storyboard()->card("s1")->title, "Big open");
    EXPECT_EQ(card("s1").title()->toPlainText(), "Big open") << "the left field shows what was stored";
    EXPECT_FALSE(card("s1").changed()) << "a title marks nothing";
}

// A blank title is refused by the draft, so the file must be byte for byte what it was and neither
// the scene nor the card is renamed.
TEST_F(Board, clearingATitleShowsTheStoredTitleAgainAndTheStoryboardStillLoads)
{
    open("generated");
    const std::string before = storyboardFile();
    retype(*card("s1").title(), "");
    EXPECT_EQ(card("s1").title()->toPlainText(), "Cold open");
    EXPECT_EQ(storyboardFile(), before);
    EXPECT_EQ(rig_.model().openProject().sceneName("s1"), "s1") << "the scene keeps its name";
    EXPECT_TRUE(Storyboard::load(project_.root()).has_value());
    EXPECT_EQ(view_->content(), boardContent::Content::grid);
}

TEST_F(Board, doubleClickingAPictureOpensThatSceneForEditing)
{
    open("draft");
    // Starts from the storyboard tab, so that finding the edit tab afterwards is the double
    // click's doing.
    rig_.model().windowState().showWorkspace(WorkspaceTab::storyboard);
    CardPicture* picture = card("s3").picture();
    EXPECT_EQ(picture->toolTip(), "Double-click to edit this scene");
    test::doubleClick(*picture, picture->rect().center());
    EXPECT_EQ(rig_.model().windowState().workspaceTab(), WorkspaceTab::edit);
    EXPECT_EQ(rig_.model().windowState().previewMode(), PreviewMode::scene);
    EXPECT_EQ(rig_.model().selection().sceneId(), std::optional<std::string>("s3"));
}

TEST_F(Board, cardsShowTheirSceneNumberTitleLengthAndEmptyFieldsWithoutACard)
{
    // Replaces the fixture's scene list, so the first four are repeated. "extra" has no card in
    // the storyboard and therefore falls back to its scene name and to empty fields with
    // placeholders.
    project_.writeScenes({{"s1", 3000}, {"s2", 2500}, {"s3", 4000}, {"s4", 2000}, {"extra", 1500, "[]", "Extra bit"}});
    open("draft");
    std::vector<std::string> order;
    for (StoryboardCard* shown : view_->cards())
        order.push_back(shown->sceneId());
    EXPECT_EQ(order, (std::vector<std::string>{"s1", "s2", "s3", "s4", "extra"}));
    // Numbers shown to the user start at 1, unlike the index of a boardContent::Entry.
    EXPECT_EQ(card("s3").numberText(), "3");
    EXPECT_EQ(card("s2").lengthText(), "2.5s");
    StoryboardCard& cardless = card("extra");
    EXPECT_EQ(cardless.title()->toPlainText(), "Extra bit");
    EXPECT_EQ(cardless.field("motion")->toPlainText(), "");
    EXPECT_EQ(cardless.field("motion")->placeholderText(), QString::fromUtf8("Add motion\u2026"));
    EXPECT_FALSE(cardless.changed());
}

TEST_F(Board, screenReadersHearEachCardFieldByItsCaptionAndTheNewScenePromptByItsHeading)
{
    open("draft");
    const std::pair<const char*, const char*> fields[] = {
        {"title", "Title"}, {"onScreenText", "On screen"}, {"visual", "Visual"}, {"motion", "Motion"}};
    for (const auto& [key, name] : fields) {
        // The title is not one of the keyed fields and has its own accessor.
        CardField* field = std::string(key) == "title" ? card("s1").title() : card("s1").field(key);
        ASSERT_NE(field, nullptr) << key;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name), name)
            << "not the placeholder (\"Add on screen\u2026\")";
    }
    ASSERT_NE(view_->newSceneCard(), nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view_->newSceneCard()->prompt())->text(QAccessible::Name),
              "New scene");
}

// Alt+Return adds a line to the text, while plain Return commits it, as the last check shows. The
// model is therefore only read after the plain Return.
TEST_F(Board, aCardGrowsWithTheLinesTypedInItsFields)
{
    open("draft");
    StoryboardCard& grown = card("s2");
    const int before = grown.height();
    CardField& motion = *grown.field("motion");
    motion.setFocus();
    QTest::keyClicks(&motion, "Push in");
    QTest::keyClick(&motion, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClicks(&motion, "then hold");
    QTest::keyClick(&motion, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClicks(&motion, "then cut");
    EXPECT_EQ(motion.toPlainText(), "Push in\nthen hold\nthen cut") << "Alt+Return starts a line";
    const int line = QFontMetrics(motion.font()).lineSpacing();
    // Two extra lines should add two line heights; 2 points are allowed for rounding. The height
    // follows through the layout, so it is waited for and not read at once.
    ASSERT_TRUE(test::waitUntil([&] { return grown.height() >= before + 2 * line - 2; }))
        << before << " then " << grown.height();
    QTest::keyClick(&motion, Qt::Key_Return);
    EXPECT_EQ(rig_.model().openProject().storyboard()->card("s2")->motion, std::optional<std::string>("Push in\nthen hold\nthen cut"));
}

TEST_F(Board, deleteIsOfferedOnlyWithASecondScene)
{
    // Leaves a single scene, the case in which Delete must be disabled.
    project_.writeScenes({{"s1", 3000}});
    open("draft");
    std::unique_ptr<QMenu> menu(card("s1").makeMenu());
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(titles, (QStringList{"Edit Scene", "Duplicate", "|", "Delete"}));
    EXPECT_FALSE(menu->actions().last()->isEnabled());

    // Index 1 is Duplicate, as the titles above list it; the separator takes an index too, which
    // puts Delete last at 3.
    menu->actions()[1]->trigger();
    ASSERT_EQ(rig_.model().openProject().scenes().size(), 2u);
    // The menu is made again because the first was built while there was one scene.
    std::unique_ptr<QMenu> again(card("s1").makeMenu());
    EXPECT_TRUE(again->actions().last()->isEnabled());
    again->actions().last()->trigger();
    EXPECT_EQ(view_->cards().size(), 1u) << "the deleted scene's card is gone";
}

// The prompt becomes the new card's visual text, trimmed by the model. The scene is added at the
// end and at once counts as animating, because the agent's turn for it has begun.
TEST_F(Board, addSceneSendsThePromptAsTypedAfterTheLastSceneThenEmptiesIt)
{
    open("draft");
    NewSceneCard* newScene = view_->newSceneCard();
    ASSERT_NE(newScene, nullptr);
    EXPECT_EQ(view_->cards().size(), 4u);
    newScene->prompt()->setPlainText("  Close on the logo  ");
    ASSERT_TRUE(newScene->addButton()->isEnabled());
    QTest::mouseClick(newScene->addButton(), Qt::LeftButton);
    EXPECT_EQ(newScene->prompt()->toPlainText(), "");
    ASSERT_EQ(rig_.model().openProject().scenes().size(), 5u);
    const std::string added = rig_.model().openProject().scenes().back().sceneId;
    EXPECT_EQ(rig_.model().openProject().storyboard()->card(added)->visual, std::optional<std::string>("Close on the logo"));
    EXPECT_EQ(view_->cards().back()->sceneId(), added) << "its card comes before the new-scene card";
    EXPECT_EQ(view_->cards().back()->picture()->look().badge, cardLook::Badge::animating);

    // Four line breaks pass the button's length rule, which does not strip them, but the model
    // trims them to nothing. The field is emptied even though no scene was added.
    newScene->prompt()->setPlainText("\n\n\n\n");
    ASSERT_TRUE(newScene->addButton()->isEnabled());
    QTest::mouseClick(newScene->addButton(), Qt::LeftButton);
    EXPECT_EQ(rig_.model().openProject().scenes().size(), 5u) << "the model trims line breaks and adds nothing";
    EXPECT_EQ(newScene->prompt()->toPlainText(), "");
}

// Builds its own view because open() would write the storyboard this test has to do without. No
// agent is installed at first, so the button must start disabled and become enabled on the same
// view after detection.
TEST_F(Board, withoutAStoryboardTheBoardOffersToWriteOneOnceAnAgentIsThere)
{
    project_.remove("storyboard.json");
    rig_.model().open(project_.root(), false);
    rig_.advance(0ms);
    StoryboardView view(storyboardConcerns(rig_.model()));
    EXPECT_EQ(view.content(), boardContent::Content::noStoryboard);
    EXPECT_EQ(view.header()->title(), "Fixture");
    EXPECT_EQ(view.header()->actionWidget(), nullptr);
    EXPECT_EQ(view.header()->pacing()->targetText(), "");
    EXPECT_FALSE(view.noStoryboard()->createButton()->isEnabled());
    view.resize(900, 520);
    test::screenshot(view, "storyboard-none");

    rig_.agents.installed = {"claude-code"};
    test::runTask(rig_.model().agentAvailability().redetect());
    EXPECT_TRUE(view.noStoryboard()->createButton()->isEnabled());
}

// The fixture's project is never opened here, so there is no name to show and the header falls
// back to a fixed title.
TEST_F(Board, withoutAProjectTheHeaderSaysStoryboard)
{
    StoryboardView view(storyboardConcerns(rig_.model()));
    EXPECT_EQ(view.header()->title(), "Storyboard");
    EXPECT_EQ(view.content(), boardContent::Content::noStoryboard);
}

TEST_F(Board, draftingShowsThePlaceholderUntilTheFirstScene)
{
    // An empty scene list is what keeps the placeholder up; the four cards open() writes do not
    // matter while the status is drafting.
    project_.write("timeline.json",
                   R"({"version":1,"name":"Fixture","fps":30,"width":1280,"height":720,"scenes":[],"audio":[]})");
    open("drafting");
    EXPECT_EQ(view_->content(), boardContent::Content::drafting);
    EXPECT_EQ(view_->header()->action().kind, headerAction::Kind::drafting);
    test::screenshot(*view_, "storyboard-drafting");
    project_.writeScenes({{"s1", 3000}});
    // The model is told to read the files again; the view then has to switch to the grid by
    // itself.
    rig_.model().openProject().reload(project_.root());
    EXPECT_EQ(view_->content(), boardContent::Content::grid);
    EXPECT_EQ(view_->cards().size(), 1u);
}

TEST_F(Board, aDraftingTurnThatEndsWithoutAStoryboardSaysSoAndTryAgainAsksAgain)
{
    project_.write("timeline.json",
                   R"({"version":1,"name":"Fixture","fps":30,"width":1280,"height":720,"scenes":[],"audio":[]})");
    open("drafting");
    // Written after open(), which would otherwise put the four cards back. With cards left, the
    // ended turn would lead to cardsWithoutScenes and not to draftMissing.
    project_.write("storyboard.json", R"({"status":"drafting","targetSeconds":12,"cards":[]})");
    rig_.model().openProject().reload(project_.root());
    EXPECT_EQ(view_->content(), boardContent::Content::drafting) << "the drafting turn is still to come";

    test::ScriptedTurns turns(rig_);
    // The message has to go to the project's chat, since that is the session finished and
    // inspected below.
    rig_.model().navigation().setChatScope(ChatScope::project);
    rig_.model().turns().send(std::string(storyboardPrompts::draftingMessage));
    rig_.advance(0ms);
    EXPECT_EQ(view_->content(), boardContent::Content::drafting);
    // The turn ends with a plain answer and no new storyboard file, so the status on disk still
    // says drafting. Only the ended turn tells this state from the one checked just before.
    turns.finish("project", {AgentEvent::text("I could not write the file.")});
    settle();
    EXPECT_EQ(view_->content(), boardContent::Content::draftMissing);
    EXPECT_EQ(view_->header()->action().kind, headerAction::Kind::generate) << "no longer says Drafting…";
    test::screenshot(*view_, "storyboard-draft-missing");

    QTest::mouseClick(view_->draftMissing()->tryAgainButton(), Qt::LeftButton);
    rig_.advance(0ms);
    settle();
    // Two equal entries: the first message sent by the test and the same one sent again by the
    // button.
    EXPECT_EQ(turns.sent("project"), std::vector<std::string>(2, std::string(storyboardPrompts::draftingMessage)));
    EXPECT_EQ(view_->content(), boardContent::Content::drafting) << "the new turn drafts";
}

TEST_F(Board, cardsWithoutScenesSaySoAndGeneratingMakesAScenePerCard)
{
    project_.write("timeline.json",
                   R"({"version":1,"name":"Fixture","fps":30,"width":1280,"height":720,"scenes":[],"audio":[]})");
    // Emptying the timeline leaves the scene folders on disk, so they are removed too and the
    // scenes must be made from the cards.
    std::filesystem::remove_all(project_.root() / "scenes");
    open("draft");
    EXPECT_EQ(view_->content(), boardContent::Content::cardsWithoutScenes);
    EXPECT_EQ(view_->cardsWithoutScenes()->text()->text(),
              "This storyboard has 4 cards but no scenes yet. Generate the video to make a scene for each card and "
              "animate it.");
    EXPECT_TRUE(view_->header()->generateButton()->isEnabled());
    EXPECT_TRUE(view_->cardsWithoutScenes()->generateButton()->isEnabled());
    test::screenshot(*view_, "storyboard-cards-without-scenes");

    test::ScriptedTurns turns(rig_);
    // This button sits in the placeholder, not in the header; both are enabled, and this test
    // starts the generation from the placeholder.
    QTest::mouseClick(view_->cardsWithoutScenes()->generateButton(), Qt::LeftButton);
    rig_.advance(0ms);
    settle();
    ASSERT_TRUE(rig_.model().openProject().project());
    // The new scenes take over the cards' ids in the cards' order, which is how each card finds
    // its scene again. Their names come from the card titles.
    EXPECT_EQ(rig_.model().openProject().project()->timeline.scenes, (std::vector<std::string>{"s1", "s2", "s3", "s4"}));
    EXPECT_EQ(rig_.model().openProject().sceneName("s1"), "Cold open");
    EXPECT_EQ(rig_.model().openProject().sceneName("s4"), "Available now");
    EXPECT_EQ(view_->content(), boardContent::Content::grid);
    EXPECT_EQ(card("s2").field("visual")->toPlainText(), "Tangled cables") << "each card shows on its new scene";
    EXPECT_EQ(rig_.model().openProject().storyboard()->status, Storyboard::Status::generating);

    // Stopping interrupts the turn, and the test then ends it. The status stays generating with no
    // generation running, which is the case where the header offers Resume.
    QTest::mouseClick(view_->header()->stopButton(), Qt::LeftButton);
    turns.finish("project");
    EXPECT_EQ(view_->header()->actionWidget(), view_->header()->resumeButton());
}

// Forty scenes do not fit the window, so the number of built cards must lie between one row and
// all of them. Only four have a storyboard card, so s40 shows its scene name as title.
TEST_F(Board, aLongStoryboardBuildsOnlyTheCardsInViewAndTheRestAsTheyScrollIn)
{
    std::vector<test::ProjectFixture::Scene> scenes;
    for (int n = 1; n <= 40; ++n)
        scenes.emplace_back("s" + std::to_string(n), 2000);
    project_.writeScenes(scenes);
    open("draft");
    ASSERT_EQ(view_->content(), boardContent::Content::grid);
    const std::size_t built = view_->cards().size();
    EXPECT_GE(built, 3u) << "the first row at least";
    EXPECT_LT(built, 40u) << "not the cards far below";
    EXPECT_EQ(view_->card("s40"), nullptr);
    ASSERT_NE(view_->newSceneCard(), nullptr) << "the last item is there to scroll to";

    // Jumps straight to the end, so the cards in the middle are never in view and should stay
    // unbuilt.
    QScrollBar* scroll = view_->scrollArea()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    settle();
    ASSERT_NE(view_->card("s40"), nullptr);
    EXPECT_EQ(view_->card("s40")->title()->toPlainText(), "s40") << "built and shown with its scene";
    EXPECT_GT(view_->cards().size(), built);
    EXPECT_LT(view_->cards().size(), 40u) << "the cards scrolled past on the way are not all built";
}

// Deleting s1 leaves s2, s3, s4, and moving s4 to the front gives s4, s2, s3. The card must be the
// same object, since a rebuilt one would lose the focus and the text that is not stored yet.
TEST_F(Board, aCardKeepsItsDraftWhileScenesAroundItAreDeletedAndMoved)
{
    open("draft");
    StoryboardCard* turn = &card("s3");
    CardField& visual = *turn->field("visual");
    visual.setFocus();
    visual.selectAll();
    QTest::keyClicks(&visual, "Half typed");
    rig_.model().sceneEdits().deleteScene("s1");
    rig_.model().sceneEdits().moveScene("s4", 0);
    settle();
    EXPECT_EQ(view_->card("s3"), turn) << "the same card, not a new one";
    EXPECT_EQ(visual.toPlainText(), "Half typed");
    EXPECT_TRUE(visual.hasFocus());
    EXPECT_EQ(turn->numberText(), "3");
    std::vector<std::string> order;
    for (StoryboardCard* shown : view_->cards())
        order.push_back(shown->sceneId());
    EXPECT_EQ(order, (std::vector<std::string>{"s4", "s2", "s3"}));
}

TEST_F(Board, aDraftBeingTypedAsTheBoardGoesIsStored)
{
    open("draft");
    CardField& visual = *card("s2").field("visual");
    visual.setFocus();
    visual.selectAll();
    QTest::keyClicks(&visual, "Typed as the board closed");
    // Destroys the view while the field still has focus, so no focus change has committed the text
    // before.
    view_.reset();
    // Loads the file anew instead of asking the model, so the text must have reached the disk.
    const auto board = Storyboard::load(project_.root());
    ASSERT_TRUE(board && board->card("s2"));
    EXPECT_EQ(board->card("s2")->visual, "Typed as the board closed");
}

TEST_F(Board, arrowKeysMoveBetweenCardsAndReturnOpensTheFocusedScene)
{
    open("draft");
    rig_.model().windowState().showWorkspace(WorkspaceTab::storyboard);
    card("s1").setFocus(Qt::TabFocusReason);
    // Looks up the focused widget at each press, so every key goes to wherever the one before
    // moved the focus.
    auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    press(Qt::Key_Left);
    EXPECT_TRUE(card("s1").hasFocus()) << "nothing before the first card";
    press(Qt::Key_Right);
    EXPECT_TRUE(card("s2").hasFocus());
    // Goes back to s1 first, so that Down is tried from the first column.
    press(Qt::Key_Left);
    press(Qt::Key_Down);
    ASSERT_TRUE(card("s4").hasFocus()) << "three columns at this width: the card under the first";
    EXPECT_EQ(card("s4").mapTo(view_.get(), QPoint()).x(), card("s1").mapTo(view_.get(), QPoint()).x());
    press(Qt::Key_Up);
    EXPECT_TRUE(card("s1").hasFocus());
    // Down reaches s4, the last card, and Right from there must go on to the new scene's prompt,
    // which takes the place after it.
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    EXPECT_TRUE(view_->newSceneCard()->prompt()->hasFocus()) << "past the last card, the new scene's prompt";

    // The prompt holds the focus now, and Return there would not open a scene.
    card("s2").setFocus(Qt::TabFocusReason);
    QAccessibleInterface* named = QAccessible::queryAccessibleInterface(&card("s2"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->text(QAccessible::Name), "The problem");
    EXPECT_EQ(named->role(), QAccessible::ListItem);
    press(Qt::Key_Return);
    EXPECT_EQ(rig_.model().windowState().workspaceTab(), WorkspaceTab::edit);
    EXPECT_EQ(rig_.model().selection().sceneId(), std::optional<std::string>("s2"));
}

// Qt's default tab order is the order in which widgets were created, which differs from the scene
// order once cards are built on scrolling. Going to the end and back builds the bottom cards
// before those in the middle.
TEST_F(Board, tabGoesFromCardToCardInTheirOrderWhateverOrderTheyWereBuiltIn)
{
    std::vector<test::ProjectFixture::Scene> scenes;
    for (int n = 1; n <= 40; ++n)
        scenes.emplace_back("s" + std::to_string(n), 2000);
    project_.writeScenes(scenes);
    open("draft");
    QScrollBar* scroll = view_->scrollArea()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    settle();
    scroll->setValue(0);
    settle();
    ASSERT_EQ(view_->card("s40"), view_->cards().back()) << "the bottom cards were built first";
    // Counts the unbroken run of cards built from s1 on. The one after it is not built yet, which
    // makes the step from lastBuilt to following the case where creation order and scene order
    // part.
    int builtFromTop = 0;
    while (view_->card("s" + std::to_string(builtFromTop + 1)))
        ++builtFromTop;
    const std::string lastBuilt = "s" + std::to_string(builtFromTop);
    const std::string following = "s" + std::to_string(builtFromTop + 1);
    // Makes sure that a gap of unbuilt cards lies between the run at the top and those at the
    // bottom.
    ASSERT_LT(builtFromTop, 30);

    card("s1").setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(card("s2").hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(card("s1").hasFocus());

    card(lastBuilt).setFocus(Qt::TabFocusReason);
    // Focusing a card at the edge of the run must build the next one, or Tab would have nowhere to
    // go but the bottom cards.
    ASSERT_NE(view_->card(following), nullptr) << "a focused card's neighbours are built";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(card(following).hasFocus()) << "not the cards built earlier at the bottom";
}

TEST_F(Board, aCardCastsASoftShadowThatDeepensWhileHovered)
{
    open("draft");
    StoryboardCard& first = card("s1");
    // A point 3 below the middle of the card's lower edge, outside the card but within its shadow.
    const QPoint below = first.mapTo(view_.get(), QPoint(first.width() / 2, first.height() + 3));
    const int boardGrey = QColor::fromRgbF(0.955f, 0.955f, 0.955f).red();
    const int atRest = qGray(view_->grab().toImage().pixel(below));
    // One step of grey is allowed for rounding, so a plain board without a shadow fails.
    EXPECT_LT(atRest, boardGrey - 1) << "the shadow shows under the card";

    QTest::mouseMove(first.picture(), first.picture()->rect().center());
    // The shadow deepens over time, so the second grab waits for the end of the hover animation.
    ASSERT_TRUE(test::waitUntil([&] { return first.hoverProgress() == 1; }));
    EXPECT_LT(qGray(view_->grab().toImage().pixel(below)), atRest) << "darker while hovered";
}

// Stop reaches further than the generation: a turn in the chat of s4, started before and unrelated
// to it, is interrupted as well. That is why both sessions are checked and both turns are ended by
// the test.
TEST_F(Board, stopEndsTheGenerationAndInterruptsAnUnrelatedSceneChat)
{
    open("draft");
    test::ScriptedTurns turns(rig_);
    rig_.model().setChatScope(ChatScope::scene);
    rig_.model().navigation().selectScene("s4");
    rig_.model().turns().send("Make the logo bigger");
    rig_.advance(0ms);
    QTest::mouseClick(view_->header()->generateButton(), Qt::LeftButton);
    rig_.advance(0ms);
    EXPECT_EQ(view_->header()->actionWidget(), view_->header()->progressBar()->parentWidget());
    // The bar counts in thousandths: the first phase's fraction of 0.08 shows as 80.
    EXPECT_EQ(view_->header()->progressBar()->value(), 80);

    QTest::mouseClick(view_->header()->stopButton(), Qt::LeftButton);
    EXPECT_EQ(turns.session("scene:s4")->interrupts, 1);
    EXPECT_EQ(turns.session("project")->interrupts, 1);
    turns.finish("project");
    turns.finish("scene:s4");
    EXPECT_EQ(view_->header()->actionWidget(), view_->header()->resumeButton());
}

/// `over` seen through `colour` at its alpha.
QColor blended(const QColor& colour, const QColor& over)
{
    // Each channel is colour * a + over * (1 - a), and the result is opaque. Black at alpha 15
    // over white gives 255 * (1 - 15 / 255) = 240.
    const double a = colour.alphaF();
    return QColor::fromRgbF(static_cast<float>(colour.redF() * a + over.redF() * (1 - a)),
                            static_cast<float>(colour.greenF() * a + over.greenF() * (1 - a)),
                            static_cast<float>(colour.blueF() * a + over.blueF() * (1 - a)));
}

TEST_F(Board, theBriefsPromptReachesItsTooltipAsWritten)
{
    // Qt shows a tooltip that looks like markup as rich text: a prompt's <img> would load the picture.
    const QString prompt = QStringLiteral("<img src=logo.png> <b>Loop</b> & co");
    project_.write("brief.json", R"({"name":"Loop","prompt":")" + prompt.toStdString() +
                                     R"(","seconds":12,"width":1280,"height":720,"fps":30,"style":"bold","styleNotes":"","bpm":120,"brand":{"colors":[]}})");
    open("draft");
    QString tooltip;
    // Finds the prompt's label by its text. If none matches, the tooltip stays empty and the check
    // after the loop fails.
    for (const QLabel* label : view_->header()->findChildren<QLabel*>())
        if (label->text() == view_->header()->prompt())
            tooltip = label->toolTip();
    ASSERT_FALSE(tooltip.isEmpty());
    // Reads the tooltip as rich text the way Qt would. Only if the markup was escaped does the
    // plain text equal the prompt; otherwise the tags would vanish from it.
    QTextDocument shown;
    shown.setHtml(tooltip);
    EXPECT_EQ(shown.toPlainText(), prompt) << tooltip.toStdString();
}

TEST_F(Board, screenshotDuringAGeneration)
{
    project_.write("brief.json", R"({"name":"Loop launch","prompt":"A launch video for Loop, the cable organiser.\nShow the mess, then the calm, then the logo and the price.","seconds":12,"width":1280,"height":720,"fps":30,"style":"bold","styleNotes":"","bpm":120,"brand":{"colors":[]}})");
    open("generating");
    QImage dark(1280, 720, QImage::Format_RGB32);
    dark.fill(QColor(30, 34, 48));
    QImage light(1280, 720, QImage::Format_RGB32);
    light.fill(QColor(232, 220, 196));
    // Only s1 and s3 get a picture, one dark and one light.
    rig_.toolHost->pictures = {{"s1", dark}, {"s3", light}};
    rig_.advance(1s);
    Generation& generation = rig_.model().generation();
    ASSERT_TRUE(generation.start());
    // Puts the generation at one of four scenes done with s2 in work, so s2 is animating while s3
    // keeps its changed mark.
    generation.beginScenes(4);
    generation.sceneEnded();
    generation.markWorking("s2");
    QCoreApplication::processEvents();

    EXPECT_EQ(card("s2").picture()->look().badge, cardLook::Badge::animating);
    EXPECT_EQ(card("s3").picture()->look().badge, cardLook::Badge::changed);
    EXPECT_EQ(view_->header()->actionWidget(), view_->header()->progressBar()->parentWidget());
    const QString prompt = view_->header()->prompt();
    // The brief's line break after "organiser." must have become a space, since the header shows
    // the prompt on one line.
    EXPECT_TRUE(prompt.startsWith("A launch video for Loop, the cable organiser. Show")) << prompt.toStdString();
    EXPECT_TRUE(prompt.endsWith(QString::fromUtf8("\u2026"))) << "cut to one line";
    // The shimmer fades in, so the picture is taken only once it is fully visible.
    ASSERT_TRUE(test::waitUntil([&] { return card("s2").picture()->shimmer()->visibility() == 1; }));
    const QImage shot = test::screenshot(*view_, "storyboard-generating");

    StoryboardCard& changed = card("s3");
    // On the left edge, 30 above the lower corner and so clear of its rounding. The expected alpha
    // of 178 out of 255 is the border's 70 %.
    const QPoint edge = changed.mapTo(view_.get(), QPoint(0, changed.height() - 30));
    EXPECT_TRUE(test::near(shot.pixelColor(edge), blended(QColor(255, 149, 0, 178), semantic::windowBackground()), 8))
        << "the changed card's orange border: " << ::testing::PrintToString(shot.pixelColor(edge)) << " at " << edge.x()
        << ", " << edge.y();
    QWidget* bar = view_->header()->pacing()->bar();
    // The first scene is 3 s of a scale of 12, so it covers about a quarter of the bar and 10
    // points in is well inside it.
    const QPoint firstSegment = bar->mapTo(view_.get(), QPoint(10, bar->height() / 2));
    // The segment is itself translucent, so the expected colour is blended twice: the track over
    // the window, then the accent at alpha 217, about 0.85, over the track.
    const QColor track = blended(QColor(0, 0, 0, 15), semantic::windowBackground());
    EXPECT_TRUE(test::near(shot.pixelColor(firstSegment), blended(QColor(0, 122, 255, 217), track), 4))
        << "the first pacing segment in the accent colour";
    // A point near the corner of the scroll area, in the margin around the cards.
    const QPoint board = view_->scrollArea()->mapTo(view_.get(), QPoint(8, 8));
    EXPECT_TRUE(test::near(shot.pixelColor(board), QColor::fromRgbF(0.955f, 0.955f, 0.955f), 1)) << "the board's grey";
}

} // namespace
} // namespace zoetra
