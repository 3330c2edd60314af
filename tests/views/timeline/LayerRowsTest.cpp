// The layer rows, their bars and the "Add" menu in the timeline panel, on the
// real model over a fixture project, driven with mouse, key and drop events
// under the offscreen platform.
#include "app/conversation/Conversation.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Playback.hpp"
#include "app/model/Selection.hpp"
#include "app/views/kit/KeyedList.hpp"
#include "app/views/timeline/TimelinePanel.hpp"

#include "app/session/AppModel.hpp"
#include "app/views/concerns/EditorViewConcerns.hpp"
#include "app/views/kit/RowKeyboard.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/WorkingShimmer.hpp"
#include "app/views/timeline/AddLayerMenu.hpp"
#include "app/views/timeline/EmptyLayers.hpp"
#include "app/views/timeline/LayerRow.hpp"
#include "app/views/timeline/LayerRowPlace.hpp"
#include "app/views/timeline/LayerRowsModel.hpp"
#include "app/views/timeline/LayerStackView.hpp"
#include "app/views/kit/LayerStyle.hpp"
#include "app/views/timeline/LayerTimeline.hpp"
#include "app/views/timeline/PanelHeight.hpp"
#include "app/views/timeline/RowToggle.hpp"
#include "tests/testing/DoubleClick.hpp"
#include "tests/testing/ModelEditLog.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// Scene "a" (6 s at 120 bpm: a beat every 0.5 s, four to the bar) holds, back
/// to front, a locked backdrop, a hidden logo and a title from 1 to 3 s; the
/// video shows a badge over every scene.
constexpr const char* layerRowsTimeline =
    R"({"version":1,"name":"Rows","fps":30,"width":1280,"height":720,"tempo":{"bpm":120,"offsetMs":0},)"
    R"("scenes":["a"],"audio":[],"layers":[{"id":"badge","type":"Text","name":"Badge","props":{"text":"Live"}}]})";
// The backdrop and the logo give no times and so run through the whole scene, while the title
// leaves room on both sides to be dragged. The order here is back to front, the reverse of the
// rows.
constexpr const char* layerRowsScene =
    R"({"id":"a","duration":{"ms":6000},"layers":[)"
    R"({"id":"bg","type":"Shape","name":"Backdrop","locked":true,"props":{"shape":"rectangle"}},)"
    R"({"id":"logo","type":"Image","name":"Logo","hidden":true,"props":{"src":"assets/logo.png"}},)"
    R"({"id":"title","type":"Text","name":"Title","in":{"ms":1000},"out":{"ms":3000},"props":{"text":"Hi"}}]})";

/// One mouse event at `local` in `widget`, sent straight to it.
void sendLayerRowMouse(QWidget& widget, QEvent::Type type, QPointF local, Qt::KeyboardModifiers modifiers = {})
{
    // Qt's convention: a move names no button as its cause, and a release no longer counts its
    // button among those held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, local, widget.mapTo(widget.window(), local), widget.mapToGlobal(local), button, held,
                      modifiers);
    // Sent straight to the widget, the event skips the window's search for the widget under the
    // pointer. Tests that need that search go through the window instead.
    QApplication::sendEvent(&widget, &event);
}

/// A drop of `text` (or of nothing) on `row`; returns whether the row took it.
bool dropOn(LayerRow& row, const std::optional<QString>& text)
{
    QMimeData data;
    if (text)
        data.setText(*text);
    else
        data.setData(QStringLiteral("application/octet-stream"), "x");
    // Halfway down the row, which is 30 points high.
    const QPointF at(100, 15);
    // A drop in Qt follows a drag that has entered the widget, so the enter event is sent first
    // with the same data.
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&row, &enter);
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&row, &drop);
    return drop.isAccepted();
}

// Puts a timeline panel on a real model over a small project written to disk, at a scale of 100
// points a second. Most tests follow one path: act on a row or bar, then read the model, the
// scene's file and the recorded labels. startOver() brings the project back between the cases of
// one test.
class LayerRowsTest : public ::testing::Test {
protected:
    LayerRowsTest()
    {
        // Stored before the panel is created with these settings; 420 points fit into the window's
        // height of 460.
        panelHeight::store(settings, 420);
        writeProject();
        model().open(project.root(), false);
        model().setSelectedSceneID("a");
        rig.advance(1s);
        // Drops the versions recorded while the project was opened, so a test sees just the ones
        // it causes.
        history().checkpoints.clear();
        // Created without a parent; adding it to the window's layout below makes the window its
        // owner.
        panel = new TimelinePanel(timelinePanelConcerns(model()), rig.settings());
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(panel);
        // The stretch takes the height left over, so the panel is not pulled to the window's full
        // height.
        column->addStretch(1);
        window.resize(850, 460); // a 600-point lane: 100 points are one second
        window.show();
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return from the function,
        // which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The positions used in the tests rest on this width: 600 points over 6 s. If the panel's
        // layout changes, this check fails first and explains the others.
        EXPECT_EQ(row("title").bar().laneWidth(), 600);
    }

    void writeProject()
    {
        project.write("timeline.json", layerRowsTimeline);
        project.write("scenes/a/scene.json", layerRowsScene);
    }
    AppModel& model() { return rig.model(); }
    // The list has an entry once a project has been opened, so this must not be called earlier.
    test::FakeVersionHistory& history() { return *rig.histories.back(); }
    LayerStackView& stack() { return panel->layerTimeline().stack(); }
    // Looks the row up afresh at each call and throws when there is none. Where both lists hold
    // the same id it returns the first match, so a test with such layers has to compare whole
    // layer references instead.
    LayerRow& row(const std::string& id)
    {
        for (LayerRowPlace* place : stack().rowPlaces())
            if (place->layerId() == id)
                if (auto* found = place->findChild<LayerRow*>())
                    return *found;
        throw std::runtime_error("no row for " + id);
    }
    // From top to bottom, the whole video's section before the scene's.
    std::vector<std::string> rowIds()
    {
        std::vector<std::string> ids;
        for (LayerRowPlace* place : stack().rowPlaces())
            ids.push_back(place->findChild<LayerRow*>()->layerId());
        return ids;
    }
    std::string sceneFile() const { return test::readFile(project.root() / "scenes/a/scene.json"); }
    /// The scene's layer ids in document order.
    std::vector<std::string> sceneOrder()
    {
        std::vector<std::string> ids;
        for (const ResolvedScene::Layer& layer : model().selectedScene()->layers)
            if (!layer.global)
                ids.push_back(layer.id);
        return ids;
    }
    /// The labels recorded once the 1.2 s checkpoint wait has passed.
    std::vector<std::string> recorded()
    {
        // 1300 ms is just past the wait of 1200 ms, so a change made right before the call is
        // included.
        rig.advance(1300ms);
        std::vector<std::string> labels;
        for (const auto& checkpoint : history().checkpoints)
            labels.push_back(checkpoint.message);
        // Clearing makes each call return what was recorded since the last one. The labels are
        // copied out first.
        history().checkpoints.clear();
        return labels;
    }
    /// The project as written by the fixture again, reloaded, nothing selected or recorded.
    void startOver()
    {
        // The files come first because the reload reads them. The selected scene is left as it is,
        // so a test that clears it has to select it again.
        writeProject();
        model().openProject().reload(project.root());
        model().select(std::nullopt);
        model().editHistory().dismissError();
        // Called for its side effect: it lets versions still waiting be recorded and throws them
        // away, so they do not show up in the next case.
        recorded();
    }
    /// A click at `point` of `widget`, delivered through the window to whatever lies there.
    void clickAt(QWidget& widget, QPoint point)
    {
        // Goes through the window's search for the widget under the point, so a widget lying on
        // top of the target would take the click.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget.mapTo(&window, point));
    }
    /// The point of the title's bar `seconds` into the scene, in the bar's lane.
    static QPointF atSecond(double seconds) { return {seconds * 100, 15}; }

    // The order of the members matters. The rig keeps a pointer to the settings and so comes after
    // them; the window comes after the rig, and its widgets are destroyed while the model still
    // lives.
    test::ProjectFixture project{{}};
    InMemorySettingsStore settings;
    test::ModelRig rig{&settings};
    QWidget window;
    // Not owned here: the window deletes the panel.
    TimelinePanel* panel = nullptr;
};

TEST_F(LayerRowsTest, showsEachLayerAsARowOfItsSection)
{
    // The whole video's badge comes first, then the scene's layers from front to back, the reverse
    // of their order in the file.
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"badge", "title", "logo", "bg"}));
    // The index counts from the back within the layer's own list: the title is the third of the
    // scene's three layers, while the badge is at 0 in a list of its own.
    EXPECT_EQ(row("title").stackIndex(), 2);
    EXPECT_EQ(row("bg").stackIndex(), 0);
    EXPECT_EQ(row("badge").stackIndex(), 0);
    const auto bar = row("title").bar().geometry();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->box, QRectF(100, 5, 200, 20));
    EXPECT_FALSE(stack().emptyStatePlace().isVisibleTo(&window));
    // The empty state is built even while there are rows; it is kept hidden rather than created
    // when the last row goes.
    EXPECT_NE(stack().emptyStatePlace().findChild<EmptyLayers*>(), nullptr);
}

TEST_F(LayerRowsTest, aLayerOutsideItsSceneStaysInSightAsAStubAtTheLanesEnds)
{
    project.write("scenes/a/scene.json",
                  R"({"id":"a","duration":{"ms":6000},"layers":[)"
                  R"({"id":"late","type":"Text","in":{"ms":9000},"out":{"ms":12000},"props":{"text":"Late"}},)"
                  R"({"id":"early","type":"Text","in":{"ms":-3000},"out":{"ms":-1000},"props":{"text":"Early"}}]})");
    // The files are written behind the model's back, so it has to be told to read them again.
    model().openProject().reload(project.root());
    QApplication::processEvents(); // lays out the new rows
    const struct {
        const char* id;
        QRectF stub;
    } cases[] = {{"late", QRectF(600, 5, 8, 20)}, {"early", QRectF(0, 5, 8, 20)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        LayerBar& bar = row(c.id).bar();
        const auto geometry = bar.geometry();
        ASSERT_TRUE(geometry);
        EXPECT_EQ(geometry->box, c.stub);
        // The stub of the late layer runs from 600 to 608, so the bar's widget has to reach beyond
        // the 600 points of its lane.
        EXPECT_TRUE(QRectF(bar.rect()).contains(geometry->box)) << "drawn inside the bar's widget, not clipped";
        EXPECT_TRUE(QRectF(row(c.id).rect()).contains(geometry->box.translated(bar.pos()))) << "and inside the row";
    }
}

TEST_F(LayerRowsTest, draggingABarRetimesTheLayerAtEveryStepAndRecordsOneVersion)
{
    // The addresses are kept from before the drag. Each step changes the project and reloads it,
    // and a row built anew would lose the drag in progress.
    LayerRow* const titleRow = &row("title");
    LayerBar* const bar = &titleRow->bar();
    QWindow* const screen = window.windowHandle();
    const auto inWindow = [&](double seconds) { return bar->mapTo(&window, atSecond(seconds).toPoint()); };

    // Through the window, as the platform delivers them: the moves reach the
    // bar only while it keeps the mouse across the reloads.
    QTest::mousePress(screen, Qt::LeftButton, {}, inWindow(2));
    EXPECT_EQ(model().selection().layerId(), std::nullopt) << "a press alone selects nothing";
    QTest::mouseMove(screen, inWindow(2) + QPoint(1, 0));
    EXPECT_EQ(model().selection().layerId(), std::nullopt) << "under the 2-point threshold";
    QTest::mouseMove(screen, inWindow(2.5));
    EXPECT_EQ(model().selection().layerId(), "title") << "the drag's first change selects the layer";
    EXPECT_EQ(bar->cursor().shape(), Qt::ClosedHandCursor);
    // The pointer went from 2 to 2.5 s, so the start at 1 s moves by the same half second.
    EXPECT_NEAR(model().selectedLayer()->in, 1.5, 1e-9);
    QTest::mouseMove(screen, inWindow(3));
    // Moved by a full second, the start is at 2 s. Beats are counted from 1, so this is beat 5,
    // the first of bar 2, and the guide names the bar instead of the beat.
    EXPECT_EQ(panel->snapGuide(), (SnapGuide{2, "Bar 2"}));
    EXPECT_EQ(&row("title"), titleRow) << "the row outlives the reloads";
    EXPECT_EQ(&row("title").bar(), bar);
    QTest::mouseRelease(screen, Qt::LeftButton, {}, inWindow(3));

    EXPECT_EQ(panel->snapGuide(), std::nullopt);
    EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(bar->drag(), std::nullopt);
    std::string compact = sceneFile();
    // Blanks are removed so that the check does not depend on the file's layout. The cast is
    // needed because isspace is undefined for a negative char.
    std::erase_if(compact, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    // At 0.5 s a beat, counted from 1, beat 5 is 2 s and beat 9 is 4 s: the layer keeps its length
    // of 2 s.
    EXPECT_NE(compact.find(R"("in":{"beat":5},"out":{"beat":9})"), std::string::npos) << compact;
    // 1100 ms stays below the wait of 1200 ms. The call after it adds 1300 ms, and the several
    // steps of the drag come out as a single version.
    rig.advance(1100ms);
    EXPECT_TRUE(history().checkpoints.empty()) << "the model waits 1.2 s after the last step";
    EXPECT_EQ(recorded(), (std::vector<std::string>{"Retimed layer"}));
}

TEST_F(LayerRowsTest, aDraggedEdgeSnapsWithItsBeatOnTheGuideAndAltInvertsSnapping)
{
    struct Case {
        const char* name;
        bool setting;
        Qt::KeyboardModifiers modifiers;
        double pressAt, dragTo; ///< seconds in the lane
        std::optional<SnapGuide> guide;
        double in, out;
    };
    // The pointer's way is what counts, not its place: from 2 to 2.03 the start goes from 1 to
    // 1.03, caught by the beat at 1. From 2.98 to 3.51 the end reaches 3.53 and is caught at 3.5,
    // beat 8. In the last case the start stops at 2.967, close enough to the beat at 3 to be
    // caught there.
    const Case cases[] = {
        {"a move bringing the start to 1.03 s", true, {}, 2, 2.03, SnapGuide{1, "Beat 3"}, 1, 3},
        {"and to 2.02 s", true, {}, 2, 3.02, SnapGuide{2, "Bar 2"}, 2, 4},
        {"Alt with snapping on", true, Qt::AltModifier, 2, 2.03, std::nullopt, 1.03, 3.03},
        {"Alt with snapping off", false, Qt::AltModifier, 2, 2.03, SnapGuide{1, "Beat 3"}, 1, 3},
        {"snapping off", false, {}, 2, 2.03, std::nullopt, 1.03, 3.03},
        {"trimming the end onto a beat", true, {}, 2.98, 3.51, SnapGuide{3.5, "Beat 8"}, 1, 3.5},
        {"trimming the start past the end", false, {}, 1.02, 5, std::nullopt, 3 - 1.0 / 30, 3},
        {"and snapping after that stop", true, {}, 1.02, 5, SnapGuide{3, "Beat 7"}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        // Set after the reset for each case, since startOver() does not touch the snapping
        // setting.
        model().beatSnap().setOn(c.setting);
        LayerBar& bar = row("title").bar();
        std::optional<SnapGuide> lastGuide;
        sendLayerRowMouse(bar, QEvent::MouseButtonPress, atSecond(c.pressAt));
        // Alt is held during the move and not at the press, so the bar has to look at the key at
        // each step.
        sendLayerRowMouse(bar, QEvent::MouseMove, atSecond(c.dragTo), c.modifiers);
        // Read between the move and the release, because the release takes the guide away.
        lastGuide = panel->snapGuide();
        sendLayerRowMouse(bar, QEvent::MouseButtonRelease, atSecond(c.dragTo));
        EXPECT_EQ(lastGuide, c.guide);
        // The time has been written to the project and read back, so it is compared to a
        // millisecond: 3 - 1/30 s is 2966.67 ms and may come back as 2967.
        EXPECT_NEAR(model().selectedLayer()->in, c.in, 0.001);
        EXPECT_NEAR(model().selectedLayer()->out, c.out, 0.001);
    }
}

TEST_F(LayerRowsTest, theBarShowsWhatAPressWouldDoAndALockedBarIgnoresThePointer)
{
    LayerBar& bar = row("title").bar();
    struct Case {
        double second;
        std::optional<layerBar::Mode> mode;
        Qt::CursorShape cursor;
    };
    // The title's bar runs from 100 to 300 points. 1.03 s is 3 points from its start and 2.97 s 3
    // points from its end, both within the 7 points that trim; 4 s is in the lane but outside the
    // bar.
    for (const Case& c : {Case{1.03, layerBar::Mode::trimStart, Qt::SizeHorCursor},
                          Case{2, layerBar::Mode::move, Qt::OpenHandCursor},
                          Case{2.97, layerBar::Mode::trimEnd, Qt::SizeHorCursor},
                          Case{4, std::nullopt, Qt::ArrowCursor}}) {
        SCOPED_TRACE(c.second);
        sendLayerRowMouse(bar, QEvent::MouseMove, atSecond(c.second));
        EXPECT_EQ(bar.hoverMode(), c.mode);
        EXPECT_EQ(bar.cursor().shape(), c.cursor);
    }

    // The backdrop runs through the whole scene and is locked.
    LayerBar& locked = row("bg").bar();
    // Kept to show that the press, move and release below write nothing. The same gesture on an
    // unlocked bar would move its layer.
    const std::string before = sceneFile();
    sendLayerRowMouse(locked, QEvent::MouseMove, atSecond(3));
    EXPECT_EQ(locked.hoverMode(), std::nullopt);
    sendLayerRowMouse(locked, QEvent::MouseButtonPress, atSecond(3));
    sendLayerRowMouse(locked, QEvent::MouseMove, atSecond(4));
    sendLayerRowMouse(locked, QEvent::MouseButtonRelease, atSecond(4));
    EXPECT_EQ(sceneFile(), before);
    EXPECT_EQ(model().selection().layerId(), std::nullopt);
}

TEST_F(LayerRowsTest, aClickSelectsTheLayerUnlessItIsLocked)
{
    clickAt(row("bg"), QPoint(60, 15));
    EXPECT_EQ(model().selection().layerId(), std::nullopt) << "a locked row";
    // The lane is a widget of its own, so the lock has to hold there as well as in the name
    // column.
    clickAt(row("bg").bar(), atSecond(3).toPoint());
    EXPECT_EQ(model().selection().layerId(), std::nullopt) << "a locked row's bar";
    clickAt(row("logo"), QPoint(60, 15));
    EXPECT_EQ(model().selection().layerId(), "logo") << "the name column";
    clickAt(row("title").bar(), atSecond(5).toPoint());
    EXPECT_EQ(model().selection().layerId(), "title") << "the lane beside the bar";
    clickAt(row("logo").bar(), atSecond(2).toPoint());
    EXPECT_EQ(model().selection().layerId(), "logo") << "the bar";
    EXPECT_TRUE(row("logo").selected());
    EXPECT_EQ(model().playback().playhead(), 0) << "selecting never moves the playhead";

    // The turn names the scene and one layer, and just that layer's row is expected to shimmer.
    model().conversation().beginTurn("scene:a", "logo");
    EXPECT_TRUE(row("logo").shimmer().isActive());
    EXPECT_FALSE(row("bg").shimmer().isActive());
    // Selects another layer first; otherwise the check after the next click would pass on the
    // selection left from before.
    clickAt(row("title"), QPoint(60, 15));
    clickAt(row("logo"), QPoint(60, 15));
    EXPECT_EQ(model().selection().layerId(), "logo") << "a shimmering row still takes clicks";
}

TEST_F(LayerRowsTest, tabReachesEveryRowNamedByItsLayerAndReturnOrSpaceSelectsIt)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    std::vector<std::string> reached;
    // Other widgets take the focus between the rows, so more than four tabs may be needed. The
    // limit of 40 ends the loop if a row is never reached.
    for (int tab = 0; tab < 40 && reached.size() < 4; ++tab) {
        // Nothing may have the focus at first; the window then gets the key and passes it to its
        // first widget.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        if (auto* focused = qobject_cast<LayerRow*>(QApplication::focusWidget()))
            if (std::find(reached.begin(), reached.end(), focused->layerId()) == reached.end())
                reached.push_back(focused->layerId());
    }
    // Sorted because this test asks whether the rows are reached, not in which order.
    std::sort(reached.begin(), reached.end());
    EXPECT_EQ(reached, (std::vector<std::string>{"badge", "bg", "logo", "title"}));

    struct Case {
        const char* layer;
        Qt::Key key;
        const char* name;
        std::optional<std::string> selected;
    };
    // The cases build on each other: the last expects "logo", the layer selected by the case
    // before it.
    const Case cases[] = {
        {"title", Qt::Key_Return, "Title", "title"},
        {"logo", Qt::Key_Space, "Logo", "logo"},
        {"bg", Qt::Key_Return, "Backdrop", "logo"}, // locked: the selection stays
    };
    for (const Case& c : cases) {
        LayerRow& focused = row(c.layer);
        focused.setFocus(Qt::TabFocusReason);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&focused);
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
        EXPECT_EQ(face->role(), QAccessible::ListItem);
        // Grabbed before the key is pressed, because a selected row has a stripe in the same
        // accent colour at this edge and would hide a missing focus ring.
        const QImage ring = focused.grab().toImage();
        EXPECT_EQ(ring.pixelColor(1, focused.height() / 2), semantic::accent()) << c.layer << ": the focus ring";
        QTest::keyClick(&focused, c.key);
        EXPECT_EQ(model().selection().layerId(), c.selected) << c.layer;
    }
    window.setFocus();
    // The backdrop is used because its lock keeps it unselected, so no selection stripe can be
    // taken for the ring.
    EXPECT_NE(row("bg").grab().toImage().pixelColor(1, row("bg").height() / 2), semantic::accent())
        << "no ring without the focus";
}

TEST_F(LayerRowsTest, theRowsModelFollowsEachEditByTheRowsItTouchesAndTheRowsKeepTheirWidgets)
{
    struct Case {
        const char* name;
        std::function<void(AppModel&)> edit;
        // The changes the model reports, with row numbers that count the whole video's badge as 0.
        std::vector<std::string> told;
        // The layers expected afterwards from top to bottom; an empty string accepts whatever id
        // the new layer was given.
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"a layer renamed", [](AppModel& m) { m.layerEdits().rename(LayerRef("title", false), "Headline"); },
         {"change 1-1"}, {"badge", "title", "logo", "bg"}},
        {"a layer shown", [](AppModel& m) { m.layerEdits().toggleHidden(LayerRef("logo", false)); }, {"change 2-2"},
         {"badge", "title", "logo", "bg"}},
        {"the back layer brought to the front", [](AppModel& m) { m.layerEdits().moveLayer(LayerRef("bg", false), 2); },
         // Every row of the scene's list changes its place in the stack.
         {"move 3 before 1", "change 1-1", "change 2-2", "change 3-3"}, {"badge", "bg", "title", "logo"}},
        {"a layer deleted",
         [](AppModel& m) {
             // The command deletes the selected layer, so one is selected first. The expected list
             // shows that selecting tells the rows nothing; the title is reported as changed
             // because its index falls from 2 to 1.
             m.select(LayerRef("logo", false));
             m.layerEdits().deleteSelectedLayer();
         },
         {"remove 2-2", "change 1-1"}, {"badge", "title", "bg"}},
        {"a layer added", [](AppModel& m) { m.layerEdits().addLayer("Text", {}); }, {"insert 1-1"},
         {"badge", "", "title", "logo", "bg"}},
        {"no scene selected", [](AppModel& m) { m.setSelectedSceneID(std::nullopt); }, {"remove 0-3"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        model().setSelectedSceneID("a");
        LayerRowsModel& rows = stack().rows();
        std::map<std::string, LayerRow*> before;
        for (const std::string& id : rowIds())
            before[id] = &row(id);
        // Attached after the reset, so the log holds what the edit alone caused.
        test::ModelEditLog log(rows);
        c.edit(model());
        EXPECT_EQ(log.take(), c.told);
        ASSERT_EQ(rows.rowCount(), static_cast<int>(c.rows.size()));
        for (int at = 0; at < rows.rowCount(); ++at) {
            const std::string id = rows.data(rows.index(at), LayerRowsModel::layerIdRole).toString().toStdString();
            if (!c.rows[static_cast<std::size_t>(at)].empty()) {
                EXPECT_EQ(id, c.rows[static_cast<std::size_t>(at)]) << "row " << at;
            }
            const LayerRef ref(id, rows.data(rows.index(at), LayerRowsModel::wholeVideoRole).toBool());
            EXPECT_EQ(rows.data(rows.index(at), Qt::AccessibleTextRole).toString().toStdString(),
                      ref.in(*model().selectedScene())->name);
            // A layer that was there before the edit must still have the very same widget;
            // building its row again would lose the focus or a drag in progress.
            if (before.contains(id)) {
                EXPECT_EQ(&row(id), before[id]) << id << ": the same row widget";
            }
        }
    }
}

/// The names of the list items a screen reader finds under `face`, in its order.
void readItems(QAccessibleInterface* face, std::vector<std::string>& names)
{
    // Goes down through whatever is not a list item and stops at each item found, so nothing
    // inside a row is read as a row. A missing interface ends the walk.
    for (int child = 0; face && child < face->childCount(); ++child) {
        QAccessibleInterface* item = face->child(child);
        if (item && item->role() == QAccessible::ListItem)
            names.push_back(item->text(QAccessible::Name).toStdString());
        else
            readItems(item, names);
    }
}

/// The names of the layer rows a screen reader finds in the list holding `row`, in its order.
std::vector<std::string> readRows(QWidget& row)
{
    // Climbs by type and not by a fixed number of parents. Without such a list above the row there
    // is no interface to read and the result is empty.
    QWidget* list = &row;
    while (list && !qobject_cast<KeyedList*>(list))
        list = list->parentWidget();
    std::vector<std::string> names;
    readItems(QAccessible::queryAccessibleInterface(list), names);
    return names;
}

// A row made or moved after the list was first drawn is read where it is drawn.
TEST_F(LayerRowsTest, aScreenReaderReadsTheRowsInTheirDrawnOrderAfterADuplicateOrAMove)
{
    model().setSelectedSceneID("a");
    const std::size_t before = rowIds().size();
    model().select(LayerRef("title", false));
    model().layerEdits().duplicateSelectedLayer();
    rig.advance(0ms);
    // The expected order comes from where the rows are on screen: their names sorted by the height
    // of their top edge in the window.
    const auto drawnOrder = [this] {
        std::vector<std::pair<int, std::string>> placed;
        for (const std::string& id : rowIds())
            if (id != "badge") // the whole video's list
                placed.emplace_back(row(id).mapTo(&window, QPoint(0, 0)).y(), row(id).accessibleName().toStdString());
        std::sort(placed.begin(), placed.end());
        std::vector<std::string> names;
        for (const auto& [y, name] : placed)
            names.push_back(name);
        return names;
    };
    // Lays out the new row; before that, its position would not yet say where it is drawn.
    QCoreApplication::processEvents();
    ASSERT_EQ(rowIds().size(), before + 1);
    EXPECT_EQ(readRows(row("title")), drawnOrder());
    // The duplicate makes four scene layers, so index 3 brings the backdrop from the back to the
    // front.
    model().layerEdits().moveLayer(LayerRef("bg", false), 3);
    rig.advance(0ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(readRows(row("title")), drawnOrder());
}

TEST_F(LayerRowsTest, theArrowKeysMoveBetweenTheRowsOfBothSectionsAndSelectAnUnlockedLayer)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    row("badge").setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        const char* focused;
        std::optional<std::string> selected;
    };
    // Each step starts from the row the last one left. At the locked backdrop focus and selection
    // part: the selection stays at the logo while the keyboard moves on.
    const Step steps[] = {
        {Qt::Key_Down, "title", "title"},  // from the whole video into the scene's section
        {Qt::Key_Down, "logo", "logo"},
        {Qt::Key_Down, "bg", "logo"},      // locked: it takes the keyboard, not the selection
        {Qt::Key_Down, "bg", "logo"},      // the last row stays
        {Qt::Key_Home, "badge", "badge"},
        {Qt::Key_Up, "badge", "badge"},    // the first row stays
        {Qt::Key_End, "bg", "badge"},
        {Qt::Key_Up, "logo", "logo"},
    };
    for (const Step& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        auto* focused = qobject_cast<LayerRow*>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->layerId(), step.focused);
        EXPECT_EQ(model().selection().layerId(), step.selected) << step.focused;
        // The current item of the list is kept apart from the keyboard focus, and the two have to
        // name the same layer after each key.
        EXPECT_EQ(stack().keyboard().current().currentIndex().data(LayerRowsModel::layerIdRole).toString(),
                  step.focused);
    }
    const double scrolled = panel->layerTimeline().findChild<QScrollArea*>()->verticalScrollBar()->value();
    EXPECT_EQ(scrolled, 0) << "the arrows move the keyboard, not the scroll area";
}

TEST_F(LayerRowsTest, theCurrentRowFollowsTheSelectionAndTheListIsNamedForScreenReaders)
{
    QWidget* focusedBefore = QApplication::focusWidget();
    model().select("logo");
    // Row 2 counts both sections: the badge is 0, the title 1 and the logo 2.
    EXPECT_EQ(stack().keyboard().current().currentIndex().row(), 2);
    EXPECT_EQ(QApplication::focusWidget(), focusedBefore) << "no focus taken while the list has none";

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // From here on the list has the focus, so a selection made in the model is expected to take it
    // along.
    row("logo").setFocus(Qt::TabFocusReason);
    model().select("title");
    EXPECT_EQ(QApplication::focusWidget(), &row("title")) << "the keyboard follows a selection made elsewhere";
    model().select(std::nullopt);
    // Clearing the selection leaves the keyboard where it was, so the arrow keys still have a row
    // to start from.
    EXPECT_EQ(QApplication::focusWidget(), &row("title"));

    // Three steps up from the row to its list; this count has to follow if a container is put in
    // between.
    QWidget* list = row("title").parentWidget()->parentWidget()->parentWidget();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::List);
    EXPECT_EQ(face->text(QAccessible::Name), "Layers");
}

TEST_F(LayerRowsTest, theTogglesShowWhileSetOrHoveredAndSwitchTheLayer)
{
    EXPECT_EQ(row("bg").lockToggle().toggle(), (layerRow::Toggle{true, "lock.fill", true, "Unlock"}));
    EXPECT_EQ(row("logo").eyeToggle().toggle(), (layerRow::Toggle{true, "eye.slash", true, "Show"}));
    LayerRow& title = row("title");
    EXPECT_FALSE(title.lockToggle().toggle().visible);
    EXPECT_TRUE(title.lockToggle().testAttribute(Qt::WA_TransparentForMouseEvents)) << "the pointer goes to the row";
    // Kept from before the pointer enters, to show that the hidden toggle already has its space
    // and the row does not shift on hover.
    const QRect place = title.lockToggle().geometry();
    // Sent by hand because no real pointer moves here.
    QEnterEvent enter(QPointF(60, 15), QPointF(60, 15), QPointF(60, 15));
    QApplication::sendEvent(&title, &enter);
    EXPECT_TRUE(title.lockToggle().toggle().visible);
    EXPECT_FALSE(title.lockToggle().testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(title.lockToggle().geometry(), place) << "shown in the place it kept";
    EXPECT_EQ(title.lockToggle().accessibleName(), "Lock") << "named by what a click does";
    EXPECT_TRUE(title.eyeToggle().toggle().visible);
    QTest::mouseClick(&title.eyeToggle(), Qt::LeftButton);
    EXPECT_TRUE(model().selectedScene()->layer("title")->hidden);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"Hid layer"}));
    QEvent leave(QEvent::Leave);
    // With the pointer gone a toggle stays just for a state that is set: the layer is now hidden,
    // so the eye remains, and it is not locked, so the lock goes.
    QApplication::sendEvent(&row("title"), &leave);
    EXPECT_TRUE(row("title").eyeToggle().toggle().visible) << "now hidden";
    EXPECT_FALSE(row("title").lockToggle().toggle().visible);
    // No hover is needed for this click, since the lock of a locked layer shows all the time.
    QTest::mouseClick(&row("bg").lockToggle(), Qt::LeftButton);
    EXPECT_FALSE(model().selectedScene()->layer("bg")->locked);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"Unlocked layer"}));
}

TEST_F(LayerRowsTest, renamingInPlace)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Case {
        const char* name;
        std::optional<QString> typed; ///< none: the draft stays the name
        std::optional<Qt::Key> key;   ///< none: the field loses the focus
        std::string expected;
        std::vector<std::string> labels;
    };
    // Escape, an unchanged name and an empty one leave the name alone and record nothing. Return
    // and losing the focus both commit, and the blanks around "Headline" are gone from the stored
    // name.
    const Case cases[] = {
        {"Escape", QStringLiteral("Other"), Qt::Key_Escape, "Title", {}},
        {"Return without an edit", std::nullopt, Qt::Key_Return, "Title", {}},
        {"blanks around a new name", QStringLiteral("  Headline  "), Qt::Key_Return, "Headline", {"Renamed layer"}},
        {"an empty name", QString(), Qt::Key_Return, "Title", {}},
        {"losing the focus", QStringLiteral("Caption"), std::nullopt, "Caption", {"Renamed layer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        LayerRow& title = row("title");
        test::doubleClick(title, QPoint(60, 15));
        ASSERT_TRUE(title.renaming());
        QLineEdit& field = title.nameField();
        EXPECT_EQ(field.text(), "Title");
        EXPECT_TRUE(field.hasFocus());
        if (c.typed) {
            // The field is emptied before typing. For the case with an empty name no key follows,
            // so the field is left blank.
            field.selectAll();
            field.del();
            QTest::keyClicks(&field, *c.typed);
        }
        if (c.key)
            QTest::keyClick(&field, *c.key);
        else
            field.clearFocus();
        EXPECT_FALSE(row("title").renaming());
        EXPECT_FALSE(row("title").nameField().isVisible());
        EXPECT_EQ(model().selectedScene()->layer("title")->name, c.expected);
        EXPECT_EQ(recorded(), c.labels);
    }
}

TEST_F(LayerRowsTest, aDropMovesTheDroppedLayerToTheRowsPlaceInItsOwnList)
{
    struct Case {
        const char* name;
        std::string target;
        std::optional<QString> dropped;
        bool accepted;
        std::vector<std::string> order;
        bool error;
    };
    // The file's order is bg, logo, title. The backdrop dropped on the title takes its place at
    // the front. The title dropped on the badge takes the badge's index, 0, within the scene's
    // list.
    const Case cases[] = {
        {"the back layer onto the top row", "title", QStringLiteral("bg"), true, {"logo", "title", "bg"}, false},
        {"a row onto itself", "title", QStringLiteral("title"), false, {"bg", "logo", "title"}, false},
        {"nothing that is text", "title", std::nullopt, false, {"bg", "logo", "title"}, false},
        {"text that names no layer", "logo", QStringLiteral("hello"), true, {"bg", "logo", "title"}, true},
        {"a scene layer onto the whole-video row at 0", "badge", QStringLiteral("title"), true,
         {"title", "bg", "logo"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        EXPECT_EQ(dropOn(row(c.target), c.dropped), c.accepted);
        EXPECT_FALSE(row(c.target).dropTargeted());
        EXPECT_EQ(sceneOrder(), c.order);
        // The row accepts text that names no layer, and the model then reports the error.
        // startOver() dismisses it, so the next case begins without one.
        EXPECT_EQ(model().editHistory().error().has_value(), c.error);
    }
    // Read after the last case: dropping the title on the whole video's row changed its place in
    // the scene but did not make it a whole-video layer.
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"badge", "logo", "bg", "title"})) << "still in the scene's section";
}

TEST_F(LayerRowsTest, theRowDragCarriesTheLayerIdAndShowsADropMarker)
{
    // The caller owns the data returned, so it is held in a smart pointer.
    std::unique_ptr<QMimeData> carried(row("logo").dragData());
    EXPECT_EQ(carried->text(), "logo");
    EXPECT_FALSE(row("logo").dragPreview().isNull());

    QMimeData data;
    data.setText(QStringLiteral("logo"));
    // No drop follows this enter event, so the marker stays up long enough to be photographed.
    QDragEnterEvent enter(QPoint(100, 15), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&row("title"), &enter);
    EXPECT_TRUE(row("title").dropTargeted());
    const QImage shot = test::screenshot(row("title"), "layer-row-drop-marker");
    // The marker is looked for on the row's top line, at y = 0, where the dropped layer would be
    // put in.
    EXPECT_TRUE(test::near(shot.pixelColor(300, 0), semantic::accent(), 8));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&row("title"), &leave);
    EXPECT_FALSE(row("title").dropTargeted());
}

TEST_F(LayerRowsTest, theContextMenuRunsTheLayersCommands)
{
    struct Case {
        const char* name;
        std::string target;
        QString entry;
        std::vector<std::string> order;
        std::vector<std::string> labels;
    };
    // The title is at the front already, so the first case changes nothing and records no version.
    // The copy of the logo goes directly in front of the original, and the lock does not keep the
    // backdrop from being deleted.
    const Case cases[] = {
        {"Bring to Front on the top row", "title", QStringLiteral("Bring to Front"), {"bg", "logo", "title"}, {}},
        {"Bring to Front", "bg", QStringLiteral("Bring to Front"), {"logo", "title", "bg"}, {"Reordered layers"}},
        {"Send to Back", "title", QStringLiteral("Send to Back"), {"title", "bg", "logo"}, {"Reordered layers"}},
        {"Duplicate", "logo", QStringLiteral("Duplicate"), {"bg", "logo", "logo-2", "title"}, {"Duplicated layer"}},
        {"Delete on a locked layer", "bg", QStringLiteral("Delete"), {"logo", "title"}, {"Deleted layer"}},
        {"Show", "logo", QStringLiteral("Show"), {"bg", "logo", "title"}, {"Showed layer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        // Made without a parent, so the menu belongs to this pointer and is deleted at the end of
        // the case.
        std::unique_ptr<QMenu> menu(row(c.target).makeMenu(nullptr));
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == c.entry)
                chosen = action;
        ASSERT_NE(chosen, nullptr);
        // Runs the command without opening the menu, which would wait for the user.
        chosen->trigger();
        EXPECT_EQ(sceneOrder(), c.order);
        EXPECT_EQ(recorded(), c.labels);
    }
    // The last case has just shown the logo from the menu: a command acts on its row's layer
    // without selecting it.
    EXPECT_EQ(model().selection().layerId(), std::nullopt);

    startOver();
    std::unique_ptr<QMenu> menu(row("title").makeMenu(nullptr));
    menu->actions().front()->trigger();
    EXPECT_TRUE(row("title").renaming()) << "Rename starts renaming in place";
}

TEST_F(LayerRowsTest, aWholeVideoLayerAndASceneLayerWithOneIdEachKeepTheirOwnRow)
{
    // The whole video shows a "title" over every scene; scene "a" has a "title" of its own (1–3 s).
    const std::string wholeVideoTitle =
        R"({"version":1,"name":"Rows","fps":30,"width":1280,"height":720,"tempo":{"bpm":120,"offsetMs":0},)"
        R"("scenes":["a"],"audio":[],"layers":[{"id":"title","type":"Shape","name":"Banner","props":{}}]})";
    // Used in place of startOver(), which would write back the fixture's timeline with the badge
    // and so remove the second "title".
    const auto reset = [&] {
        project.write("timeline.json", wholeVideoTitle);
        project.write("scenes/a/scene.json", layerRowsScene);
        model().openProject().reload(project.root());
        model().select(std::nullopt);
        recorded();
    };
    // Finds the row by the id together with its list, because row("title") would return the first
    // of the two.
    const auto rowOf = [&](bool wholeVideo) -> LayerRow& {
        for (LayerRowPlace* place : stack().rowPlaces())
            if (place->layer() == LayerRef("title", wholeVideo))
                return *place->findChild<LayerRow*>();
        throw std::runtime_error("no row");
    };
    const auto menuTexts = [](LayerRow& row) {
        QStringList texts;
        std::unique_ptr<QMenu> menu(row.makeMenu(nullptr));
        for (QAction* action : menu->actions())
            texts << action->text();
        return texts;
    };
    const auto timelineFile = [&] { return test::readFile(project.root() / "timeline.json"); };
    reset();

    LayerRow& banner = rowOf(true);
    LayerRow& title = rowOf(false);
    // The banner gives no times, so its bar fills the 6 s of the scene, 600 points.
    EXPECT_EQ(banner.bar().geometry()->box, QRectF(0, 5, 600, 20)) << "the whole-video layer's own span";
    EXPECT_EQ(title.bar().geometry()->box, QRectF(100, 5, 200, 20));
    EXPECT_TRUE(menuTexts(banner).contains("Only in This Scene"));
    EXPECT_TRUE(menuTexts(title).contains("Show in All Scenes"));

    struct Case {
        const char* name;
        bool wholeVideo;
        std::function<void(LayerRow&)> act;
        const char* label;
    };
    const Case cases[] = {
        {"the eye", true, [](LayerRow& row) { row.eyeToggle().click(); }, "Hid layer"},
        {"the eye", false, [](LayerRow& row) { row.eyeToggle().click(); }, "Hid layer"},
        {"the lock", true, [](LayerRow& row) { row.lockToggle().click(); }, "Locked layer"},
        {"renaming", true, [](LayerRow& row) {
             row.startRenaming();
             row.nameField().setText("Strip");
             QTest::keyClick(&row.nameField(), Qt::Key_Return);
         }, "Renamed layer"},
        {"trimming its bar's end", true, [&](LayerRow& row) {
             QWindow* screen = window.windowHandle();
             const auto at = [&](double x) { return row.bar().mapTo(&window, QPoint(int(x), 15)); };
             // 596 is within the last 7 points of the bar, so the press takes hold of its end. The
             // pointer then moves in two steps to 500, which is 5 s.
             QTest::mousePress(screen, Qt::LeftButton, {}, at(596));
             QTest::mouseMove(screen, at(590));
             QTest::mouseMove(screen, at(500));
             QTest::mouseRelease(screen, Qt::LeftButton, {}, at(500));
         }, "Retimed layer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.wholeVideo ? " of the whole-video row" : " of the scene's row"));
        reset();
        // Both files are kept before the action, so that a change in the wrong one is noticed too.
        const std::string scene = sceneFile();
        const std::string video = timelineFile();
        c.act(rowOf(c.wholeVideo));
        EXPECT_EQ(recorded(), std::vector<std::string>{c.label});
        // The two checks belong together: the file that holds the layer changes and the other
        // stays as it was, even though both contain a "title".
        EXPECT_EQ(sceneFile() != scene, !c.wholeVideo);
        EXPECT_EQ(timelineFile() != video, c.wholeVideo);
    }

    reset();
    clickAt(rowOf(true), QPoint(100, 15));
    ASSERT_NE(model().selectedLayer(), nullptr);
    // The id would be "title" for either layer; the flag tells which of the two was selected.
    EXPECT_TRUE(model().selectedLayer()->global) << "the click selects the row's own layer";
    EXPECT_TRUE(rowOf(true).selected());
    EXPECT_FALSE(rowOf(false).selected()) << "and only its row shows selected";

    // Dropping the whole-video layer onto the scene's row of the same id is no drop onto itself.
    reset();
    QMimeData data;
    data.setText("title");
    // This extra entry says that the text names a whole-video layer. With the text alone the drop
    // would count as the row's own layer and be turned down.
    data.setData(layerRow::wholeVideoFormat, "1");
    LayerRow& target = rowOf(false);
    QDragEnterEvent enter(QPoint(100, 15), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDropEvent drop(QPointF(100, 15), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The whole video's list holds one layer, so the drop is taken and passed on without an error,
    // but there is no other place for the layer to go.
    EXPECT_EQ(model().editHistory().error(), std::nullopt);
    EXPECT_EQ(recorded(), std::vector<std::string>{}) << "already at the back of its own list: nothing moves";
}

TEST_F(LayerRowsTest, theAddMenuAddsALayerAndSelectsIt)
{
    auto* add = panel->layerTimeline().addMenuPlace().findChild<AddLayerMenu*>();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->toolTip(), "Add a layer");
    EXPECT_TRUE(add->isEnabled());
    // Reads the menu anew at each call, since its entries change when the project's layer types
    // become known.
    const auto entryTexts = [&] {
        QStringList texts;
        for (QAction* action : add->entries().actions())
            texts << action->text();
        return texts;
    };
    EXPECT_EQ(entryTexts(), (QStringList{"Text", "Image\u2026", "Rectangle", "Ellipse"}));
    add->entries().popup(add->mapToGlobal(QPoint(0, add->height())));
    ASSERT_NE(add->entries().activeAction(), nullptr) << "the menu opens with an item under the keyboard";
    EXPECT_EQ(add->entries().activeAction()->text(), "Text");
    add->entries().close();
    // "Text" is reported too but is built in and not listed a second time. The others come out in
    // alphabetical order, not in the order given here, under a heading that is itself one of the
    // menu's actions.
    model().openProject().noteLayerTypes({{"Text", {}}, {"PriceTag", {}}, {"LowerThird", {}}});
    EXPECT_EQ(entryTexts(), (QStringList{"Text", "Image\u2026", "Rectangle", "Ellipse", "From this project",
                                         "Lower third", "Price tag"}));

    add->entries().actions()[3]->trigger();
    const ResolvedScene::Layer* added = model().selectedLayer();
    ASSERT_NE(added, nullptr);
    // Rectangle and ellipse are not types of their own: both are a "Shape", told apart by a
    // property.
    EXPECT_EQ(added->type, "Shape");
    EXPECT_EQ(added->props.at("shape"), JSONValue("ellipse"));
    EXPECT_EQ(added->props.at("width"), JSONValue(360));
    EXPECT_EQ(added->props.at("height"), JSONValue(360));
    // Row 0 is the badge of the whole video, so the scene's top row is 1.
    EXPECT_EQ(rowIds().at(1), added->id) << "the new layer is the scene's top row";
    EXPECT_EQ(recorded(), (std::vector<std::string>{"Added shape"}));

    add->entries().actions()[0]->trigger();
    EXPECT_EQ(model().selectedLayer()->props.at("text"), JSONValue("Your text"));

    model().setSelectedSceneID(std::nullopt);
    // A new layer goes into the selected scene, so without one there is nothing to add it to.
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(stack().emptyStatePlace().isVisibleTo(&window));
    QStringList shown;
    for (const QLabel* label : stack().emptyStatePlace().findChildren<QLabel*>())
        if (!label->text().isEmpty())
            shown << label->text();
    EXPECT_EQ(shown, (QStringList{"No layers yet", "Add text, an image or a shape \u2014 or ask the agent to create "
                                                   "something that moves."}));
    test::screenshot(panel->layerTimeline(), "layer-timeline-without-scene");
}

TEST_F(LayerRowsTest, screenshotOfRowsWithAWholeVideoAHiddenALockedAndTheSelectedLayer)
{
    // Selected first, because the checks below are about the look of a selected row and bar.
    model().select("title");
    const QImage shot = test::screenshot(stack(), "layer-rows");
    LayerRow& title = row("title");
    const QPoint stripe = title.mapTo(&stack(), QPoint(1, 15));
    EXPECT_TRUE(test::near(shot.pixelColor(stripe), semantic::accent())) << "the selected row's stripe";

    const QColor lane = layerStyle::color("Text");
    const QRectF box = title.bar().geometry()->box;
    for (const double x : {box.left() + 3, box.right() - 3}) {
        SCOPED_TRACE(x);
        // The box is in the bar's coordinates and the screenshot in those of the stack, so the
        // point is converted. Both ends are sampled, 3 points inside the bar.
        const QPoint edge = title.bar().mapTo(&stack(), QPointF(x, box.center().y() + 4).toPoint());
        EXPECT_TRUE(test::near(shot.pixelColor(edge), lane, 14))
            << "the selected bar in the lane colour: " << ::testing::PrintToString(shot.pixelColor(edge));
    }
    // The badge runs through the whole scene, so 300 points, the middle of the lane, lies inside
    // its bar.
    const QPoint unselected = row("badge").bar().mapTo(&stack(), QPoint(300, 15));
    const QColor fill = shot.pixelColor(unselected);
    // The bar of an unselected layer has just a tint of the lane colour, so the check asks for
    // clearly more blue than red instead of an exact colour.
    EXPECT_GT(fill.blue(), fill.red() + 20) << "the badge's bar tinted with the text lane colour";
}

} // namespace
} // namespace zoetra
