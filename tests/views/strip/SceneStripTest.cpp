// The scene strip on the real model: reordering by drops and from the card
// menu, clicks in both preview modes, the badges and the "New scene" card.
#include "app/conversation/Generation.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Playback.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/Selection.hpp"
#include "app/views/strip/SceneStrip.hpp"

#include "app/session/AppModel.hpp"
#include "app/views/concerns/EditorViewConcerns.hpp"
#include "app/views/kit/RowKeyboard.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/Spinner.hpp"
#include "app/views/strip/AddSceneCard.hpp"
#include "app/views/strip/DropMarker.hpp"
#include "app/views/strip/SceneCard.hpp"
#include "app/views/strip/TransitionButton.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "tests/testing/ModelEditLog.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QAccessible>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

// Reads the ids in the order in which the strip hands out its cards, so a comparison with the
// result checks order and count at once.
std::vector<std::string> cardIds(const SceneStrip& strip)
{
    std::vector<std::string> ids;
    for (const SceneCard* card : strip.cards())
        ids.push_back(card->sceneId());
    return ids;
}

/// Drags `text` over `card` and drops it there; returns whether the card took the drop.
bool dropText(SceneCard& card, const QString& text)
{
    // The drag events only point to the payload, so it has to outlive both of them.
    QMimeData payload;
    payload.setText(text);
    const QPoint at = card.rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once instead of queueing, so the card has dealt with the enter before
    // the drop is built, and the accepted flag can be read straight after the drop.
    QApplication::sendEvent(&card, &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&card, &drop);
    return drop.isAccepted();
}

/// The menu entry titled `title` of `card`'s context menu.
QAction* menuEntry(QMenu& menu, const QString& title)
{
    // The first match wins, and a title that is not there gives null. Callers that use the result
    // directly therefore rely on the entry existing, enabled or not.
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

/// A strip over four scenes A, B, C, D in a window.
class SceneStripTest : public ::testing::Test {
protected:
    // Can be called again within one test, as the table tests do for each case. Every call
    // replaces the strip, so card pointers taken from an earlier strip must not be used
    // afterwards.
    void open(std::vector<test::FixtureScene> scenes)
    {
        // The scenes have to be on disk before the model opens the folder, and the model has to be
        // open before the strip is built on it.
        project.writeScenes(std::move(scenes));
        model().open(project.root(), false);
        rig.advance(0ms);
        strip = std::make_unique<SceneStrip>(sceneStripConcerns(model()));
        strip->resize(900, 118);
        strip->show();
        // Child widgets count as visible only while their window is shown, so the checks on the
        // drop marker need the strip on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    }

    AppModel& model() { return rig.model(); }
    /// The label of the latest version recorded, once the model has recorded it.
    std::string lastLabel()
    {
        // Runs what is due now, so that an edit made just before is counted. Needs an earlier
        // open(), because back() requires at least one history; a history without versions gives
        // an empty string.
        rig.advance(0ms);
        const auto& versions = rig.histories.back()->checkpoints;
        return versions.empty() ? std::string() : versions.back().message;
    }

    // Members are destroyed in reverse order: the strip goes first, then the rig with the model it
    // is built on, then the project folder. Keep them in this order.
    test::ProjectFixture project;
    test::ModelRig rig;
    std::unique_ptr<SceneStrip> strip;
};

TEST_F(SceneStripTest, aDroppedSceneIdMovesThatSceneToTheTargetCardKeepingEveryCard)
{
    struct Case {
        const char* name;
        std::string target;
        QString dropped;
        bool accepted;
        std::vector<std::string> order;
    };
    // The dragged scene takes the target's old index, so the side it lands on depends on the
    // direction. A dropped on C ends up after it at index 2, since C moves up to 1; D dropped on B
    // ends up before it at index 1.
    const std::vector<Case> cases{
        {"the first onto the third", "C", "A", true, {"B", "C", "A", "D"}},
        {"the fourth onto the second", "B", "D", true, {"A", "D", "B", "C"}},
        {"a card onto itself", "B", "B", false, {"A", "B", "C", "D"}},
        {"text that names no scene", "C", "somewhere", false, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({{"A"}, {"B"}, {"C"}, {"D"}});
        // Taken before the drop, to show that a move keeps the widgets and does not rebuild them.
        const std::vector<SceneCard*> before = strip->cards();
        const std::size_t versions = rig.histories.back()->checkpoints.size();
        EXPECT_EQ(dropText(*strip->card(c.target), c.dropped), c.accepted);
        EXPECT_EQ(cardIds(*strip), c.order);
        for (SceneCard* card : before)
            EXPECT_EQ(strip->card(card->sceneId()), card) << "the same card widget, moved";
        // Gives a recording that is still pending the chance to arrive; otherwise the count for a
        // refused drop could match too early.
        rig.advance(0ms);
        if (c.accepted) {
            EXPECT_EQ(lastLabel(), "Reordered scenes");
        } else
            EXPECT_EQ(rig.histories.back()->checkpoints.size(), versions) << "nothing recorded";
        EXPECT_FALSE(strip->dropMarker().isVisible()) << "the marker goes with the drop";
    }
}

TEST_F(SceneStripTest, theScenesModelFollowsEachEditByTheRowsItTouchesAndKeepsEveryCard)
{
    struct Case {
        const char* name;
        std::function<void(AppModel&)> edit;
        std::vector<std::string> told;
        std::vector<std::string> order;
    };
    // Rows are counted from 0 and given as first to last, so "change 1-1" is B alone. An empty id
    // in the order marks the duplicate, whose id the test does not know beforehand.
    const Case cases[] = {
        {"a scene renamed",
         [](AppModel& m) {
             // The selection changes as part of this edit, yet the log must still hold just the
             // one change to row 1.
             m.navigation().selectScene("B");
             m.sceneEdits().renameScene("B", "Middle");
         },
         {"change 1-1"}, {"A", "B", "C"}},
        {"the last moved first", [](AppModel& m) { m.sceneEdits().moveScene("C", 0); }, {"move 2 before 0"},
         {"C", "A", "B"}},
        {"a scene deleted", [](AppModel& m) { m.sceneEdits().deleteScene("A"); }, {"remove 0-0"}, {"B", "C"}},
        {"a scene duplicated", [](AppModel& m) { m.sceneEdits().duplicateScene("A"); }, {"insert 1-1"},
         {"A", "", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({{"A"}, {"B"}, {"C"}});
        const std::vector<SceneCard*> before = strip->cards();
        // Attached after opening, so that it records the edit and not the filling of the model.
        test::ModelEditLog log(strip->scenes());
        c.edit(model());
        rig.advance(0ms);
        EXPECT_EQ(log.take(), c.told);
        const std::vector<std::string> shown = cardIds(*strip);
        // Stops here on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(shown.size(), c.order.size());
        for (std::size_t at = 0; at < shown.size(); ++at) {
            if (!c.order[at].empty()) {
                EXPECT_EQ(shown[at], c.order[at]);
            }
            // The row's accessible text must equal both the scene's name in the project and the
            // accessible name of the card, so a rename has to reach all three.
            const QModelIndex index = strip->scenes().index(static_cast<int>(at));
            EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString().toStdString(), model().openProject().sceneName(shown[at]));
            EXPECT_EQ(QAccessible::queryAccessibleInterface(strip->card(shown[at]))->text(QAccessible::Name),
                      index.data(Qt::AccessibleTextRole).toString());
        }
        for (SceneCard* card : before)
            if (SceneCard* kept = strip->card(card->sceneId())) {
                EXPECT_EQ(kept, card) << "the same card widget";
            }
    }
}

TEST_F(SceneStripTest, theArrowKeysMoveBetweenTheCardsAndDoWhatAClickDoes)
{
    // The lengths differ so that starts can be told apart: B starts at 2 s, where A's 2000 ms end.
    open({{"A", 2000}, {"B", 3000}, {"C", 1000}});
    // QApplication::focusWidget() is null unless a window of the application is active, and the
    // key presses below are sent to that widget.
    strip->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(strip.get()));
    strip->card("A")->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        const char* focused;
        const char* selected;
    };
    // The steps build on each other, each starting from the card the previous one left focused.
    // Right on C and Left on A stay put, so the ends do not wrap around.
    const Step steps[] = {
        {Qt::Key_Right, "B", "B"}, {Qt::Key_Right, "C", "C"}, {Qt::Key_Right, "C", "C"},
        {Qt::Key_Home, "A", "A"},  {Qt::Key_Left, "A", "A"},  {Qt::Key_End, "C", "C"},
        {Qt::Key_Down, "C", "C"}, // across the strip: nothing
    };
    for (const Step& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        auto* focused = qobject_cast<SceneCard*>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->sceneId(), step.focused);
        EXPECT_EQ(model().selection().sceneId(), step.selected);
    }

    // The steps end on C, so the focus has to travel back to A here without any key press.
    model().navigation().selectScene("A");
    EXPECT_EQ(QApplication::focusWidget(), strip->card("A")) << "the keyboard follows a selection made elsewhere";
    model().setPreviewMode(PreviewMode::video);
    model().playback().seekVideo(0);
    // Right moves from A to B. In whole video mode this seeks to 2 s, the end of A's 2000 ms,
    // where scene mode would have selected B.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_DOUBLE_EQ(model().playback().videoTime(), 2) << "in the whole video, to the scene's start";
    EXPECT_EQ(QApplication::focusWidget(), strip->card("B"));

    // The cards' direct parent is the widget that presents itself to assistive technology as the
    // list.
    QWidget* list = strip->card("A")->parentWidget();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    EXPECT_EQ(face->role(), QAccessible::List);
    EXPECT_EQ(face->text(QAccessible::Name), "Scenes");
}

TEST_F(SceneStripTest, theDropMarkerStandsInTheGapBeforeTheCardUnderADrag)
{
    open({{"A"}, {"B"}});
    SceneCard& card = *strip->card("B");
    QMimeData payload;
    payload.setText("A");
    // An enter without a drop keeps the drag hovering, so the marker can be measured while it
    // shows.
    QDragEnterEvent enter(card.rect().center(), Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&card, &enter);
    EXPECT_TRUE(card.dropTargeted());
    ASSERT_TRUE(strip->dropMarker().isVisible());
    const QRect marker = strip->dropMarker().geometry();
    // QRect::right() is left + width - 1. A marker 3 wide that starts 8 left of the card therefore
    // ends at -8 + 3 - 1 = -6 from the card's edge.
    EXPECT_EQ(marker.right(), card.geometry().left() - 6) << "3 wide, 8 left of the card's edge";
    EXPECT_EQ(marker.height(), 72);
    QDragLeaveEvent leave;
    // A leave without a drop must clear both the card's highlight and the marker.
    QApplication::sendEvent(&card, &leave);
    EXPECT_FALSE(card.dropTargeted());
    EXPECT_FALSE(strip->dropMarker().isVisible());
}

TEST_F(SceneStripTest, oneSceneHasNoCutAndAMenuThatCanOnlyDuplicate)
{
    open({{"solo", 2000, "[]", "Solo"}});
    ASSERT_EQ(cardIds(*strip), std::vector<std::string>{"solo"});
    // A button belongs to the cut after its scene, so a scene with no follower has none and the
    // lookup gives null.
    EXPECT_EQ(strip->transitionButton("solo"), nullptr);
    // Made without a parent, so the test owns the menu and deletes it.
    std::unique_ptr<QMenu> menu(strip->card("solo")->makeMenu(nullptr));
    QStringList entries;
    // Separators are written as dashes so that one comparison covers the grouping as well as the
    // titles.
    for (const QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(entries, (QStringList{"Duplicate", "—", "Move Left", "Move Right", "—", "Delete"}));
    EXPECT_TRUE(menuEntry(*menu, "Duplicate")->isEnabled());
    EXPECT_FALSE(menuEntry(*menu, "Move Left")->isEnabled());
    EXPECT_FALSE(menuEntry(*menu, "Move Right")->isEnabled());
    EXPECT_FALSE(menuEntry(*menu, "Delete")->isEnabled());

    // trigger() runs the entry without showing the menu, but does nothing on a disabled one, so an
    // effect also proves that the entry was enabled.
    menuEntry(*menu, "Duplicate")->trigger();
    EXPECT_EQ(lastLabel(), "Duplicated scene");
    ASSERT_EQ(strip->cards().size(), 2u);
    EXPECT_EQ(strip->cards()[1]->look().name, "Solo copy");
    EXPECT_TRUE(strip->cards()[1]->look().selected) << "the copy is selected";
    EXPECT_NE(strip->transitionButton("solo"), nullptr) << "a cut between the two now";
}

TEST_F(SceneStripTest, theMenuMovesAndDeletesItsScene)
{
    open({{"A"}, {"B"}, {"C"}});
    std::unique_ptr<QMenu> first(strip->card("A")->makeMenu(nullptr));
    EXPECT_FALSE(menuEntry(*first, "Move Left")->isEnabled());
    menuEntry(*first, "Move Right")->trigger();
    EXPECT_EQ(cardIds(*strip), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(lastLabel(), "Reordered scenes");

    // The order is now B, A, C. Each menu is made after the previous move, so its entries reflect
    // where the card stands at that time.
    std::unique_ptr<QMenu> last(strip->card("C")->makeMenu(nullptr));
    EXPECT_FALSE(menuEntry(*last, "Move Right")->isEnabled());
    menuEntry(*last, "Move Left")->trigger();
    EXPECT_EQ(cardIds(*strip), (std::vector<std::string>{"B", "C", "A"}));

    // A is last by now, so deleting it leaves no following scene to take over the selection.
    model().navigation().selectScene("A");
    std::unique_ptr<QMenu> third(strip->card("A")->makeMenu(nullptr));
    menuEntry(*third, "Delete")->trigger();
    rig.advance(0ms);
    EXPECT_EQ(cardIds(*strip), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(model().selection().sceneId(), "C") << "the last deleted, the one before it is selected";
}

TEST_F(SceneStripTest, aClickGivesTheCardTheKeyboardAndShiftF10OpensItsMenuAtTheCard)
{
    open({{"A", 2000}, {"B", 3000}});
    strip->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(strip.get()));
    SceneCard& card = *strip->card("B");
    QTest::mouseClick(&card, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), &card) << "the click gives the card the keyboard";

    // Sent to whatever holds the focus, so this works only because the click before gave it to the
    // card.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
    // The key press returns while the menu is still open, which lets the test inspect it.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "Shift+F10 opens the card's menu";
    ASSERT_NE(menuEntry(*menu, "Move Left"), nullptr);
    EXPECT_TRUE(menuEntry(*menu, "Move Left")->isEnabled());
    EXPECT_FALSE(menuEntry(*menu, "Move Right")->isEnabled()) << "the menu of the card clicked, the last one";
    // A popup's position is in screen coordinates, so the card's rectangle is converted to them
    // before the comparison.
    const QRect cardOnScreen(card.mapToGlobal(QPoint(0, 0)), card.size());
    EXPECT_TRUE(cardOnScreen.contains(menu->pos())) << "the menu opens at the card, not where the pointer is";
    // An open popup would go on grabbing mouse and keyboard input.
    menu->close();
}

TEST_F(SceneStripTest, aClickSelectsOrInTheWholeVideoSeeksToTheScenesStart)
{
    open({{"A", 2000, "[]", "Opening"}, {"B", 3000}});
    ASSERT_EQ(model().selection().sceneId(), "A");
    EXPECT_TRUE(strip->card("A")->look().selected);
    EXPECT_EQ(strip->card("A")->look().name, "Opening");
    EXPECT_EQ(strip->card("B")->look().name, "B") << "no name: the id";
    EXPECT_EQ(strip->card("B")->look().length, "3.00s");
    QTest::mouseClick(strip->card("B"), Qt::LeftButton);
    EXPECT_EQ(model().selection().sceneId(), "B");
    EXPECT_TRUE(strip->card("B")->look().selected);
    EXPECT_FALSE(strip->card("A")->look().selected);

    model().setPreviewMode(PreviewMode::video);
    // B is still the selected scene, so a ring on A can come only from the video time.
    model().playback().seekVideo(0);
    EXPECT_TRUE(strip->card("A")->look().selected) << "the ring follows the scene under the video time";
    QTest::mouseClick(strip->card("B"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(model().playback().videoTime(), 2);
    EXPECT_EQ(model().selection().sceneId(), "B") << "the selection stays";
    EXPECT_TRUE(strip->card("B")->look().selected);
    // 5 s is the full length, 2 + 3, and the end belongs to no scene. The ring must vanish
    // although B is still selected.
    model().playback().seekVideo(5);
    EXPECT_FALSE(strip->card("A")->look().selected);
    EXPECT_FALSE(strip->card("B")->look().selected) << "no card at the very end";
}

TEST_F(SceneStripTest, duringATransitionTheIncomingSceneIsSelectedInTheWholeVideo)
{
    test::TemporaryFolder folder;
    ProjectInstaller::createSample(folder.path() / "Sample");
    model().open(folder.path() / "Sample", false);
    rig.advance(0ms);
    // A strip of its own on the sample project; the fixture's strip stays null here. It is never
    // shown, as the looks and tooltips are read without painting.
    SceneStrip sample(sceneStripConcerns(model()));
    model().setPreviewMode(PreviewMode::video);
    // From 3.5 s to 4 s both scenes are on screen, so 3.75 s shows which of them counts as
    // current.
    model().playback().seekVideo(3.75); // Hello runs to 4 s; "On the beat" pushes in from 3.5 s
    EXPECT_TRUE(sample.card("02-beat")->look().selected);
    EXPECT_FALSE(sample.card("01-hello")->look().selected);
    // The button is found by the scene before the cut, though the transition brings in the one
    // after it.
    EXPECT_EQ(sample.transitionButton("01-hello")->toolTip(), "Push transition");
    EXPECT_EQ(sample.transitionButton("03-end"), nullptr) << "none after the last scene";
}

TEST_F(SceneStripTest, theBadgeTurnsRedWhileABuildOrRuntimeErrorStands)
{
    open({{"A"}, {"B"}});
    // With a message the build fails, without one it succeeds.
    rig.build("B", "Unexpected token");
    EXPECT_TRUE(strip->card("B")->look().failing);
    EXPECT_FALSE(strip->card("A")->look().failing);
    const auto waiting = [&](const char* scene) {
        SceneCard* card = strip->card(scene);
        // isVisibleTo() asks whether the spinner would show if the card did, so the answer does
        // not depend on the state of the window.
        return card->findChild<Spinner*>()->isVisibleTo(card);
    };
    EXPECT_TRUE(waiting("A")) << "a picture still to come";
    EXPECT_FALSE(waiting("B")) << "a failing scene without a picture waits for none";
    rig.build("B");
    EXPECT_FALSE(strip->card("B")->look().failing);
    rig.throwInPreview("B", "x is not defined");
    EXPECT_TRUE(strip->card("B")->look().failing) << "the runtime error stands";
    // A good build clears a runtime error as well as a build error; nothing else here takes the
    // failing state away.
    rig.build("B");
    EXPECT_FALSE(strip->card("B")->look().failing);

    // The working state comes from the generation and not from builds, and lasts until the scene
    // is marked done.
    model().generation().markWorking("A");
    EXPECT_TRUE(strip->card("A")->look().working);
    model().generation().markDone("A");
    EXPECT_FALSE(strip->card("A")->look().working);
}

TEST_F(SceneStripTest, aCardUnderTheWorkingLightShowsWhatChangesDuringTheTurn)
{
    // Under the light a card copies what it drew before; a change must draw it anew.
    open({{"A"}, {"B"}});
    model().generation().markWorking("B");
    const auto pictureColor = [&] {
        // The picture box is in the card's own coordinates and the screenshot in the strip's, so
        // it is mapped through the card's current position on every call.
        const QRect picture = SceneCard::pictureBox().translated(strip->card("B")->mapTo(strip.get(), QPoint()));
        return test::screenshot(*strip, "scene-strip-working").pixelColor(picture.center() + QPoint(-30, 20));
    };
    project.write("scenes/B/scene.json", R"({"id":"B","duration":{"ms":2000},"background":"#ff0000","layers":[]})");
    // Writing the file alone changes nothing in the model; the reload brings the new background
    // in.
    model().openProject().reload(project.root());
    EXPECT_TRUE(test::near(pictureColor(), QColor(255, 0, 0), 8)) << "red";
    // The screenshot just taken painted the card in red under the light. A second colour therefore
    // shows whether that drawing is reused.
    project.write("scenes/B/scene.json", R"({"id":"B","duration":{"ms":2000},"background":"#0000ff","layers":[]})");
    model().openProject().reload(project.root());
    EXPECT_TRUE(test::near(pictureColor(), QColor(0, 0, 255), 8)) << "blue, not the red drawn before";
}

TEST_F(SceneStripTest, theNewSceneCardAddsAfterTheSelectedSceneAndPaintsTheStrip)
{
    open({{"A"}, {"B"}, {"C"}, {"D"}});
    // Gives B a background of its own, used twice: as the colour painted while there is no
    // thumbnail, and as the one the added scene must take over.
    project.write("scenes/B/scene.json", R"({"id":"B","duration":{"ms":2000},"background":"#00ff00","layers":[]})");
    model().openProject().reload(project.root());
    rig.build("C", "broken");
    QApplication::processEvents(); // lays the cards out
    AddSceneCard& add = strip->addSceneCard();
    EXPECT_EQ(add.toolTip(), "Add a scene after the current one");
    EXPECT_EQ(add.text(), "New scene");

    const QImage shot = test::screenshot(*strip, "scene-strip");
    EXPECT_TRUE(test::near(shot.pixelColor(4, 4), QColor(246, 246, 246))) << "the strip's grey";
    const QRect picture = SceneCard::pictureBox().translated(strip->card("B")->mapTo(strip.get(), QPoint()));
    EXPECT_TRUE(test::near(shot.pixelColor(picture.center() + QPoint(0, 20)), QColor(0, 255, 0), 8))
        << "no thumbnail yet: the scene's background";
    // A point 2 right and 8 down from a corner that lies 8 inside the ring padding, mapped from
    // the card to the strip.
    const QPoint badge = strip->card("C")->mapTo(strip.get(), QPoint(SceneCard::ringPadding + 8 + 2,
                                                                     SceneCard::ringPadding + 8 + 8));
    EXPECT_TRUE(test::near(shot.pixelColor(badge), semantic::red(), 12)) << "the failing scene's red badge";

    // B is neither first nor last, so an insertion after it at index 2 differs from adding at the
    // end.
    model().navigation().selectScene("B");
    QTest::mouseClick(&add, Qt::LeftButton);
    EXPECT_EQ(lastLabel(), "Added scene");
    ASSERT_EQ(strip->cards().size(), 5u);
    SceneCard* added = strip->cards()[2];
    // Four scenes exist already, so the new one is named as the fifth although it stands third.
    EXPECT_EQ(added->look().name, "Scene 5");
    EXPECT_EQ(added->look().length, "4.00s") << "no beat grid: 4 seconds";
    EXPECT_EQ(added->look().background, QColor(0, 255, 0)) << "the selected scene's background";
    EXPECT_TRUE(added->look().selected);
}

} // namespace
} // namespace zoetra
