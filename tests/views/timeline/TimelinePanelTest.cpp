// The timeline panel on the real model over the sample project, driven with
// mouse events under the offscreen platform.
#include "app/model/Playback.hpp"
#include "app/model/Selection.hpp"
#include "app/views/timeline/TimelinePanel.hpp"

#include "app/views/concerns/EditorViewConcerns.hpp"
#include "app/views/stage/PreviewStage.hpp"

#include "app/session/AppModel.hpp"
#include "app/session/ProjectSession.hpp"
#include "app/views/timeline/LayerRowPlace.hpp"
#include "app/views/timeline/LayerStackView.hpp"
#include "app/views/timeline/LayerTimeline.hpp"
#include "app/views/timeline/PlayPauseButton.hpp"
#include "app/views/timeline/PlayheadLine.hpp"
#include "app/views/timeline/ResizeHandle.hpp"
#include "app/views/timeline/RulerView.hpp"
#include "app/views/kit/SymbolLabel.hpp"
#include "app/views/timeline/TimeReadout.hpp"
#include "app/views/timeline/TransportBar.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "tests/testing/FakeWebPage.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

namespace zoetra::timelinePanelTest {
namespace {

using namespace std::chrono_literals;

/// Sends one mouse event at `local` in `widget`, with the window position Qt would give it.
void sendMouse(QWidget& widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    // The position in the window and on the screen is worked out when the event is sent, so it
    // follows a widget that an earlier event has moved.
    const QPointF scene = widget.mapTo(widget.window(), local);
    // Qt names the button that changed apart from those held down: a move changes none, and a
    // release no longer lists the left button as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, scene, widget.mapToGlobal(local), button, buttons, Qt::NoModifier);
    // Delivery is direct, so the handler has run when this returns and the next line can check its
    // effect.
    QApplication::sendEvent(&widget, &event);
}

/// A press at `from`, moves to each point of `path`, then the release at the last one.
void drag(QWidget& widget, QPointF from, const std::vector<QPointF>& path)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (const QPointF& point : path)
        sendMouse(widget, QEvent::MouseMove, point, Qt::LeftButton);
    // Without a path this is a press and a release on one spot.
    sendMouse(widget, QEvent::MouseButtonRelease, path.empty() ? from : path.back(), Qt::NoButton);
}

/// A stand-in for the preview page's view: the first scene's dark background.
QWidget* darkPage()
{
    auto* view = new QWidget;
    // A plain child widget does not paint its palette's window colour unless this is set.
    view->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(15, 16, 32));
    view->setPalette(palette);
    return view;
}

/// The sample project open in the real model, its first scene ("Hello", 4 s,
/// two bars at 120 BPM) selected, and the panel in the timeline place of the
/// preview stage (over a scripted page) in a window.
class TimelinePanelTest : public ::testing::Test {
protected:
    TimelinePanelTest()
    {
        // The project has to exist on disk before the model opens it, and the model has to have it
        // open before the stage and panel are built from it.
        ProjectInstaller::createSample(folder.path() / "Sample");
        model().open(folder.path() / "Sample", false);
        rig.advance(0ms);
        stage = std::make_unique<PreviewStage>(previewStageConcerns(model()), model().session().preview(),
                                               std::make_unique<test::FakeWebPage>(), darkPage());
        window = stage.get();
        // Adding the panel to the slot's layout hands it to the stage's widget tree, so the stage
        // deletes it and the fixture keeps a bare pointer.
        panel = new TimelinePanel(timelinePanelConcerns(model()), rig.settings());
        stage->timelineSlot()->layout()->addWidget(panel);
        window->resize(900, 640);
        window->show();
        // Sizes and positions are settled once the window is exposed. GoogleTest's ASSERT macros
        // cannot be used in a constructor, so a failure here is reported and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    AppModel& model() { return rig.model(); }
    /// Gives the open sample a song's analysis and its waveform, as an import does.
    void addMusic()
    {
        // Both files are written first and the project is reloaded once, so the analysis and the
        // waveform arrive together.
        const std::filesystem::path root = folder.path() / "Sample";
        test::writeFile(root / "audio.json",
                        R"({"file":"assets/audio/song.m4a","bpm":120,"beats":[0,0.5,1],"downbeats":[0]})");
        test::writeFile(root / ".zoetra/waveform.json", R"({"rate":100,"peaks":[0.5,1]})");
        model().openProject().reload(root);
    }
    RulerView& ruler() { return panel->layerTimeline().ruler(); }
    LayerStackView& stack() { return panel->layerTimeline().stack(); }
    /// The ruler's x of scene time `t`.
    double rulerX(double t) { return RulerView::leadingBleed + ruler().trackWidth() * t / 4; }

    // The order of these members matters, as they are destroyed from last to first: the stage,
    // with the panel in it, goes before the model it shows, then the settings that the rig points
    // to, then the folder on disk.
    test::TemporaryFolder folder;
    InMemorySettingsStore settings;
    // The rig is given this test's own settings store, so what the panel saves can be read back
    // directly.
    test::ModelRig rig{&settings};
    std::unique_ptr<PreviewStage> stage;
    QWidget* window = nullptr;
    TimelinePanel* panel = nullptr;
};

TEST_F(TimelinePanelTest, showsTheSamplesFirstSceneWithItsWholeVideoSection)
{
    // The layer names, times and labels checked below belong to this scene, so another selection
    // ends the test here.
    ASSERT_EQ(model().selection().sceneId(), "01-hello");
    EXPECT_EQ(panel->height(), 236) << "first start";
    EXPECT_EQ(panel->layerTimeline().layerCount().text(), "4");
    std::vector<std::pair<std::string, int>> rows;
    for (const LayerRowPlace* place : stack().rowPlaces())
        rows.emplace_back(place->layerId(), place->stackIndex());
    // Rows are listed from the top down. "progress" is the whole-video layer, with index 0 in its
    // own list; the scene's three follow from front to back, 2 to 0.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, int>>{{"progress", 0}, {"accent", 2}, {"title", 1}, {"glow", 0}}));
    EXPECT_FALSE(stack().emptyStatePlace().isVisibleTo(window));
    EXPECT_FALSE(panel->layerTimeline().musicLanePlace().isVisibleTo(window)) << "the sample has no music";
    EXPECT_EQ(panel->transport().readout().total(), "/ 00:04.00");
    // At 120 BPM a beat lasts 0.5 s and a bar of four beats 2 s, so 2 s is the first beat of the
    // second bar.
    model().playback().seekScene(2);
    EXPECT_EQ(panel->transport().barAndBeat().text(), "Bar 2 \u00B7 Beat 1");
    EXPECT_TRUE(panel->transport().barAndBeat().isVisibleTo(window));
    model().playback().seekScene(0);
    // Bar and beat count within a scene, so in the whole video the readout gives way to the name
    // of the scene under the playhead.
    model().setPreviewMode(PreviewMode::video);
    EXPECT_FALSE(panel->transport().barAndBeat().isVisibleTo(window));
    EXPECT_EQ(panel->transport().sceneUnderVideoTime().text(), "Hello");
    EXPECT_TRUE(panel->transport().sceneUnderVideoTime().isVisibleTo(window));
    // The music lane belongs to the layer timeline, which the whole-video mode hides, so the
    // checks below need the scene mode back.
    model().setPreviewMode(PreviewMode::scene);

    addMusic();
    EXPECT_TRUE(panel->layerTimeline().musicLanePlace().isVisibleTo(window));
    // The waveform is still there at this point. Losing the scene is enough to hide the lane,
    // empty the rows and bring up the empty state.
    model().setSelectedSceneID(std::nullopt);
    EXPECT_FALSE(panel->layerTimeline().musicLanePlace().isVisibleTo(window)) << "no lane without a scene";
    EXPECT_EQ(panel->layerTimeline().layerCount().text(), "0");
    EXPECT_TRUE(stack().rowPlaces().empty());
    EXPECT_TRUE(stack().emptyStatePlace().isVisibleTo(window));
}

TEST_F(TimelinePanelTest, thePlayButtonTogglesPlaybackAndNeedsASelectedScene)
{
    PlayPauseButton& play = panel->transport().playButton();
    EXPECT_EQ(play.toolTip(), "Play / Pause (Space)");
    // The click goes through the button, and the checks then look at both ends: the model that
    // plays and the symbol the button shows.
    QTest::mouseClick(&play, Qt::LeftButton);
    EXPECT_TRUE(model().playback().isPlaying());
    EXPECT_TRUE(play.playing());
    // The rig's clock is moved by hand, so the playhead travels half a second without the test
    // waiting for it.
    rig.advance(500ms);
    EXPECT_NEAR(model().playback().playhead(), 0.5, 0.01);
    // The text is compared with the playhead's actual time and not with 0.5, because the playhead
    // is only known to within 0.01.
    EXPECT_EQ(panel->transport().readout().current(), QString::fromStdString(TransportState::timecode(model().playback().playhead())));
    QTest::mouseClick(&play, Qt::LeftButton);
    EXPECT_FALSE(model().playback().isPlaying());
    EXPECT_FALSE(play.playing());

    model().setSelectedSceneID(std::nullopt);
    EXPECT_FALSE(play.isEnabled());
    // The button depends on the selected scene in both modes, so changing the mode must not enable
    // it again.
    model().setPreviewMode(PreviewMode::video);
    EXPECT_FALSE(play.isEnabled()) << "in the whole video too";
}

TEST_F(TimelinePanelTest, aPressAndDragOnTheRulerPausePlaybackAndMoveThePlayheadWithinTheScene)
{
    // Starts from playing, or the pause caused by the press could not be seen.
    model().playback().play();
    ASSERT_TRUE(model().playback().isPlaying());

    // Whole pixels and the track's width make the time inexact, so points inside the track are
    // checked within 0.02 s, while those past an end are clamped and must match exactly.
    sendMouse(ruler(), QEvent::MouseButtonPress, QPointF(rulerX(1), 15), Qt::LeftButton);
    EXPECT_FALSE(model().playback().isPlaying()) << "scrubbing pauses from the first point";
    EXPECT_NEAR(model().playback().playhead(), 1, 0.02);
    // The event is sent straight to the ruler, so it may lie far outside it, as it does when a
    // real drag leaves the widget with the button held.
    sendMouse(ruler(), QEvent::MouseMove, QPointF(rulerX(9), 15), Qt::LeftButton);
    EXPECT_EQ(model().playback().playhead(), 4) << "past the end";
    sendMouse(ruler(), QEvent::MouseMove, QPointF(rulerX(-2), 15), Qt::LeftButton);
    EXPECT_EQ(model().playback().playhead(), 0) << "before the start";
    // Coming back inside after both ends shows that the drag was held at the limits and not ended
    // by leaving the track.
    sendMouse(ruler(), QEvent::MouseMove, QPointF(rulerX(3), 15), Qt::LeftButton);
    sendMouse(ruler(), QEvent::MouseButtonRelease, QPointF(rulerX(3), 15), Qt::NoButton);
    EXPECT_NEAR(model().playback().playhead(), 3, 0.02);
    EXPECT_EQ(panel->transport().readout().current(), QString::fromStdString(TransportState::timecode(model().playback().playhead())));

    // The button was released at 3 s, so a move that lists no held button must leave the playhead
    // there.
    sendMouse(ruler(), QEvent::MouseMove, QPointF(rulerX(2), 15), Qt::NoButton);
    EXPECT_NEAR(model().playback().playhead(), 3, 0.02) << "moving without a press scrubs nothing";
}

TEST_F(TimelinePanelTest, aPressInTheRulersBleedsScrubsToTheNearerEndOfTheScene)
{
    // The ruler is wider than its track: a strip on either side, the bleed, belongs to the widget
    // but to no time of the scene.
    const double trackEnd = RulerView::leadingBleed + ruler().trackWidth();
    const struct {
        const char* name;
        double x;
        double playhead;
    } cases[] = {
        {"the leading bleed's first point", 0, 0},
        {"just before the track", RulerView::leadingBleed - 1, 0},
        {"just after the track", trackEnd + 1, 4},
        {"the trailing bleed's last point", ruler().width() - 1.0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting each case from the middle, and playing, makes a press that did nothing visible:
        // the playhead would not be at an end and playback would go on.
        model().playback().seekScene(2);
        model().playback().play();
        sendMouse(ruler(), QEvent::MouseButtonPress, QPointF(c.x, 15), Qt::LeftButton);
        sendMouse(ruler(), QEvent::MouseButtonRelease, QPointF(c.x, 15), Qt::NoButton);
        EXPECT_FALSE(model().playback().isPlaying());
        EXPECT_EQ(model().playback().playhead(), c.playhead);
    }
}

TEST_F(TimelinePanelTest, theHandleResizesThePanelWithinItsBoundsAndANewPanelKeepsTheHeight)
{
    ResizeHandle& handle = panel->resizeHandle();
    EXPECT_EQ(handle.cursor().shape(), Qt::SizeVerCursor);
    // The last point is 100 above the press, so the height becomes 236 + 100 = 336. The half-point
    // step before it must leave no trace in the result, or slow drags would gather rounding
    // errors.
    drag(handle, QPointF(300, 2), {QPointF(300, 2.5), QPointF(300, -98)});
    EXPECT_EQ(panel->height(), 336) << "dragging up makes the panel taller";
    EXPECT_EQ(settings.number("timeline.height"), 336);

    // 400 up from 336 would be 736 and stops at 520. The next drag, 600 down from there, stops at
    // 120.
    drag(handle, QPointF(300, 2), {QPointF(300, -398)});
    EXPECT_EQ(panel->height(), 520);
    drag(handle, QPointF(300, 2), {QPointF(300, 602)});
    EXPECT_EQ(panel->height(), 120);
    EXPECT_EQ(settings.number("timeline.height"), 120);

    // Nothing is passed from the first panel to this one. The height comes from the settings that
    // both are given.
    TimelinePanel again(timelinePanelConcerns(model()), rig.settings());
    EXPECT_EQ(again.height(), 120);
}

TEST_F(TimelinePanelTest, snapToBeatSwitchesTheModelsSettingAndLeavesWithTheSceneMode)
{
    QToolButton& snap = panel->transport().snapSwitch();
    EXPECT_EQ(snap.text(), "Snap to beat");
    EXPECT_EQ(snap.toolTip(), "Snap layer edges to the beat (hold Alt to invert while dragging)");
    // Must hold before the clicks, since each of them flips the switch and the expected values
    // count from "on".
    ASSERT_TRUE(snap.isChecked()) << "on until switched off";
    QTest::mouseClick(&snap, Qt::LeftButton);
    // A click has to reach both the model, which the snapping uses, and the stored setting, which
    // outlasts this panel.
    EXPECT_FALSE(model().beatSnap().isOn());
    EXPECT_EQ(settings.boolean("timeline.snap"), false);
    QTest::mouseClick(&snap, Qt::LeftButton);
    EXPECT_EQ(settings.boolean("timeline.snap"), true);

    // Goes the other way, from the model to the switch, so a change made elsewhere does not leave
    // the switch showing the old state.
    model().beatSnap().setOn(false);
    EXPECT_FALSE(snap.isChecked()) << "the switch follows the model";
}

TEST_F(TimelinePanelTest, theWholeVideoModeShowsTheTransportAndNoLayerRows)
{
    model().setPreviewMode(PreviewMode::video);
    EXPECT_TRUE(panel->transport().isVisibleTo(window));
    EXPECT_TRUE(panel->videoTimelinePlace().isVisibleTo(window));
    EXPECT_FALSE(panel->layerTimeline().isVisibleTo(window));
    // The row widgets still exist in this mode. They count as hidden because a parent between them
    // and the window is hidden, which isVisibleTo takes into account.
    for (const LayerRowPlace* place : stack().rowPlaces())
        EXPECT_FALSE(place->isVisibleTo(window)) << place->layerId();
    EXPECT_FALSE(panel->transport().snapSwitch().isVisibleTo(window));
    // Hiding and showing places changes the layout through queued events, which have to run before
    // the picture is taken.
    QApplication::processEvents();
    test::screenshot(*panel, "timeline-panel-whole-video");

    model().setPreviewMode(PreviewMode::scene);
    EXPECT_TRUE(panel->layerTimeline().isVisibleTo(window));
    EXPECT_TRUE(panel->transport().snapSwitch().isVisibleTo(window));
}

/// Records where each widget of the panel repaints, in the panel's coordinates.
class RepaintLog : public QObject {
public:
    explicit RepaintLog(QWidget& panel) : panel_(panel)
    {
        // Watches the panel and the descendants it has at this moment. Widgets created later are
        // not recorded, so the log belongs after the panel is complete.
        panel.installEventFilter(this);
        for (QWidget* child : panel.findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* widget = static_cast<QWidget*>(watched);
            // A paint region can consist of several boxes. They are kept apart, because their
            // common bounding box could cover areas that were not repainted.
            for (const QRect& box : static_cast<QPaintEvent*>(event)->region())
                painted.push_back({widget, QRect(widget->mapTo(&panel_, box.topLeft()), box.size())});
        }
        // Returning false lets the event go on to its widget, so logging does not stop the
        // painting itself.
        return false;
    }
    bool paintedWidget(const QWidget* widget) const
    {
        return std::any_of(painted.begin(), painted.end(), [&](const auto& entry) { return entry.first == widget; });
    }
    std::vector<std::pair<QWidget*, QRect>> painted;

private:
    // Kept by reference, so the panel must outlive the log.
    QWidget& panel_;
};

TEST_F(TimelinePanelTest, aPlayheadTickRepaintsOnlyThePlayheadTheRulersHeadAndTheReadout)
{
    // Showing the panel and seeking both leave repaints in the queue. Several rounds drain them,
    // including those that one round causes in the next, so the log starts empty.
    model().playback().seekScene(1);
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
    RepaintLog log(*panel);
    // 0.008 s moves the playhead by less than two points at this window's width, a small step like
    // one between two frames.
    model().playback().seekScene(1.008);
    QApplication::processEvents();

    PlayheadLine& line = stack().playheadLine();
    TimeReadout& readout = panel->transport().readout();
    EXPECT_TRUE(log.paintedWidget(&line));
    EXPECT_TRUE(log.paintedWidget(&ruler()));
    EXPECT_TRUE(log.paintedWidget(&readout));
    // The moved strip of the line (over the rows) and of the head (in the ruler), and the readout.
    const int x = line.mapTo(panel, QPoint(232 + (line.width() - 250) / 4, 0)).x();
    // The 19 points reach 9 to either side of the playhead's place at 1 s. That holds the ruler's
    // head, 11 wide, at both its old and its new position.
    const QRect strip(x - 9, 0, 19, panel->height());
    const QRect readoutBox(readout.mapTo(panel, QPoint(0, 0)), readout.size());
    // Each box must lie wholly within one of the two areas. A row, a label or the full width of
    // the ruler repainting on a tick would fail here and be named with its box.
    for (const auto& [widget, box] : log.painted)
        EXPECT_TRUE(strip.contains(box) || readoutBox.contains(box))
            << widget->metaObject()->className() << " repainted " << box.x() << "," << box.y() << " " << box.width()
            << "x" << box.height();
}

TEST_F(TimelinePanelTest, showsThePlayheadInTheAccentColourAndBarLinesDarkerThanBeatLines)
{
    // 1.25 s lies halfway between the beats at 1 s and 1.5 s, so the playhead's line covers none
    // of the grid lines measured below.
    model().playback().seekScene(1.25);
    QApplication::processEvents();
    const QImage shot = test::screenshot(*window, "timeline-panel-under-preview");

    PlayheadLine& line = stack().playheadLine();
    // The search also returns scroll bars that are not shown, so the one on screen is picked by
    // its visibility. It is used again at the end of the test, hence the ASSERT.
    const QList<QScrollBar*> bars = panel->layerTimeline().findChildren<QScrollBar*>();
    const auto shownBar = std::find_if(bars.begin(), bars.end(), [&](QScrollBar* bar) { return bar->isVisibleTo(window); });
    ASSERT_NE(shownBar, bars.end()) << "the sample's rows need a scroll bar at this height";
    // The two widgets start at different places in the window, but time 0 must fall on the same x
    // in both. With equal track widths as well, the whole scale lines up.
    EXPECT_EQ(ruler().mapTo(window, QPoint(RulerView::leadingBleed, 0)).x(), line.mapTo(window, QPoint(232, 0)).x());
    EXPECT_EQ(ruler().trackWidth(), line.width() - 250) << "the ruler's track spans the rows' track";
    const std::vector<LayerRowPlace*> rows = stack().rowPlaces();
    ASSERT_FALSE(rows.empty());
    // Samples 15 points down in the front row, where the playhead and the grid lines cross the
    // row's background.
    const int rowY = rows.front()->mapTo(window, QPoint(0, 15)).y();
    const auto windowX = [&](double t) {
        return line.mapTo(window, QPoint(static_cast<int>(232 + (line.width() - 250) * t / 4), 0)).x();
    };
    // The lines are 1 point wide and centred on a time, so they may fall on the pixel to the left
    // or right of the computed one. The darkest of the three is taken as the line.
    const auto darkestNear = [&](int x) {
        QColor darkest = shot.pixelColor(x, rowY);
        for (int dx = -1; dx <= 1; ++dx)
            if (shot.pixelColor(x + dx, rowY).lightness() < darkest.lightness())
                darkest = shot.pixelColor(x + dx, rowY);
        return darkest;
    };

    bool accent = false;
    for (int dx = -1; dx <= 1; ++dx)
        accent = accent || test::near(shot.pixelColor(windowX(1.25) + dx, rowY), QColor(0, 122, 255), 8);
    EXPECT_TRUE(accent) << "the playhead line over the rows";

    // 1.75 s is halfway between two beats, so the pixel shows the bare row to compare the lines
    // with.
    const QColor background = shot.pixelColor(windowX(1.75) + 6, rowY);
    const QColor barLine = darkestNear(windowX(2));
    const QColor beatLine = darkestNear(windowX(2.5));
    // A dark line at 7 % leaves 93 % of the background's red: 240 would become about 223 here, and
    // about 232 for a beat at 3.5 %. The tolerance of 3 covers rounding.
    EXPECT_NEAR(barLine.red(), background.red() * 0.93, 3) << "a bar's line: the primary colour at 7 %";
    EXPECT_NEAR(beatLine.red(), background.red() * 0.965, 3) << "a beat's line: at 3.5 %";

    const QColor orange(255, 149, 0);
    const auto orangeAt = [&](const QImage& image, int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            if (test::near(image.pixelColor(x + dx, y), orange, 8))
                return true;
        return false;
    };
    // 3 s is away from the playhead at 1.25 s, so the orange found there can only come from the
    // guide.
    panel->setSnapGuide(SnapGuide{3, "Bar 2"});
    QApplication::processEvents();
    const QImage guided = test::screenshot(*window, "timeline-panel-snap-guide");
    EXPECT_TRUE(orangeAt(guided, windowX(3), rowY)) << "the guide line";
    // The capsule starts 4 right of the guide and spans y 2 to 18, so this point is 4 inside its
    // left edge and at its middle height, ahead of the text.
    const QPoint label = line.mapTo(window, QPoint(static_cast<int>(232 + (line.width() - 250) * 3 / 4) + 8, 10));
    EXPECT_TRUE(test::near(guided.pixelColor(label), orange, 8)) << "the label's capsule";
    // Clearing the guide must also repaint where it was, so the same pixels are read from a new
    // picture.
    panel->setSnapGuide(std::nullopt);
    QApplication::processEvents();
    EXPECT_FALSE(orangeAt(test::screenshot(*window, "timeline-panel-snap-guide-gone"), windowX(3), rowY));

    const QPoint rowsTop = stack().mapTo(window, QPoint(0, 0));
    // The rows' parent is the view they scroll in. The event goes there, as a turn of the wheel
    // over the rows would end up there.
    QWidget* rowsViewport = stack().parentWidget();
    const QPointF wheelAt(300, 40);
    // An angle of -120 is one notch towards the user, which moves the rows up and the bar's value
    // above 0. The pixel distance is left empty, as with an ordinary mouse wheel.
    QWheelEvent wheel(wheelAt, rowsViewport->mapToGlobal(wheelAt), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(rowsViewport, &wheel);
    EXPECT_LT(stack().mapTo(window, QPoint(0, 0)).y(), rowsTop.y()) << "the wheel scrolls the rows";
    EXPECT_GT((*shownBar)->value(), 0) << "and the bar beside them follows";
}

/// A scene without length: the ruler has no axis and a press on it calls nothing.
TEST(TimelinePanelWithoutLength, scrubsNothingAndDrawsNoPlayhead)
{
    // A single scene of 0 s, so every conversion between x and time would divide by zero.
    test::ProjectFixture project{{{"still", 0}}};
    test::ModelRig rig;
    rig.model().open(project.root(), false);
    rig.advance(0ms);
    TimelinePanel panel(timelinePanelConcerns(rig.model()), rig.settings());
    panel.resize(700, panel.height());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Set up after the project is open, so only signals from the drag are counted. The playhead's
    // value alone would not tell, since a scrub to 0 would leave it at 0 as well.
    QSignalSpy playhead(&rig.model().playback(), &Playback::playheadChanged);
    RulerView& ruler = panel.layerTimeline().ruler();
    drag(ruler, QPointF(100, 15), {QPointF(300, 15)});
    EXPECT_EQ(playhead.count(), 0);
    EXPECT_EQ(rig.model().playback().playhead(), 0);
    const QImage shot = test::screenshot(panel, "timeline-panel-scene-without-length");
    const QColor accent(0, 122, 255);
    // Looks at each pixel, because with no time scale there is no x at which a stray playhead
    // would be expected. ASSERT stops at the first hit, so a failure reports one place and not
    // thousands.
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            ASSERT_FALSE(test::near(shot.pixelColor(x, y), accent, 10)) << "no accent at " << x << "," << y;
}

} // namespace
} // namespace zoetra::timelinePanelTest
