/*
 * Drives the real main window with synthetic mouse, key, drag and drop events over fake
 * collaborators, then checks what the widgets, the model and the files on disk hold afterwards.
 * Every test but the first runs on one fixture, which builds a temporary project, a model rig and
 * a window that is shown and active but has no project open until the test opens one. Builds,
 * update checks and music imports can be held by a completion that the test resolves by hand, so
 * states in the middle of the work can be looked at. Work that depends on the rig's time moves
 * when the rig is advanced, and work that resumes through the event loop is awaited with
 * waitUntil, so a check placed before either one sees the old state.
 */
#include "app/conversation/VideoGeneration.hpp"
#include "app/model/DesktopFailures.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/MusicTexts.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/session/OpeningFailures.hpp"
#include "app/views/window/MainWindow.hpp"
#include "app/views/export/ExportSheet.hpp"
#include "app/views/history/HistoryControls.hpp"
#include "app/views/history/VersionListView.hpp"
#include "app/views/inspector/CommitLine.hpp"
#include "app/views/inspector/ColorField.hpp"
#include "app/views/inspector/LayerHeader.hpp"
#include "app/views/inspector/OptionPicker.hpp"
#include "app/views/inspector/ParamGroup.hpp"
#include "app/views/inspector/SwitchToggle.hpp"
#include "app/views/inspector/TextArea.hpp"
#include "app/views/kit/fonts/FontListView.hpp"
#include "app/views/kit/fonts/FontPicker.hpp"
#include "app/views/kit/ColorPickerPopover.hpp"
#include "app/views/inspector/LayerInspector.hpp"
#include "app/views/inspector/ScrubField.hpp"
#include "app/views/inspector/TransformGrid.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/SegmentedControl.hpp"
#include "app/views/agents/ModelMenu.hpp"
#include "app/views/stage/PreviewStage.hpp"
#include "app/views/strip/SceneCard.hpp"
#include "app/views/strip/SceneStrip.hpp"
#include "app/views/window/ErrorLine.hpp"
#include "app/views/window/ExportQuitQuestion.hpp"
#include "app/views/window/MusicDrop.hpp"
#include "app/views/window/MusicNotice.hpp"
#include "app/views/kit/WindowPlacement.hpp"
#include "app/views/kit/Sheet.hpp"
#include "app/views/kit/ReadingOrder.hpp"
#include "app/views/kit/Field.hpp"
#include "app/views/chat/Composer.hpp"
#include "app/views/inspector/DesignTab.hpp"
#include "app/views/window/WindowToolbar.hpp"
#include "kit/support/ProjectInstaller.hpp"

#include "testing/FakeSoftwareUpdates.hpp"
#include "testing/FakeWebPage.hpp"
#include "testing/ModelRig.hpp"
#include "testing/ProjectFixture.hpp"
#include "testing/RunTask.hpp"
#include "testing/ScriptedTurns.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"
#include "app/session/AppModel.hpp"
#include "tests/testing/RunningTurns.hpp"

#include <QScrollBar>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QColorDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QAccessible>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zoetra::contentViewTest {
namespace {

using namespace std::chrono_literals;
using exportSheetPlan::Button;
using Kind = VideoExporter::State::Kind;

// Builds the list of file URLs that a drop would carry. Only the text of the paths is used here,
// so the files need not exist. The paths are plain pointers read during the call, so a string
// handed over through c_str() has to stay alive until it returns.
QList<QUrl> files(std::initializer_list<const char*> paths)
{
    QList<QUrl> urls;
    for (const char* path : paths)
        urls << QUrl::fromLocalFile(QString::fromUtf8(path));
    return urls;
}

// Each row pairs a drop with the path expected from it. In the first row a.txt is passed over and
// B.MP3 is taken before c.wav, which shows at once that the given order decides and that the
// extension's case does not matter. The web address ends in .mp3 and still yields nothing, as it
// names no local file.
TEST(MusicDrop, takesTheFirstAudioFileInTheOrderGiven)
{
    struct Case {
        QList<QUrl> dropped;
        // Holds nothing when no dropped item qualifies, which includes the empty drop.
        std::optional<std::filesystem::path> chosen;
    };
    const Case cases[] = {
        {files({"/in/a.txt", "/in/B.MP3", "/in/c.wav"}), "/in/B.MP3"},
        {files({"/in/clip.mov"}), std::nullopt},
        {files({"/in/song.flac", "/in/b.mp3"}), "/in/song.flac"},
        {files({"/in/noextension"}), std::nullopt},
        {{QUrl(QStringLiteral("https://example.com/song.mp3"))}, std::nullopt},
        {{}, std::nullopt},
    };
    // The failure message names the first URL of the row. The empty row needs the check, as
    // front() must not be called on an empty list.
    for (const auto& [dropped, chosen] : cases)
        EXPECT_EQ(musicDrop::choose(dropped), chosen) << (dropped.isEmpty() ? "" : dropped.front().toString().toStdString());
}

/// What the export's builds answer: their errors, once `gate` (when set) is resolved.
struct ExportBuilds {
    // Empty stands for a build that succeeded; one or more entries make the export fail with their
    // text.
    std::vector<std::string> errors;
    // While unset, a build answers at once. It has to be set before the export starts, because
    // answer() looks for it only at the beginning of the build.
    std::optional<Completion<Done>> gate;
};

/// One build's answer. It may resume after the test and its window have gone,
/// so its frame holds the answers itself.
QCoro::Task<std::vector<std::string>> answer(std::shared_ptr<ExportBuilds> builds)
{
    if (builds->gate) {
        // The copy lives in this coroutine's own frame, so a test can put a new gate into `builds`
        // while this build still waits on the one it started with.
        const Completion<Done> gate = *builds->gate;
        co_await gate;
    }
    // Read after the wait, so a held build answers with the errors that stand in `builds` when it
    // is released, not with those from its start.
    co_return builds->errors;
}

/// The main window over the real model with fake collaborators; exports
/// render on fake pages and build through `builds`.
class MainWindowRig : public ::testing::Test {
protected:
    // The members, the window among them, are already constructed when this body runs, but the
    // window is not shown until the settings, the start gate and the output folder are in place.
    // The last check is an EXPECT because the ASSERT macros return from the function, which
    // GoogleTest does not allow in a constructor. It matters to the tests that follow, since Qt
    // matches window shortcuts against the active window.
    MainWindowRig()
    {
        settings.set("projects.directory", projects.path().string());
        // Showing the window launches the model, which opens the sample once the
        // tool server has started: held here, so that each test opens what it needs.
        rig.toolHost->startGate = Completion<Done>();
        std::filesystem::create_directories(project.root() / "out");
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Releases a build that a test left waiting, so that its coroutine can run to its end instead
    // of staying suspended. The isDone() check keeps a gate that the test has already resolved
    // from being resolved twice. This body runs before the members are destroyed, so `builds` is
    // still there to reach the gate through.
    ~MainWindowRig() override
    {
        if (builds->gate && !builds->gate->isDone())
            builds->gate->resolve({});
    }

    // Called while the member `window` is being initialised, so it may use only members declared
    // before it; `builds` is one. The build function captures the shared pointer by value and not
    // `this`, because a build may resume when the fixture is already destroyed.
    VideoExporter::Options exportOptions()
    {
        VideoExporter::Options options;
        options.pages = [](QSize, double) { return std::make_unique<test::FakeWebPage>(); };
        options.build = [builds = builds](Project, std::string) { return answer(builds); };
        options.pageCount = 1;
        return options;
    }

    // Opens the fixture's own project and advances the rig so that the loading completes, then
    // demands a loaded video. A failed ASSERT leaves only this helper, not the test that called
    // it, so later failures in a test can stem from here.
    void openProject()
    {
        model().open(project.root(), false);
        rig.advance(1s);
        ASSERT_TRUE(model().openProject().video().has_value());
    }
    /// An export from the sheet to out/Fixture.mp4, held rendering until `builds->gate` is resolved.
    void startHeldExport()
    {
        // The gate and the chosen destination have to be ready before the button is pressed, since
        // the press leads to the save question and then to the build, which read them. The sheet
        // has to be up first as well, because press() finds the button in the sheet's content. A
        // new gate replaces the one before, which can then no longer be resolved through `builds`.
        builds->gate = Completion<Done>();
        rig.fileChooser->answers = {project.root() / "out/Fixture.mp4"};
        content().setExporting(true);
        press(Button::exportMovie);
        ASSERT_TRUE(test::waitUntil([&] { return content().exporter().state().kind == Kind::rendering; }));
    }
    /// A text layer in the first scene, selected, its fields in the Design tab.
    void showTextLayerInTheDesignTab()
    {
        // The scene file is written before the project opens, so the layer is there from the first
        // load and no file change has to be delivered. The scene is selected before the layer that
        // belongs to it, and the Design tab is shown last.
        project.write("scenes/intro/scene.json",
                      R"({"id":"intro","duration":{"ms":2000},"layers":[)"
                      R"({"id":"title","type":"Text","x":40,"y":50,"props":{"text":"Hi","size":40,"color":"#ff0000"}}]})");
        openProject();
        model().setSelectedSceneID("intro");
        model().selection().selectLayer("title");
        model().windowState().showSidebarTab(SidebarTab::design);
    }
    // Sends the key to the window and not to the focused widget, so it tests the shortcuts and the
    // window's own key handling. The events still queued are processed before it returns, so that
    // a caller can check the result directly.
    void pressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(&window, key, modifiers);
        QCoreApplication::processEvents();
    }
    AppModel& model() { return rig.model(); }
    ContentView& content() { return *window.content(); }
    WindowToolbar& toolbar() { return *content().toolbar(); }
    // Looked up on each call, because the sheet's content can be made again for a later
    // presentation and a kept pointer would then be stale. The cast gives null when there is no
    // content or content of another type.
    ExportSheet* exportSheet() { return qobject_cast<ExportSheet*>(content().exportSheet()->content()); }
    // Uses the export sheet without a null check, so setExporting(true) has to come before it.
    void press(Button which) { QTest::mouseClick(exportSheet()->button(which), Qt::LeftButton); }

    // Two scenes of 2000 ms and 1500 ms; the tests of the export summary and of whole-video
    // playback count on these lengths.
    test::ProjectFixture project{{{"intro", 2000}, {"outro", 1500}}};
    test::TemporaryFolder projects;
    // The rig takes the address of this store, so it has to be declared before the rig and so
    // outlive it.
    InMemorySettingsStore settings;
    test::ModelRig rig{&settings};
    std::shared_ptr<ExportBuilds> builds = std::make_shared<ExportBuilds>();
    // The window's clock always answers this moment, so ages such as "3 minutes ago" in the
    // versions list do not depend on when the tests run.
    static constexpr auto fixedNow = std::chrono::sys_days(std::chrono::year(2026) / 12 / 15);
    std::shared_ptr<test::FakeSoftwareUpdates> updates = std::make_shared<test::FakeSoftwareUpdates>();
    // Declared last on purpose: its initialiser reads the rig, `builds` through exportOptions(),
    // and `updates`, which all have to exist by then. Members are destroyed in reverse order, so
    // the window also goes first, before the model and the services it works on.
    MainWindow window{rig.model(), ContentServices{rig.settings(), rig.fileChooser, rig.desktop, exportOptions(),
                                                   [] { return std::chrono::system_clock::time_point(fixedNow); },
                                                   {}, updates}};
};

// Checks two screen sizes in turn. At each one the tab's own frame has to end where the composer
// begins, and its last section has to be reachable by scrolling, so that the composer covers
// nothing of it. The first check alone would miss content that cannot be scrolled far enough.
TEST_F(MainWindowRig, theDesignTabScrollsClearOfTheComposerOnSmallScreens)
{
    showTextLayerInTheDesignTab();
    for (const QSize screen : {QSize(1280, 720), QSize(1440, 900)}) {
        window.resize(screen - QSize(0, windowPlacement::assumedFrame.top()));
        QCoreApplication::processEvents();
        auto* design = window.findChild<DesignTab*>();
        ASSERT_NE(design, nullptr);
        const Composer& composer = *window.findChild<Composer*>();
        // The two widgets have different parents, so their own geometries cannot be compared; both
        // are mapped into the window's coordinates first. QRect::bottom() is the last row inside
        // the rectangle: a tab at 0 with a height of 500 has its bottom at 499, and a composer
        // directly below starts at 500.
        const QRect tab(design->mapTo(&window, QPoint(0, 0)), design->size());
        const QRect typing(composer.mapTo(&window, QPoint(0, 0)), composer.size());
        EXPECT_LE(tab.bottom(), typing.top()) << screen.width() << "×" << screen.height()
                                               << ": the tab ends where the composer starts";
        design->verticalScrollBar()->setValue(design->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QWidget* content = design->widget();
        QWidget* last = nullptr;
        // Finds the lowest visible child by its bottom edge and not by its place in the list, as
        // the order of children need not follow the layout. Their geometries share one parent and
        // can be compared directly; only the winner is mapped into the window, which takes the
        // scroll position into account.
        for (QWidget* child : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible() && (!last || child->geometry().bottom() > last->geometry().bottom()))
                last = child;
        ASSERT_NE(last, nullptr);
        const QRect lastShown(last->mapTo(&window, QPoint(0, 0)), last->size());
        EXPECT_LE(lastShown.bottom(), typing.top()) << screen.width() << "×" << screen.height()
                                                    << ": the last section scrolls clear of the composer";
    }
}

// Walks the keyboard through the Design tab and demands that the scroll area brings each field
// fully into view. A field cut at the edge is reported without ending the walk, so one run lists
// all that are cut.
TEST_F(MainWindowRig, tabThroughTheDesignTabOnASmallScreenShowsEachFieldWhole)
{
    showTextLayerInTheDesignTab();
    window.resize(QSize(1280, 720) - QSize(0, windowPlacement::assumedFrame.top()));
    QCoreApplication::processEvents();
    auto* design = window.findChild<DesignTab*>();
    ASSERT_NE(design, nullptr);
    QWidget* viewport = design->viewport();
    std::vector<QWidget*> stops;
    // The stops are collected for the whole window and then narrowed to those inside the tab's
    // scrolled content, in the order in which Tab is expected to reach them.
    for (QWidget* stop : readingOrder::stops(window, {}))
        if (design->widget()->isAncestorOf(stop))
            stops.push_back(stop);
    // Guards the walk below: with no stops or just one, its loop would press no key and the test
    // would pass without checking anything.
    ASSERT_GT(stops.size(), 3u);
    // The first stop gets the focus directly, which is why the loop starts at 1: five stops take
    // four presses of Tab.
    stops.front()->setFocus(Qt::TabFocusReason);
    int cut = 0;
    for (std::size_t step = 1; step < stops.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // Also what lets the climb below end: it stops at the scrolled content, and a focused
        // widget outside that content would take it past the top-level window to a null parent.
        ASSERT_TRUE(focused && design->widget()->isAncestorOf(focused));
        // The focus is often on an editor inside a field. The climb takes the nearest Field around
        // it, so that the whole field has to show and not only the editor; a widget that sits in
        // no Field is measured itself.
        QWidget* field = focused;
        for (QWidget* widget = focused; widget != design->widget(); widget = widget->parentWidget())
            if (qobject_cast<Field*>(widget)) {
                field = widget;
                break;
            }
        const QRect shown(field->mapTo(viewport, QPoint(0, 0)), field->size());
        if (!viewport->rect().contains(shown)) {
            ++cut;
            ADD_FAILURE() << "the field of " << focused->metaObject()->className() << " \""
                          << focused->accessibleName().toStdString() << "\" shows at " << shown.top() << "–"
                          << shown.bottom() << " in a view of " << viewport->height();
        }
    }
    // Taken once, after the walk, so the picture shows the scroll position of the last stop and
    // not that of each cut field.
    if (cut > 0)
        test::screenshot(window, "design-tab-field-cut");
}

TEST_F(MainWindowRig, theStoryboardTabHidesTheStripAndEditRestoresIt)
{
    SegmentedControl& picker = *toolbar().workspacePicker();
    // The picker has two segments of which the test knows only the order, so it clicks at a
    // quarter and at three quarters of the width: at 200 pixels, at 50 for the storyboard and at
    // 150 for editing.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(picker.width() / 4, picker.height() / 2));
    EXPECT_EQ(model().windowState().workspaceTab(), WorkspaceTab::storyboard);
    EXPECT_EQ(content().workspace()->currentWidget(), content().storyboardPlace());
    EXPECT_FALSE(content().stripPlace()->isVisible());

    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(picker.width() * 3 / 4, picker.height() / 2));
    EXPECT_EQ(model().windowState().workspaceTab(), WorkspaceTab::edit);
    EXPECT_EQ(content().workspace()->currentWidget(), content().stagePlace());
    EXPECT_TRUE(content().stripPlace()->isVisible());
    EXPECT_EQ(content().stripPlace()->height(), ContentView::stripHeight);
    EXPECT_NE(content().stripPlace()->findChild<SceneStrip*>(), nullptr) << "the scene strip fills its place";

    model().windowState().showWorkspace(WorkspaceTab::storyboard); // the model's own switch, as opening a draft does
    // The picker has to follow the model too: index 0 is the segment that the first click chose,
    // and this time nobody clicked it.
    EXPECT_EQ(picker.currentIndex(), 0);
    EXPECT_FALSE(content().stripPlace()->isVisible());
}

// Presses the same shortcut twice, without a project and with one. The first press must leave both
// the flag and the sheet untouched; without that half, a sheet that opens over nothing would go
// unnoticed.
TEST_F(MainWindowRig, exportWaitsForAVideoAndCtrlEOpensTheSheetOnlyThen)
{
    EXPECT_EQ(window.windowTitle(), "Reelcraft");
    EXPECT_FALSE(toolbar().exportButton()->isEnabled());
    pressKeys(Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(content().exporting());
    EXPECT_FALSE(content().exportSheet()->isVisible());

    openProject();
    EXPECT_EQ(window.windowTitle(), "Fixture");
    EXPECT_TRUE(toolbar().exportButton()->isEnabled());
    const QImage shot = test::screenshot(window, "main-window");
    // The button's centre is mapped into the window because the picture shows the whole window.
    // The sample is taken 9 pixels lower, as the centre itself may fall on a letter of the label.
    const QPoint exportCentre = toolbar().exportButton()->mapTo(&window, toolbar().exportButton()->rect().center());
    EXPECT_TRUE(test::near(shot.pixelColor(exportCentre + QPoint(0, 9)), brand::lime(), 6))
        << "the Export button's fill, below its label";

    pressKeys(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(content().exporting());
    ASSERT_TRUE(exportSheet());
    EXPECT_TRUE(content().exportSheet()->isVisible());
    EXPECT_EQ(content().exportSheet()->windowModality(), Qt::WindowModal);
    // The length is the sum of the fixture's scenes: 2000 ms and 1500 ms make 3.50s.
    EXPECT_EQ(exportSheet()->summary(), "2 scenes \u00B7 3.50s \u00B7 1280\u00D7720 \u00B7 30 fps");
    test::screenshot(*exportSheet(), "export-sheet-options");
}

/// Counts the timer events the whole application receives: every Qt timer,
/// animation and frame pump of an idle window shows up here.
class TimerWakeUps : public QObject {
public:
    // A filter on the application object sees the events of the objects in its thread before they
    // are delivered, so no timer has to be known by name. The destructor takes the filter out
    // again, so that the count covers only this object's lifetime.
    TimerWakeUps() { qApp->installEventFilter(this); }
    ~TimerWakeUps() override { qApp->removeEventFilter(this); }
    /// The wake-ups during `span` of real time.
    int over(std::chrono::milliseconds span)
    {
        // Starts from zero on each call, so two calls in a row give separate counts. The wait is
        // in real time and runs the event loop; advancing the rig would not show what wakes an
        // idle window.
        count_ = 0;
        QTest::qWait(static_cast<int>(span.count()));
        return count_;
    }

protected:
    // Counts and then passes the event on: the base class returns false, so the timers still reach
    // their objects and the window behaves as it would unobserved.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++count_;
        return QObject::eventFilter(watched, event);
    }

private:
    int count_ = 0;
};

// Runs a whole generation in which the agent's turns end at once, then measures the window at
// rest. An animation or timer that the generation started and nothing stopped would show as a
// steady stream of timer events.
TEST_F(MainWindowRig, theWindowComesToRestOnceAGenerationWithAnAgentThatAnswersAtOnceHasEnded)
{
    project.write("storyboard.json", R"({"status":"draft","targetSeconds":4,"cards":[]})");
    rig.agents.installed = {"claude-code"};
    // Run to its end before the project opens, so that the agent set as installed just above is
    // known when the generation starts.
    test::runTask(model().agentAvailability().redetect());
    openProject();
    model().setSelectedSceneID("intro");
    test::ScriptedTurns turns(rig);
    model().videoGeneration().generateVideo();
    // The turns are finished in the order the generation takes them: one for the project, one for
    // each of the two scenes, and one more for the project.
    turns.finish("project");
    turns.finish("scene:intro");
    turns.finish("scene:outro");
    turns.finish("project");
    rig.advance(2s);
    // Without this, a generation still running would be measured, and the count would say nothing
    // about an idle window.
    ASSERT_EQ(model().conversation().busyScopes().size(), 0u);

    TimerWakeUps wakeUps;
    // The count of this first second is dropped; only the next one is held to the limit.
    wakeUps.over(1s); // the fades that the end of the turns started
    EXPECT_LE(wakeUps.over(1s), 2) << "timer wake-ups in a second of an idle window";
}

// Tries the limits from three sides: the smallest window, a divider pushed far to the left, and a
// window much wider than needed. Room has to be taken from or given to the right side in each
// case, without the sidebar or the workspace leaving its range.
TEST_F(MainWindowRig, narrowingTheWindowKeepsTheWorkspaceAndSidebarLimits)
{
    QSplitter& split = *content().split();
    EXPECT_EQ(window.minimumSize(), QSize(1100, 720));
    window.resize(1100, 720);
    QCoreApplication::processEvents();
    EXPECT_GE(content().workspace()->width(), ContentView::workspaceMinimumWidth);
    EXPECT_GE(content().sidebarPlace()->width(), ContentView::sidebarMinimumWidth);

    // The sizes ask for far more than the window has. QSplitter fits them to the room and to the
    // widgets' limits, so the workspace stays at its minimum or above and the sidebar at its
    // maximum or below.
    split.setSizes({100, 5000}); // as far as a drag of the divider to the left goes
    EXPECT_GE(content().workspace()->width(), ContentView::workspaceMinimumWidth);
    EXPECT_LE(content().sidebarPlace()->width(), ContentView::sidebarMaximumWidth);

    // Here the sidebar has reached its maximum at the latest, so the rest of the width has to go
    // to the workspace.
    window.resize(2400, 1000);
    QCoreApplication::processEvents();
    EXPECT_LE(content().sidebarPlace()->width(), ContentView::sidebarMaximumWidth);
    EXPECT_GE(content().sidebarPlace()->width(), ContentView::sidebarMinimumWidth);
}

TEST_F(MainWindowRig, eachMenuCommandSetsItsFlagOrCallsItsOperation)
{
    // `done` reports whether the command has had its effect. It has to be false before the trigger
    // and true after it, which keeps an effect left by an earlier row from passing for this one.
    struct Case {
        QAction* action;
        const char* shortcut;
        std::function<bool()> done;
    };
    // Looks only at the latest question, so "Open Project" and "Add Music" can follow each other
    // on the same file chooser.
    const auto asked = [this](const char* prompt) {
        return !rig.fileChooser->questions.empty() && rig.fileChooser->questions.back().prompt == prompt;
    };
    const auto& commands = window.commands();
    const Case cases[] = {
        {commands.newVideo, "Ctrl+N", [this] { return model().windowState().showingNewVideo(); }},
        {commands.openProject, "Ctrl+O", [&] { return asked("Open Project"); }},
        {commands.addMusic, "Ctrl+Shift+M", [&] { return asked("Add Music"); }},
        {commands.openSample, "", [this] { return !rig.createdProjects.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action->text().toStdString());
        // A command without a shortcut has an empty key sequence, whose text is the empty string
        // given in its row.
        EXPECT_EQ(c.action->shortcut().toString(), c.shortcut);
        EXPECT_FALSE(c.done());
        c.action->trigger();
        EXPECT_TRUE(test::waitUntil(c.done));
    }
    EXPECT_EQ(commands.quit->shortcut().toString(), "Ctrl+Q");

    commands.checkForUpdates->trigger();
    QMessageBox* note = nullptr;
    // The note is fetched again on each poll and kept in `note` when it is there, so the lines
    // below use the one that was found visible.
    ASSERT_TRUE(test::waitUntil([&] { return (note = window.updatesNote()) && note->isVisible(); }));
    EXPECT_EQ(note->text(), "Reelcraft 1.0 is up to date.");
    note->accept();
}

// Covers three moments of one check: waiting for the answer, showing it, and an answer that
// arrives when the note has already been closed. The gate is set before each trigger, as otherwise
// the answer could come before the waiting state is looked at.
TEST_F(MainWindowRig, checkForUpdatesShowsThePackageServicesAnswerBesideTheWindow)
{
    updates->gate = Completion<Done>();
    updates->answer = {.outcome = UpdateCheck::Outcome::available, .installedVersion = "1.2.0", .availableVersion = "1.3.0"};
    window.commands().checkForUpdates->trigger();
    QMessageBox* note = window.updatesNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->windowModality(), Qt::NonModal) << "the window stays usable while the service answers";
    EXPECT_EQ(note->text(), "Checking for updates\u2026");
    // The first check is still held by the gate. The second trigger has to bring back the same
    // note and must not ask the service again, which the count of 1 confirms.
    window.commands().checkForUpdates->trigger();
    EXPECT_EQ(window.updatesNote(), note) << "one note, one check at a time";
    EXPECT_EQ(updates->checks, 1);

    updates->gate->resolve({});
    ASSERT_TRUE(test::waitUntil([&] { return note->text() != "Checking for updates\u2026"; }));
    EXPECT_EQ(note->text(), "Reelcraft 1.3.0 is available (you have 1.2.0). Install it with your system's software "
                            "updates.");
    test::screenshot(*note, "check-for-updates-available");
    note->close();
    // Waited for instead of checked at once, since the window need not forget the note within the
    // call to close().
    ASSERT_TRUE(test::waitUntil([&] { return window.updatesNote() == nullptr; }));

    // A note closed before the answer came is left alone.
    updates->gate = Completion<Done>();
    window.commands().checkForUpdates->trigger();
    window.updatesNote()->close();
    ASSERT_TRUE(test::waitUntil([&] { return window.updatesNote() == nullptr; }));
    // The answer now comes with no note left to write it into.
    updates->gate->resolve({});
    QCoreApplication::processEvents();
    // Two in all: the one that was answered and the one whose note was closed. The repeated
    // trigger during the first added none.
    EXPECT_EQ(updates->checks, 2);
}

TEST_F(MainWindowRig, eachToolbarCommandCallsItsOperationByClickAndShortcut)
{
    openProject();
    // As with the menu commands, `done` has to change from false to true. `undo` takes the effect
    // back, so that the same row can be tried a second time by its shortcut.
    struct Case {
        QToolButton* button;
        const char* shortcut;
        std::function<bool()> done;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {toolbar().artDirectionButton(), "Ctrl+Shift+L", [this] { return model().windowState().showingArtDirection(); },
         [this] { model().windowState().showArtDirection(false); }},
        {toolbar().copyPathButton(), "", [this] { return rig.desktop->clipboard == project.root().string(); },
         [this] { rig.desktop->clipboard.reset(); }},
        {toolbar().openInEditorButton(), "Ctrl+Shift+O",
         [this] { return !rig.desktop->started.empty() || !rig.desktop->revealed.empty(); },
         [this] {
             rig.desktop->started.clear();
             rig.desktop->revealed.clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        EXPECT_EQ(c.button->defaultAction()->shortcut().toString(), c.shortcut);
        EXPECT_FALSE(c.done());
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_TRUE(test::waitUntil(c.done));
        // A row without a shortcut ends here and its effect stays; that does no harm, as no later
        // row looks at the clipboard.
        if (*c.shortcut == '\0')
            continue;
        c.undo();
        // A sheet that was presented gives the window back its activation.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Only the key is taken from the row's text; Ctrl and Shift are added by hand. A new row
        // with other modifiers would therefore press the wrong combination unless this line
        // changes with it.
        pressKeys(Qt::Key(QKeySequence(QString::fromLatin1(c.shortcut))[0].key()), Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(test::waitUntil(c.done)) << "by its shortcut";
        c.undo(); // a sheet left open would hold the window's shortcuts
    }
    EXPECT_EQ(toolbar().artDirectionButton()->toolTip(), "Art direction — the look every scene follows (Ctrl+Shift+L)");
    EXPECT_EQ(toolbar().exportButton()->toolTip(), "Export the whole video (Ctrl+E)");
}

// Opens the three sheets one after another through their flags, and checks the title and that
// sheet and frame fit the available part of the screen. The sheets are not compared with the
// window but with the screen, which may be smaller.
TEST_F(MainWindowRig, everySheetHasItsOwnTitleAndOpensOverTheWindowOnTheScreen)
{
    const struct {
        Sheet* sheet;
        std::function<void(bool)> set;
        const char* title;
    } cases[] = {
        {content().exportSheet(), [this](bool on) { content().setExporting(on); }, "Export Video"},
        {content().newVideoSheet(), [this](bool on) { model().windowState().showNewVideo(on); }, "New Video"},
        {content().artDirectionSheet(), [this](bool on) { model().windowState().showArtDirection(on); },
         "Art Direction"},
    };
    const QRect available = window.screen()->availableGeometry();
    for (const auto& c : cases) {
        c.set(true);
        ASSERT_TRUE(c.sheet->isVisible()) << c.title;
        EXPECT_EQ(c.sheet->windowTitle(), c.title);
        // No larger than the screen, with room for a title bar, however small
        // the screen; never starting above or left of it.
        const QSize framed = c.sheet->size().grownBy(windowPlacement::assumedFrame);
        EXPECT_TRUE(framed.width() <= available.width() && framed.height() <= available.height())
            << c.title << ": " << framed.width() << "×" << framed.height() << " on " << available.width() << "×"
            << available.height();
        EXPECT_GE(c.sheet->frameGeometry().top(), available.top()) << c.title;
        EXPECT_GE(c.sheet->frameGeometry().left(), available.left()) << c.title;
        // Closed again, so that the next sheet opens over the window and not over another sheet.
        c.set(false);
    }
}

// Checks the link between flag and sheet in both directions: setting the flag shows or hides the
// sheet, and a dismissal from inside the sheet clears the flag. If the flag stayed set after a
// dismissal, the sheet and the model would disagree about what is on screen.
TEST_F(MainWindowRig, theNewVideoAndArtDirectionSheetsFollowTheirFlagsBothWays)
{
    struct Case {
        Sheet* sheet;
        std::function<void(bool)> set;
        std::function<bool()> flag;
    };
    const Case cases[] = {
        {content().newVideoSheet(), [this](bool on) { model().windowState().showNewVideo(on); },
         [this] { return model().windowState().showingNewVideo(); }},
        {content().artDirectionSheet(), [this](bool on) { model().windowState().showArtDirection(on); },
         [this] { return model().windowState().showingArtDirection(); }},
    };
    for (const Case& c : cases) {
        int made = 0;
        // Replaces the sheet's real content by a plain label and counts how often it is asked for.
        // It has to be in place before the first presentation, or that one would not be counted.
        c.sheet->setContentFactory([&made] {
            ++made;
            return new QLabel(QStringLiteral("sheet"));
        });
        c.set(true);
        EXPECT_TRUE(c.sheet->isVisible());
        EXPECT_EQ(c.sheet->windowModality(), Qt::WindowModal);
        Sheet::dismiss(c.sheet->content()); // the content's own dismiss
        EXPECT_FALSE(c.flag());
        EXPECT_FALSE(c.sheet->isVisible());

        c.set(true);
        EXPECT_TRUE(c.sheet->isVisible());
        // One for each of the two presentations; a sheet that kept its first content would leave
        // the count at 1.
        EXPECT_EQ(made, 2) << "every presentation starts afresh";
        c.set(false);
        EXPECT_FALSE(c.sheet->isVisible());
    }
}

// "Listening to the music…" is on screen before the import's first step runs
// on the window's thread (reading a file, loading the beat detector), and a
// second song meanwhile is refused with a word on the error line.
TEST_F(MainWindowRig, theMusicNoticeIsPaintedBeforeTheImportWorksAndASecondSongIsRefusedWithAWord)
{
    openProject();
    int paints = 0;
    // A filter that counts the paint events reaching the notice. It returns false, so the notice
    // is still painted as usual.
    struct PaintCount : QObject {
        int* paints;
        bool eventFilter(QObject*, QEvent* event) override
        {
            *paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    counter.paints = &paints;
    content().musicNotice()->installEventFilter(&counter);
    // Empty until the import begins, which tells "not begun yet" apart from "begun after 0
    // paints"; the second is the failure this test looks for.
    std::optional<int> paintsWhenTheImportBegan;
    Completion<Done> imported;
    // Stands in for the importer. Its first statement notes how often the notice had been painted
    // by then, so the number is fixed before any work; then it stays suspended on `imported`,
    // which keeps the first song busy while the second is tried.
    rig.musicImporter = [&](std::filesystem::path, std::filesystem::path) -> QCoro::Task<DocumentChanges> {
        paintsWhenTheImportBegan = paints;
        co_await imported;
        co_return DocumentChanges{};
    };
    rig.fileChooser->answers = {project.root() / "in/Long.wav"};
    window.commands().addMusic->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return paintsWhenTheImportBegan.has_value(); }));
    EXPECT_GT(*paintsWhenTheImportBegan, 0) << "the notice was painted first";

    // The first import still waits on `imported`, so this second choice has to meet the refusal.
    // The notice for the first song must stay up beside the error line.
    rig.fileChooser->answers = {project.root() / "in/Other.wav"};
    window.commands().addMusic->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return content().errorLine()->isVisible(); }));
    EXPECT_EQ(content().errorLine()->text().toStdString(), musicTexts::stillAdding);
    EXPECT_TRUE(content().musicNotice()->isVisible());
    imported.resolve({});
    ASSERT_TRUE(test::waitUntil([&] { return !model().music().analyzingMusic(); }));
    EXPECT_FALSE(content().errorLine()->isVisible()) << "the word goes with the import";
}

// Separates two results of a drop: whether the window accepts it and whether an import starts. An
// audio file is accepted even when it cannot be used just then, without a project or during an
// analysis, while a file of another kind is not accepted at all.
TEST_F(MainWindowRig, droppedMusicStartsTheImportAndOtherDropsAreRefused)
{
    // Sends the enter and the drop directly to the content and reports true only if both were
    // accepted. The events merely point to `data`; that works on the stack because sendEvent()
    // returns only after the event has been handled.
    const auto drop = [this](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&content(), &enter);
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&content(), &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    };
    // Reads the rig's trace of calls, so it counts imports that really began and not drops that
    // were accepted.
    const auto imports = [this] { return std::count(rig.trace.begin(), rig.trace.end(), "import music"); };

    EXPECT_TRUE(drop(files({"/in/song.mp3"}))) << "handled without a project, importing nothing";
    EXPECT_EQ(imports(), 0);

    openProject();
    EXPECT_FALSE(drop(files({"/in/clip.mov"})));
    EXPECT_FALSE(model().music().analyzingMusic());

    rig.musicImported = Completion<Done>(); // the analysis runs until the test ends it
    test::writeFile(project.root() / "in/B.MP3", "not really music");
    // Kept in a variable of its own because files() receives a pointer into it.
    const std::string mp3 = (project.root() / "in/B.MP3").string();
    EXPECT_TRUE(drop(files({"/in/a.txt", mp3.c_str(), "/in/c.wav"})));
    ASSERT_TRUE(test::waitUntil([&] { return imports() == 1; }));
    EXPECT_TRUE(model().music().analyzingMusic());
    EXPECT_TRUE(content().musicNotice()->isVisible());
    EXPECT_TRUE(drop(files({"/in/c.wav"}))) << "handled during an analysis";
    // Gives a second import the chance to begin, so that the unchanged count below means
    // something.
    rig.advance(10ms);
    EXPECT_EQ(imports(), 1);

    test::screenshot(window, "main-window-listening");
    const QRect notice = content().musicNotice()->geometry();
    EXPECT_LT(std::abs(notice.center().x() - content().width() / 2), 2);
    // QRect::bottom() is the toolbar's last row, so 1 more is the first row below it. A toolbar of
    // 50 rows from 0 has its bottom at 49, and the notice starts at 50 plus its offset.
    EXPECT_EQ(notice.top(), toolbar().geometry().bottom() + 1 + MusicNotice::topOffset);
    const QImage capsule = test::screenshot(*content().musicNotice(), "music-notice");
    // One pixel near the left end stands for the capsule's fill, which has to be nearly opaque and
    // light. A notice that showed its text but no background would fail here.
    const QColor material = capsule.pixelColor(16, (capsule.height() - 10) / 2);
    EXPECT_GT(material.alpha(), 200) << "the capsule is drawn";
    EXPECT_GT(material.lightness(), 230);

    rig.musicImported.resolve({});
    ASSERT_TRUE(test::waitUntil([&] { return !model().music().analyzingMusic(); }));
    EXPECT_FALSE(content().musicNotice()->isVisible());
}

/// A second project, "Second", with a text layer "title" at (40, 50) in its first scene.
struct SecondProject {
    // Renames a copy of the standard fixture, so that the window title tells the two projects
    // apart. The 7 is the length of "Fixture"; the name has to occur in the file, because
    // replace() throws when find() reports nothing.
    SecondProject()
    {
        std::string timeline = test::readFile(fixture.root() / "timeline.json");
        timeline.replace(timeline.find("Fixture"), 7, "Second");
        fixture.write("timeline.json", timeline);
    }
    // Reads the file again on each call, so it shows edits that have been written since.
    std::string firstScene() const { return test::readFile(fixture.root() / "scenes/first/scene.json"); }

    test::ProjectFixture fixture{{{"first", 1000, R"([{"id":"title","type":"Text","x":40,"y":50,"props":{"text":"Hi"}}])",
                                   "First"},
                                  {"second", 1000, "[]", "Second scene"}}};
};

// Every view of the window follows the project opened after another: one left
// bound to the first project's session would show it, or edit it, or crash.
TEST_F(MainWindowRig, theProjectOpenedNextShowsInEveryViewAndTakesTheirEdits)
{
    openProject();
    // Leaves a failure behind in the first project on purpose, to see that it does not follow into
    // the second.
    model().editHistory().fail("Couldn't undo: the history is locked");
    SecondProject second;
    // Connected before the second project opens. The count of exactly 1 at the end therefore shows
    // that the rebuilt sidebar is connected to the window, and connected once.
    QSignalSpy settingsRequests(&window, &MainWindow::settingsRequested);
    model().open(second.fixture.root(), false);
    rig.advance(1s);

    EXPECT_EQ(window.windowTitle(), "Second");
    EXPECT_TRUE(toolbar().exportButton()->isEnabled());
    EXPECT_FALSE(content().errorLine()->isVisible()) << "the failure was the first project's";
    // Fetched only after the second project is open, as the strip of the first one is replaced.
    auto* strip = content().stripPlace()->findChild<SceneStrip*>();
    ASSERT_NE(strip, nullptr);
    std::vector<QString> names;
    for (const SceneCard* card : strip->cards())
        names.push_back(card->look().name);
    EXPECT_EQ(names, (std::vector<QString>{"First", "Second scene"}));
    EXPECT_EQ(content().stripPlace()->findChildren<SceneStrip*>().size(), 1) << "the first project's strip is gone";

    QTest::mouseClick(strip->card("second"), Qt::LeftButton);
    EXPECT_EQ(model().selection().sceneId(), "second") << "the strip selects in the project on screen";
    model().setSelectedSceneID("first");
    model().select(std::string("title"));
    // The click above may have left the keyboard on a scene card; the window takes it back, so
    // that the arrow key moves the layer.
    window.setFocus();
    pressKeys(Qt::Key_Left, Qt::ShiftModifier);
    // Shift and Left move the layer by 10, from 40 to 30. The fixture's text has no space after
    // the colon, so finding one here also shows that the scene file was written anew.
    EXPECT_NE(second.firstScene().find(R"("x": 30)"), std::string::npos) << "the window's keys edit the second project";

    auto* modelMenu = content().sidebarPlace()->findChild<ModelMenu*>();
    ASSERT_NE(modelMenu, nullptr);
    // Raises the signal without opening the menu, as only the way from the menu to the window is
    // of interest.
    emit modelMenu->settingsRequested();
    EXPECT_EQ(settingsRequests.size(), 1) << "the new chat's model menu still reaches the settings";
}


// A click on a scene card gives it the keyboard, for its Return and Shift+F10,
// but Space stays the window's: it plays, and during whole-video playback it
// pauses where the video is instead of selecting the card's scene.
TEST_F(MainWindowRig, spaceAfterAClickOnASceneCardPlaysAndPausesWhereTheVideoIs)
{
    openProject();
    auto* strip = content().stripPlace()->findChild<SceneStrip*>();
    ASSERT_NE(strip, nullptr);
    QTest::mouseClick(strip->card("intro"), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), strip->card("intro")) << "the click gave the card the keyboard";
    model().setPreviewMode(PreviewMode::video);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(model().playback().isPlaying());
    // The first scene lasts 2000 ms, so after 2500 ms the video is in the second one. Only there
    // can a pause be told apart from a jump back to the scene of the clicked card.
    rig.advance(2500ms);
    const double videoTime = model().playback().videoTime();
    ASSERT_GT(videoTime, 2.0) << "the video plays on into the second scene";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(model().playback().isPlaying());
    EXPECT_DOUBLE_EQ(model().playback().videoTime(), videoTime) << "paused where it was";

    // Back to the single scene for the second half: the keyboard is put on the other card as Tab
    // would do it, and Return has to select that card's scene.
    model().setPreviewMode(PreviewMode::scene);
    strip->card("outro")->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), strip->card("outro"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(model().selection().sceneId(), "outro") << "Return still picks the card it is on";
}

/// A project named `name` whose first scene holds a card "title" at (40, 50).
struct FieldsProject {
    // Gives the project a name of its own. Exactly the 7 letters of "Fixture" are taken out; the
    // new name may be of any length.
    explicit FieldsProject(const std::string& name)
    {
        std::string timeline = test::readFile(fixture.root() / "timeline.json");
        timeline.replace(timeline.find("Fixture"), 7, name);
        fixture.write("timeline.json", timeline);
    }
    std::string scene() const { return test::readFile(fixture.root() / "scenes/first/scene.json"); }

    test::ProjectFixture fixture{
        {{"first", 1000, R"([{"id":"title","type":"Card","x":40,"y":50,"props":{"text":"Hi"}}])", "First"}}};
};

/// Replaces the text of a focused line by typing, as Ctrl+A and the keys do.
void retype(QLineEdit* line, const QString& text)
{
    // The click gives the line the focus, and selecting everything makes the typed text replace
    // the old. Nothing is committed here: the caller has to press Return or move the focus away.
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, text);
}

// Back from a modal dialog, the window manager may hand the window the keys
// while the application does not count it as its active window again: a
// field the user clicks into and types in still gets its Return.
TEST_F(MainWindowRig, returnInAFieldOfAWindowTheApplicationDoesNotCountAsActiveStaysInTheField)
{
    FieldsProject shown("Second project");
    model().open(shown.fixture.root(), false);
    rig.advance(1s);
    model().setSelectedSceneID("first");
    model().select(std::string("title"));
    QCoreApplication::processEvents();
    // Brings about the state described above: the window is there and takes events, but the
    // application has no active window.
    QApplication::setActiveWindow(nullptr);
    auto* inspector = content().sidebarPlace()->findChild<LayerInspector*>();
    ASSERT_NE(inspector, nullptr);
    CommitLine* x = inspector->transform()->field(LayerEdits::LayerField::x)->number();
    retype(x, "333");
    // Asks the window and not the application, whose focus widget is null while no window is
    // active.
    ASSERT_EQ(window.focusWidget(), x) << "the keys go to the field";
    QTest::keyClick(x, Qt::Key_Return);
    // Return on the canvas would start editing the selected layer's text. No layer being edited
    // means that the field kept the key for itself.
    EXPECT_EQ(model().windowState().editingTextLayer(), std::nullopt) << "Return reached the canvas";
    EXPECT_NE(shown.scene().find(R"("x": 333)"), std::string::npos) << shown.scene();
    window.activateWindow();
}

/// The parameters the page reports for a "Card": one of each kind of field but numbers.
std::map<std::string, LayerTypeInfo> cardFields()
{
    using Kind = ParamSpec::Kind;
    // The keys are those the edits below ask for. The card's file sets only "text", so the other
    // four start from the defaults given here, and every edit has to move away from its default to
    // be seen in the file.
    return {{"Card",
             {false,
              {ParamSpec::make("text", Kind::string, "Text", ""), ParamSpec::make("accent", Kind::color, "Accent", "#000000"),
               ParamSpec::make("fit", Kind::enumeration, "Fit", "none", {}, {}, {}, {"none", "fill", "stretch"}),
               ParamSpec::make("font", Kind::font, "Font", ""), ParamSpec::make("shadow", Kind::boolean, "Shadow", false)}}}};
}

/// The inspector's fields of the selected card, found anew for every edit, as the inspector is made again.
struct CardInspector {
    // Belongs to one edit only: the inspector can be replaced after a change, so the test looks it
    // up again for each case.
    LayerInspector& inspector;

    CommitLine* number(LayerEdits::LayerField field) const { return inspector.transform()->field(field)->number(); }
    template <typename Editor> Editor* param(const std::string& key) const
    {
        // Asks each group of parameters in turn, as the caller does not know which group holds the
        // key. The result is null when no group has it or when its editor is of another type; the
        // cases below use the pointer without a check, so key and type have to match the card's
        // fields.
        for (const ParamGroup* group : inspector.findChildren<ParamGroup*>())
            if (auto* editor = qobject_cast<Editor*>(group->editor(key)))
                return editor;
        return nullptr;
    }
};

// After File > Open Project…, there and back, every kind of inspector field
// writes the project on screen and no other, each edit becomes one version,
// and Return in a field stays in the field.
TEST_F(MainWindowRig, everyKindOfFieldWritesTheProjectOpenedThroughTheMenuThereAndBack)
{
    // `version` is the message expected on the one checkpoint that the edit leaves. The pass
    // number goes into most of the values, so the two projects get different ones and a write to
    // the wrong file would show.
    struct Case {
        const char* name;
        /// Edits through the card's fields on the `pass`-th project shown; returns what the scene must hold then.
        std::function<std::string(const CardInspector&, int pass)> edit;
        const char* version;
    };
    const Case cases[] = {
        {"number by Return",
         [](const CardInspector& card, int pass) {
             retype(card.number(LayerEdits::LayerField::x), QString::number(300 + pass));
             QTest::keyClick(card.number(LayerEdits::LayerField::x), Qt::Key_Return);
             return R"("x": )" + std::to_string(300 + pass);
         },
         "Moved"},
        {"number by focus-out",
         [](const CardInspector& card, int pass) {
             // No Return here: the click on the name field takes the focus away from y, and that
             // alone has to commit the number.
             retype(card.number(LayerEdits::LayerField::y), QString::number(200 + pass));
             QTest::mouseClick(card.inspector.header()->nameField(), Qt::LeftButton);
             return R"("y": )" + std::to_string(200 + pass);
         },
         "Moved"},
        {"text",
         [](const CardInspector& card, int pass) {
             // In a text of several lines Return would add a line, so the case presses none. The
             // text has to reach the file by itself within the time that the test advances after
             // the edit.
             QPlainTextEdit* text = card.param<TextArea>("text")->editor();
             QTest::mouseClick(text->viewport(), Qt::LeftButton);
             QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(text, QStringLiteral("Hello %1").arg(pass));
             return R"("text": "Hello )" + std::to_string(pass) + '"';
         },
         "Edited text"},
        {"colour typed",
         [](const CardInspector& card, int pass) {
             // Typed without the leading #, which the stored value has: pass 0 gives "#123450" and
             // pass 1 "#123451".
             CommitLine* digits = card.param<ColorField>("accent")->digits();
             retype(digits, QStringLiteral("12345%1").arg(pass));
             QTest::keyClick(digits, Qt::Key_Return);
             return R"("accent": "#12345)" + std::to_string(pass) + '"';
         },
         "Changed accent"},
        {"colour picked",
         [](const CardInspector& card, int pass) {
             ColorField* accent = card.param<ColorField>("accent");
             QTest::mouseClick(accent->well(), Qt::LeftButton);
             // Pass 0 picks #aa0033 and pass 1 #aa1033. QColor::name() writes small letters, and
             // the comparison with the file relies on that form.
             const QColor picked(0xAA, 0x10 * pass, 0x33);
             accent->picker()->dialog()->setCurrentColor(picked);
             accent->picker()->close();
             return R"("accent": ")" + picked.name().toStdString() + '"';
         },
         "Changed accent"},
        {"option",
         [](const CardInspector& card, int pass) {
             auto* fit = card.param<OptionPicker>("fit");
             QTest::mouseClick(fit->layout()->itemAt(0)->widget(), Qt::LeftButton);
             QMenu* menu = fit->menu();
             // Entry 0 is "none", the default, and choosing it would change nothing. Pass 0 takes
             // entry 1, "fill", and pass 1 entry 2, "stretch".
             menu->setActiveAction(menu->actions().at(1 + pass));
             QTest::keyClick(menu, Qt::Key_Return);
             return R"("fit": ")" + std::string(pass == 0 ? "fill" : "stretch") + '"';
         },
         "Changed fit"},
        {"font",
         [](const CardInspector& card, int pass) {
             auto* font = card.param<FontPicker>("font");
             QTest::mouseClick(font, Qt::LeftButton);
             // Down in the search field leads into the list; pass 1 goes one step further, so the
             // two projects get different fonts.
             QTest::keyClick(font->searchField(), Qt::Key_Down);
             FontListView* list = font->listView();
             for (int step = 0; step < pass; ++step)
                 QTest::keyClick(list, Qt::Key_Down);
             // Read before Return, as the choice may close the list. The test takes whatever font
             // is there, so it does not depend on the fonts installed.
             const std::string chosen = list->currentIndex().data().toString().toStdString();
             QTest::keyClick(list, Qt::Key_Return);
             return R"("font": ")" + chosen + '"';
         },
         "Changed font"},
        {"boolean",
         [](const CardInspector& card, int) {
             // Needs no pass number: each project is edited in one pass only, so its switch starts
             // at false and a single Return turns it on.
             auto* shadow = card.param<SwitchToggle>("shadow");
             shadow->setFocus(Qt::TabFocusReason);
             QTest::keyClick(shadow, Qt::Key_Return);
             return std::string(R"("shadow": true)");
         },
         "Changed shadow"},
    };
    FieldsProject first("First project");
    FieldsProject second("Second project");
    model().open(first.fixture.root(), false);
    rig.advance(1s);
    // Queues the folder as the chooser's answer and triggers the menu command, then waits until
    // the model names that folder as its root. Opening through the model directly would skip the
    // path that this test is about. A failed ASSERT in here leaves only the lambda.
    const auto openThroughTheMenu = [&](const FieldsProject& project) {
        rig.fileChooser->answers.push_back(project.fixture.root());
        window.commands().openProject->trigger();
        ASSERT_TRUE(test::waitUntil([&] { return model().openProject().root() == project.fixture.root(); }));
        rig.advance(1s);
    };
    // The project on screen comes first in each pair and the one that must stay untouched second.
    // The first project is opened before the loop, so pass 0 goes there and pass 1 comes back.
    const std::pair<const FieldsProject*, const FieldsProject*> shown[] = {{&second, &first}, {&first, &second}};
    for (int pass = 0; pass < 2; ++pass) {
        const auto& [project, other] = shown[pass];
        SCOPED_TRACE(pass == 0 ? "opened next" : "opened again");
        openThroughTheMenu(*project);
        // Noted on the project just opened, in each pass: the inspector builds the card's
        // parameter fields from these types.
        model().openProject().noteLayerTypes(cardFields());
        model().setSelectedSceneID("first");
        model().select(std::string("title"));
        QCoreApplication::processEvents();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto* inspector = content().sidebarPlace()->findChild<LayerInspector*>();
            ASSERT_NE(inspector, nullptr);
            // Both values are taken right before the edit, so each case is measured alone: the
            // other project's file has to stay the same to the byte, and the history has to grow
            // by exactly one.
            const std::string untouched = other->scene();
            const std::size_t versions = rig.histories.back()->checkpoints.size();
            // The offscreen platform makes a popup the active window and none
            // once it closes; a window manager gives the window its keys back.
            if (!QApplication::activeWindow()) {
                window.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            }
            const std::string stored = c.edit(CardInspector{*inspector}, pass);
            // Lets the work that waits for time to pass finish, saving and recording the version
            // included, before the files are compared.
            rig.advance(2s);
            EXPECT_NE(project->scene().find(stored), std::string::npos) << project->scene();
            EXPECT_EQ(other->scene(), untouched);
            ASSERT_EQ(rig.histories.back()->checkpoints.size(), versions + 1);
            EXPECT_EQ(rig.histories.back()->checkpoints.back().message, c.version);
            EXPECT_EQ(model().windowState().editingTextLayer(), std::nullopt) << "a key reached the canvas";
        }
    }
}

// The stage is made again with a page of its own; the first project's page goes with its stage.
TEST_F(MainWindowRig, theProjectOpenedNextGetsAStageOnANewPageAndTheOldPageGoes)
{
    // A QPointer turns null when its widget is deleted, so the list shows afterwards which page
    // views are still alive.
    std::vector<QPointer<QWidget>> pageViews;
    ContentServices services{rig.settings(), rig.fileChooser, rig.desktop, exportOptions()};
    services.previewPage = [&pageViews]() -> std::pair<std::unique_ptr<WebPage>, QWidget*> {
        pageViews.emplace_back(new QWidget);
        return {std::make_unique<test::FakeWebPage>(), pageViews.back()};
    };
    // A second content view over the same model, beside the one in the window, because the page
    // factory has to be among the services from the start. It is made before a project opens, so
    // its first page belongs to the state without one.
    ContentView stageContent(model(), std::move(services));
    openProject();
    SecondProject second;
    model().open(second.fixture.root(), false);
    rig.advance(1s);

    ASSERT_EQ(pageViews.size(), 3u) << "one page for each session: none, the first project, the second";
    EXPECT_TRUE(pageViews[0].isNull());
    EXPECT_TRUE(pageViews[1].isNull()) << "the first project's page view is released";
    ASSERT_FALSE(pageViews[2].isNull());
    const QList<PreviewStage*> stages = stageContent.stagePlace()->findChildren<PreviewStage*>();
    ASSERT_EQ(stages.size(), 1);
    EXPECT_TRUE(stages.front()->isAncestorOf(pageViews[2]));
}

// Two failures from different sources share one line, and the later one wins. Closing it clears
// only the failure shown: the earlier one stays in the model, yet the line must not fall back to
// it.
TEST_F(MainWindowRig, theLatestFailureShowsAsARedLineUntilDismissed)
{
    ErrorLine& line = *content().errorLine();
    EXPECT_FALSE(line.isVisible());
    model().editHistory().fail("Couldn't undo: the history is locked");
    EXPECT_TRUE(line.isVisible());
    EXPECT_EQ(line.text(), "Couldn't undo: the history is locked");
    model().notices().reportToolFailure("The tool server couldn't start");
    EXPECT_EQ(line.text(), "The tool server couldn't start");
    test::screenshot(window, "main-window-failure");

    QTest::mouseClick(line.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(model().notices().toolError().has_value());
    EXPECT_TRUE(model().editHistory().error().has_value()) << "only the failure on screen is cleared";
    EXPECT_FALSE(line.isVisible());
}

TEST_F(MainWindowRig, aFolderThatIsNoProjectSaysSoInTheWindowAndTheProjectStaysOpen)
{
    openProject();
    model().setSelectedSceneID("outro");
    test::TemporaryFolder notAProject;
    ErrorLine& line = *content().errorLine();
    // The second round repeats the same failure with the same text. A line that reacted only to a
    // changed message would stay hidden then.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "the first attempt" : "the same folder again, after the line was closed");
        rig.fileChooser->answers = {notAProject.path()};
        window.commands().openProject->trigger();
        ASSERT_TRUE(test::waitUntil([&] { return line.isVisible(); }));
        EXPECT_EQ(line.text().toStdString(), openingFailures::notAProject);
        EXPECT_EQ(model().openProject().project()->root, project.root());
        EXPECT_EQ(model().selection().sceneId(), "outro") << "the scene on screen stays";
        if (attempt == 0)
            test::screenshot(window, "main-window-not-a-project");
        QTest::mouseClick(line.closeButton(), Qt::LeftButton);
        EXPECT_FALSE(line.isVisible());
        EXPECT_FALSE(model().openProject().loadError().has_value());
    }

    // Breaks the open project's own file and reports the change as the file watcher would; the
    // advance gives the reload time to run. Unlike the wrong folder above, this failure concerns
    // the project on screen.
    project.write("timeline.json", "{ not json");
    rig.watchers.deliver({"timeline.json"});
    rig.advance(1s);
    ASSERT_TRUE(model().openProject().loadError().has_value());
    EXPECT_TRUE(line.isVisible()) << "a project that no longer loads says so over the scene still shown";
    EXPECT_EQ(line.text().toStdString(), *model().openProject().loadError());
}

TEST_F(MainWindowRig, aDesktopWithoutEditorOrFileManagerSaysSoInTheWindow)
{
    openProject();
    // The command may start an editor or show the folder; with the file manager gone as well,
    // nothing is left that it could do.
    rig.desktop->fileManagerInstalled = false;
    ErrorLine& line = *content().errorLine();
    QTest::mouseClick(toolbar().openInEditorButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return line.isVisible(); }));
    EXPECT_EQ(line.text().toStdString(), desktopFailures::noEditor);
    test::screenshot(window, "main-window-no-editor");
    QTest::mouseClick(line.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(model().notices().desktopError().has_value());
}

TEST_F(MainWindowRig, notesLeftAsTheyWereSayWhyInTheWindowAndTheProjectOpens)
{
    // Puts the real installer in place of the rig's own function, as its message is what the line
    // has to show. This has to happen before the project opens, when the guides are installed.
    rig.installGuides = [](const std::filesystem::path& root) { return ProjectInstaller::installGuides(root); };
    test::TemporaryFolder outside;
    test::writeFile(outside.path() / "notes.md", "someone else's notes\n");
    // The notes file in the project is a link to a file outside it, so writing through it would
    // change that other file. The installer is expected to leave it and say why, and the project
    // has to open all the same.
    std::filesystem::create_symlink(outside.path() / "notes.md", project.root() / "CLAUDE.md");
    openProject();
    ErrorLine& line = *content().errorLine();
    EXPECT_TRUE(line.isVisible());
    EXPECT_EQ(line.text().toStdString(),
              "CLAUDE.md links to a file outside the project, so it was left as it is, without the agent guides");
    test::screenshot(window, "main-window-notes-left-alone");
    QTest::mouseClick(line.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(line.isVisible());
    EXPECT_FALSE(model().notices().notesNotice().has_value());
}

TEST_F(MainWindowRig, showInFolderWithoutAFileManagerSaysWhatToInstallUntilTheNextExport)
{
    openProject();
    content().setExporting(true);
    // Puts the exporter directly into the finished state, so no movie has to be rendered to reach
    // the sheet's last page.
    content().exporter().setState({Kind::finished, 1, project.root() / "out/Fixture.mp4", {}});
    QLabel& note = *exportSheet()->folderFailureText();
    press(Button::showInFolder);
    EXPECT_FALSE(note.isVisible()) << "the file manager showed the movie";
    rig.desktop->fileManagerInstalled = false;
    press(Button::showInFolder);
    EXPECT_TRUE(note.isVisible());
    EXPECT_EQ(note.text().toStdString(), desktopFailures::noFileManager);
    // The same path twice, once for each press: the second attempt reached the desktop too, and
    // only its failure brought up the note.
    EXPECT_EQ(rig.desktop->revealed, (std::vector<std::filesystem::path>(2, project.root() / "out/Fixture.mp4")));
    test::screenshot(*exportSheet(), "export-sheet-no-file-manager");
    content().exporter().setState({});
    EXPECT_FALSE(note.isVisible());
}

TEST_F(MainWindowRig, aFailedExportsMessageStaysAcrossPresentationsUntilANewExport)
{
    openProject();
    builds->errors = {"scenes/intro/scene.js: Unexpected token"};
    // One answer for each of the two presses on Export, in that order.
    rig.fileChooser->answers = {project.root() / "out/Fixture.mp4", project.root() / "out/Again.mp4"};
    content().setExporting(true);
    press(Button::exportMovie);
    ASSERT_TRUE(test::waitUntil([&] { return content().exporter().state().kind == Kind::failed; }));
    // A reference into the list of questions, good only until the next question is added; it is
    // used before the second export asks.
    const auto& question = rig.fileChooser->questions.back();
    EXPECT_EQ(question.proposedName, "Fixture.mp4");
    EXPECT_EQ(question.typeTitle, "MPEG-4 movie");
    // Kept as a copy, because the sheet is closed and presented again before the comparison.
    const QString message = exportSheet()->failureText()->text();
    EXPECT_TRUE(message.contains("Unexpected token")) << message.toStdString();
    EXPECT_TRUE(exportSheet()->failureText()->isVisible());
    EXPECT_TRUE(exportSheet()->failureText()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(exportSheet()->formatRow(ExportFormat::h264)->isVisible()) << "the options come back";
    test::screenshot(*exportSheet(), "export-sheet-failed");

    press(Button::cancel);
    EXPECT_FALSE(content().exporting());
    EXPECT_FALSE(content().exportSheet()->isVisible());

    content().setExporting(true);
    ASSERT_TRUE(exportSheet());
    EXPECT_TRUE(exportSheet()->failureText()->isVisible());
    EXPECT_EQ(exportSheet()->failureText()->text(), message);

    builds->errors.clear();
    // The second build would succeed at once; the gate holds it in the rendering state, where the
    // old message has to be gone.
    builds->gate = Completion<Done>();
    press(Button::exportMovie);
    ASSERT_TRUE(test::waitUntil([&] { return content().exporter().state().kind == Kind::rendering; }));
    EXPECT_FALSE(exportSheet()->failureText()->isVisible());
    EXPECT_EQ(rig.fileChooser->questions.back().startFolder, project.root() / "out") << "the folder last saved to";
}

// Return presses the sheet's default button wherever the keyboard is in the
// sheet: "Export…" while the options show (not the format row the keyboard is
// on), "Done" once the movie is saved, which makes the next sheet start over.
TEST_F(MainWindowRig, returnInTheExportSheetPressesItsDefaultButtonWhereverTheKeyboardIs)
{
    openProject();
    Sheet& sheet = *content().exportSheet();
    // Sends Return to whichever widget has the focus and not to a button of the test's choice. The
    // two ASSERTs show that the focus is in the sheet at all, since a key sent elsewhere would
    // prove nothing.
    const auto pressReturn = [&](const char* where) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << where << ": something in the sheet has the keyboard";
        ASSERT_EQ(focused->window(), &sheet) << where;
        QTest::keyClick(focused, Qt::Key_Return);
    };
    content().setExporting(true);
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == &sheet; }));
    for (const ExportFormat format : {ExportFormat::h264, ExportFormat::prores4444}) {
        SCOPED_TRACE(rawValue(format));
        // The first round leaves the keyboard where the sheet put it. The second chooses one
        // format by click and then moves the focus to the row of another: Return has to ask where
        // to save and must not choose the focused row.
        if (format != ExportFormat::h264) {
            QTest::mouseClick(exportSheet()->formatRow(format), Qt::LeftButton);
            exportSheet()->formatRow(ExportFormat::hevc)->setFocus(Qt::TabFocusReason);
        }
        const std::size_t asked = rig.fileChooser->questions.size();
        // An empty answer stands for a cancelled dialog, so no export starts and the options stay
        // up for the next round.
        rig.fileChooser->answers = {std::nullopt};
        pressReturn("the options");
        ASSERT_TRUE(test::waitUntil([&] { return rig.fileChooser->questions.size() == asked + 1; }))
            << "Return asks where to save";
        EXPECT_EQ(exportSheet()->settings().format, format) << "the format chosen stays";
    }

    content().exporter().setState({Kind::finished, 1, project.root() / "out/Fixture.mp4", {}});
    ASSERT_TRUE(exportSheet()->button(Button::done)->isVisible());
    pressReturn("the saved movie");
    EXPECT_EQ(content().exporter().state().kind, Kind::idle) << "Done's reset";
    EXPECT_FALSE(content().exporting());
    content().setExporting(true);
    EXPECT_TRUE(exportSheet()->formatRow(ExportFormat::h264)->isVisible()) << "the next sheet offers the options";
}

// A cancelled export does not end at once, as its build is still running. The sheet therefore
// stays up after Cancel and shows the options again only when the build has been released and the
// exporter is idle.
TEST_F(MainWindowRig, cancelWhileRenderingKeepsTheSheetUntilTheOptionsReturn)
{
    openProject();
    startHeldExport();
    EXPECT_TRUE(exportSheet()->progressText()->isVisible());
    EXPECT_EQ(exportSheet()->progressText()->text(), "Rendering 0%");
    EXPECT_FALSE(exportSheet()->button(Button::exportMovie)->isVisible());
    test::screenshot(*exportSheet(), "export-sheet-rendering");

    QTest::keyClick(exportSheet()->button(Button::cancel), Qt::Key_Escape);
    EXPECT_TRUE(content().exportSheet()->isVisible()) << "Escape leaves a running export on screen";
    EXPECT_EQ(content().exporter().state().kind, Kind::rendering);

    press(Button::cancel);
    EXPECT_TRUE(content().exporting());
    EXPECT_TRUE(content().exportSheet()->isVisible());
    builds->gate->resolve({});
    ASSERT_TRUE(test::waitUntil([&] { return content().exporter().state().kind == Kind::idle; }));
    EXPECT_TRUE(content().exportSheet()->isVisible());
    EXPECT_TRUE(exportSheet()->button(Button::exportMovie)->isVisible());
}

// The sheet closes immediately, while the exporter becomes idle only once the held build answers.
// The movie must not appear on disk although that build succeeds.
TEST_F(MainWindowRig, closingTheExportSheetWhileItRendersStopsTheExport)
{
    openProject();
    startHeldExport();

    content().exportSheet()->close(); // the window manager's close button
    EXPECT_FALSE(content().exporting());
    builds->gate->resolve({});
    EXPECT_TRUE(test::waitUntil([&] { return content().exporter().state().kind == Kind::idle; }))
        << "the export stops with its sheet";
    EXPECT_FALSE(std::filesystem::exists(project.root() / "out/Fixture.mp4"));
    content().setExporting(true);
    EXPECT_TRUE(exportSheet()->formatRow(ExportFormat::h264)->isVisible()) << "the next sheet offers the options";
}

TEST_F(MainWindowRig, quitWorksWithTheExportSheetUpAndAsksFirstWhileAnExportRuns)
{
    openProject();
    content().setExporting(true);
    // The sheet itself stays the same object across presentations, unlike its content, so this
    // reference serves for the whole test.
    Sheet& sheet = *content().exportSheet();
    sheet.activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == &sheet; }));
    // Counts how often the action fires, which shows that the shortcut works from the sheet even
    // though the action belongs to the window behind it.
    QSignalSpy quits(window.commands().quit, &QAction::triggered);
    QTest::keyClick(&sheet, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits.size(), 1) << "Ctrl+Q reaches Quit while the sheet holds the keyboard";
    EXPECT_EQ(window.exportQuitQuestion().question(), nullptr) << "nothing to ask while no export runs";

    startHeldExport();
    QTest::keyClick(&sheet, Qt::Key_Q, Qt::ControlModifier);
    QMessageBox* question = window.exportQuitQuestion().question();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isVisible());
    EXPECT_EQ(question->parentWidget(), &sheet) << "the question comes over the sheet in front";
    EXPECT_EQ(question->windowTitle(), ExportQuitQuestion::title);
    EXPECT_EQ(question->text(), ExportQuitQuestion::text);
    EXPECT_EQ(question->informativeText(), ExportQuitQuestion::detail);
    test::screenshot(*question, "export-quit-question");
    // Finds a button by its title, or gives null. It captures `question` by reference, so after
    // the variable is set to the second question the same lambda searches that one.
    const auto button = [&](const char* title) {
        for (QAbstractButton* candidate : question->buttons())
            if (candidate->text() == QString::fromUtf8(title))
                return candidate;
        return static_cast<QAbstractButton*>(nullptr);
    };
    ASSERT_NE(button(ExportQuitQuestion::keepExporting), nullptr);
    QTest::mouseClick(button(ExportQuitQuestion::keepExporting), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return window.exportQuitQuestion().question() == nullptr; }));
    EXPECT_EQ(content().exporter().state().kind, Kind::rendering) << "kept: the export goes on";
    EXPECT_TRUE(sheet.isVisible());

    // close() reports false because the question holds it back; the window may close only after
    // the answer.
    EXPECT_FALSE(window.close()) << "the window's close asks the same";
    question = window.exportQuitQuestion().question();
    ASSERT_NE(question, nullptr);
    ASSERT_NE(button(ExportQuitQuestion::stopAndQuit), nullptr);
    QTest::mouseClick(button(ExportQuitQuestion::stopAndQuit), Qt::LeftButton);
    // Released after the user has agreed to stop, so the build comes back to an export that is
    // already cancelled and leaves no movie.
    builds->gate->resolve({});
    EXPECT_TRUE(test::waitUntil([&] { return content().exporter().state().kind == Kind::idle; }))
        << "agreeing stops the export before the quit";
    EXPECT_FALSE(std::filesystem::exists(project.root() / "out/Fixture.mp4"));
    EXPECT_TRUE(window.close()) << "nothing holds the window any more";
}

TEST_F(MainWindowRig, theExportSheetsChoicesShapeTheSummaryAndTheSaveDialog)
{
    openProject();
    content().setExporting(true);
    FormatRow& hevc = *exportSheet()->formatRow(ExportFormat::hevc);
    // Clicks 4 pixels from the right edge and 3 from the bottom, to show that the whole row takes
    // the click.
    QTest::mouseClick(&hevc, Qt::LeftButton, {}, QPoint(hevc.width() - 4, hevc.height() - 3));
    EXPECT_EQ(exportSheet()->settings().format, ExportFormat::hevc) << "a click far from the mark chooses the row";
    QTest::mouseClick(exportSheet()->formatRow(ExportFormat::prores4444), Qt::LeftButton);
    SegmentedControl& resolution = *exportSheet()->resolutionPicker();
    QTest::mouseClick(&resolution, Qt::LeftButton, {}, QPoint(resolution.width() * 3 / 4, resolution.height() / 2));
    EXPECT_EQ(exportSheet()->settings(), (ExportSettings{ExportFormat::prores4444, 2.0}));
    // The second resolution doubles both sides: 1280 × 2 is 2560 and 720 × 2 is 1440. The length
    // and the frame rate do not change.
    EXPECT_EQ(exportSheet()->summary(), "2 scenes \u00B7 3.50s \u00B7 2560\u00D71440 \u00B7 30 fps");
    press(Button::exportMovie); // the dialog is cancelled: nothing starts
    ASSERT_TRUE(test::waitUntil([&] { return !rig.fileChooser->questions.empty(); }));
    EXPECT_EQ(rig.fileChooser->questions.back().proposedName, "Fixture.mov");
    EXPECT_EQ(rig.fileChooser->questions.back().extensions, std::vector<std::string>{"mov"});
    EXPECT_EQ(rig.fileChooser->questions.back().typeTitle, "QuickTime movie");
    EXPECT_EQ(rig.fileChooser->questions.back().startFolder, project.root().parent_path())
        << "before any export, the folder that holds the project";
    EXPECT_EQ(content().exporter().state().kind, Kind::idle);

    press(Button::cancel);
    content().setExporting(true);
    EXPECT_EQ(exportSheet()->settings(), (ExportSettings{ExportFormat::h264, 1.0}))
        << "a new sheet starts at H.264 and the project's size";
    EXPECT_TRUE(exportSheet()->formatRow(ExportFormat::h264)->isChecked());
}

/// `count` versions of the project scope, alternately by the agent and the user, a minute apart.
VersionHistory::Position projectVersions(int count, int current, std::chrono::sys_seconds newest)
{
    // Index 0 is the newest version and `current` is an index into the same list. With a count of
    // 5 and current 1 this gives v0 to v4, each a minute older than the one before, v1 being the
    // current one; versions with an odd index are the user's.
    VersionHistory::Position position;
    for (int index = 0; index < count; ++index)
        position.versions.push_back({"v" + std::to_string(index), "Version " + std::to_string(index),
                                     newest - std::chrono::minutes(index),
                                     index % 2 ? Checkpoint::Source::user : Checkpoint::Source::agent, "project"});
    position.current = current;
    return position;
}

TEST_F(MainWindowRig, theHistoryControlsListTheNewestVersionsAndRestoreTheChosenOne)
{
    openProject();
    HistoryControls& history = *toolbar().historyControls();
    EXPECT_EQ(history.versionsButton()->text(), "0");
    EXPECT_FALSE(history.versionsButton()->isEnabled());

    // The history answers the position the window asks for.
    model().editHistory().refresh();
    // The window may ask for the position more than once, so every waiting question gets the same
    // answer. Advancing by 0 ms afterwards lets the waiting code go on without time passing.
    while (rig.histories.back()->waiting() > 0)
        rig.histories.back()->answer(projectVersions(55, 1, std::chrono::sys_seconds(fixedNow)));
    rig.advance(0ms);
    EXPECT_EQ(history.versionsButton()->text(), "55");
    EXPECT_TRUE(history.undoButton()->isEnabled());
    EXPECT_TRUE(history.redoButton()->isEnabled());
    EXPECT_EQ(history.undoButton()->toolTip(), "Undo the last change (Ctrl+Z)");
    EXPECT_EQ(history.redoButton()->toolTip(), "Redo (Ctrl+Shift+Z)");

    QTest::mouseClick(history.versionsButton(), Qt::LeftButton);
    ASSERT_TRUE(history.versionsList() && history.versionsList()->isVisible());
    VersionListView* list = history.versionsView();
    ASSERT_NE(list, nullptr);
    const VersionListModel& versions = list->versions();
    // The list stops at the newest 40, while the button shows the full 55.
    ASSERT_EQ(versions.rowCount(), 40);
    EXPECT_EQ(versions.index(0).data(Qt::AccessibleTextRole).toString(), "Version 0");
    EXPECT_EQ(versions.index(0).data(Qt::AccessibleDescriptionRole).toString(), "now");
    EXPECT_EQ(versions.index(3).data(Qt::AccessibleDescriptionRole).toString(), "3 minutes ago");
    EXPECT_EQ(versions.index(1).data(Qt::AccessibleDescriptionRole).toString(), "1 minute ago, the current version");
    EXPECT_FALSE(versions.flags(versions.index(1)) & Qt::ItemIsEnabled) << "the current version";
    // Every listed version, the current one included, is an item a screen reader names.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::List);
    QStringList names;
    for (int child = 0; child < read->childCount(); ++child)
        names << read->child(child)->text(QAccessible::Name);
    EXPECT_TRUE(names.contains("Version 1")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("Version 39")) << names.join(", ").toStdString();
    test::screenshot(*history.versionsList(), "versions-list");
    // Row 3 holds v3, as rows and versions both start at 0 with the newest. The list closes at
    // once; the restore itself is waited for.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(3).center());
    EXPECT_FALSE(history.versionsList() && history.versionsList()->isVisible());
    ASSERT_TRUE(test::waitUntil([&] { return !rig.histories.back()->moves.empty(); }));
    EXPECT_EQ(rig.histories.back()->moves.back(), "restore scene:intro Restore");
    EXPECT_EQ(rig.histories.back()->restored.back(), "v3");

    // A turn running in the scope on screen has to block undo, redo and the list together, as each
    // of them would change files the agent is working on.
    test::runTurnsIn(model().conversation(), {model().currentScopeKey()});
    EXPECT_FALSE(history.undoButton()->isEnabled());
    EXPECT_FALSE(history.redoButton()->isEnabled());
    EXPECT_FALSE(history.versionsButton()->isEnabled());
    EXPECT_EQ(history.versionsButton()->text(), "55") << "the count still shows";
}

// The versions list without a mouse: it opens with the keyboard on the newest
// version that can be chosen; Tab and Down pass over the current one, and
// Return restores the version the keyboard is on.
TEST_F(MainWindowRig, theVersionsListIsUsedByKeyboardAlone)
{
    openProject();
    HistoryControls& history = *toolbar().historyControls();
    model().editHistory().refresh();
    // Five versions with v1 as the current one. The current version lies between the first two
    // that can be chosen, so the first step already has to pass over it.
    while (rig.histories.back()->waiting() > 0)
        rig.histories.back()->answer(projectVersions(5, 1, std::chrono::sys_seconds(fixedNow)));
    rig.advance(0ms);
    history.versionsButton()->setFocus();
    QTest::keyClick(history.versionsButton(), Qt::Key_Return);
    VersionListView* list = history.versionsView();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return list->hasFocus(); })) << "the list takes the keyboard";
    EXPECT_EQ(list->currentIndex().row(), 0);
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_EQ(list->currentIndex().row(), 2) << "past the current version";
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 3);
    // From row 3 back to row 2, so Return has to restore v2. Had the steps counted the current
    // version, another one would be restored here.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(history.versionsList() && history.versionsList()->isVisible());
    ASSERT_TRUE(test::waitUntil([&] { return !rig.histories.back()->moves.empty(); }));
    EXPECT_EQ(rig.histories.back()->restored.back(), "v2");
}

} // namespace
} // namespace zoetra::contentViewTest
