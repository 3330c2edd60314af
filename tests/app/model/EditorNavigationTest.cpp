// Moving through the open project, alone on fakes: the timing over a fixture
// folder, playback on virtual time with silent audio, the history over fake
// version histories and the builds over a recording builder.
#include "app/model/EditorNavigation.hpp"

#include "app/model/Builds.hpp"
#include "app/model/DocumentWrites.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"
#include "tests/testing/FakeDesktopServices.hpp"
#include "tests/testing/FakeFileChooser.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/HistoryOverFakes.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/SignalLog.hpp"
#include "tests/testing/SilentAudio.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace zoetra::editorNavigationTest {
namespace {

using namespace std::chrono_literals;
using Names = std::set<std::string>;

/// The navigation of a project of a 4 s scene "one" and a 2 s scene "two" at
/// 30 fps, over the concerns the model would hand it. Nothing is selected yet.
struct NavigationRig : test::HistoryOverFakes {
    // The scenes are written by the fixture before `open` loads them. The history inherited from
    // the base is not opened here, so undo, redo and restore do nothing until a test opens it.
    explicit NavigationRig(std::vector<test::ProjectFixture::Scene> scenes = {{"one", 4000}, {"two", 2000}})
        : project(std::move(scenes))
    {
        open();
    }

    // Loads the project folder again, so a test that rewrites the scenes calls it to make the
    // navigation see them.
    void open() { openProject.reload(project.root()); }
    void advance(std::chrono::nanoseconds step) { timers->advance(step); }

    test::ProjectFixture project;
    OpenProject openProject;
    // The return type is spelled out because a plain lambda would return a copy of the scene list,
    // and the reference the selection expects would then refer to a temporary. The same holds for
    // the project handed to the builds.
    Selection selection{[this]() -> const std::vector<ResolvedScene>& { return openProject.scenes(); }};
    WindowState windowState;
    // The callbacks read selection, project and window state at the time of each call, so playback
    // follows a change of scene or mode without being told. The video is a null pointer while the
    // project has none.
    Playback playback{timers, test::silentAudioOn(timers),
                      Playback::Sources{
                          .selectedScene = [this] { return selection.scene(); },
                          .video = [this] { return openProject.video() ? &*openProject.video() : nullptr; },
                          .previewMode = [this] { return windowState.previewMode(); },
                          .musicOffset = [] { return 0.0; },
                      }};
    // The concerns below take references to those above, so the order of declaration is also the
    // order in which they must be built; moving one up would hand out a member that is not
    // constructed yet.
    DocumentWrites documents{openProject, history};
    // The image task ends at once without a picture, so nothing in these tests depends on
    // rendering.
    Builds builds{std::make_unique<test::FakeSceneBuilder>(std::make_shared<test::FakeSceneBuilder::Record>()), timers,
                  [](Project, std::string, double, int) -> QCoro::Task<std::optional<QImage>> { co_return std::nullopt; },
                  [this]() -> const std::optional<Project>& { return openProject.project(); }};
    TaskSlot projectWork;
    TaskGuard projectAlive = projectWork.start();
    LayerEdits layerEdits{openProject, selection, documents, history, builds, std::make_shared<test::FakeFileChooser>(),
                          [this] { return playback.playhead(); }, [this] { return projectAlive; },
                          [] { return std::optional<ArtDirection>{}; }};
    std::shared_ptr<test::FakeDesktopServices> desktop = std::make_shared<test::FakeDesktopServices>();
    EditorNavigation navigation{{openProject, selection, windowState, playback, history, builds, layerEdits}, desktop};
};

struct EditorNavigationTest : ::testing::Test, NavigationRig {};

// ---- Scenes ----

TEST_F(EditorNavigationTest, selectingAnotherSceneStartsItFromItsBeginning)
{
    navigation.selectScene("one");
    playback.seekScene(1.5);
    navigation.selectScene("one");
    // Selecting the selected scene again must not rewind: the playhead stays at the 1.5 s set
    // above, while a change of scene puts it at 0.
    EXPECT_EQ(playback.playhead(), 1.5) << "the scene already selected keeps its playhead";

    navigation.select("title");
    navigation.selectScene("two");
    EXPECT_EQ(selection.sceneId(), "two");
    EXPECT_EQ(playback.playhead(), 0);
    EXPECT_FALSE(selection.layerId());
}

// With scenes of 8.5 s and 3 s, the video time 10 s lies 1.5 s into "two", which is where editing
// goes on without a name. A given name starts its scene at 0, and so does the fallback for an
// unknown name, even though it lands in the same scene "two".
TEST_F(EditorNavigationTest, editingTheSceneAtTheVideoTimeKeepsThePositionWithinIt)
{
    project.writeScenes({{"one", 8500}, {"two", 3000}});
    open();
    struct Case {
        const char* name;
        std::optional<std::string> sceneId;
        std::string selected;
        double playhead;
    };
    const Case cases[] = {
        {"the scene under the video time", std::nullopt, "two", 1.5},
        {"a named scene from its start", "one", "one", 0},
        {"an unknown name falls back to the scene under the time, from its start", "missing", "two", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended in scene mode, so each case enters the video again. The seek has
        // to follow it, because entering the video mode sets the video time to the start of the
        // selected scene.
        navigation.setPreviewMode(PreviewMode::video);
        playback.seekVideo(10);
        playback.play();
        navigation.editSceneAtVideoTime(c.sceneId);
        EXPECT_EQ(windowState.previewMode(), PreviewMode::scene);
        EXPECT_FALSE(playback.isPlaying());
        EXPECT_EQ(selection.sceneId(), c.selected);
        EXPECT_EQ(playback.playhead(), c.playhead);
    }
}

TEST_F(EditorNavigationTest, openingASceneForEditingShowsItAloneInTheEditor)
{
    // Starts away from the editor in both respects, the storyboard tab and the whole video, so
    // that opening the scene has to change both.
    windowState.showWorkspace(WorkspaceTab::storyboard);
    navigation.setPreviewMode(PreviewMode::video);
    navigation.openSceneForEditing("two");
    EXPECT_EQ(windowState.workspaceTab(), WorkspaceTab::edit);
    EXPECT_EQ(windowState.previewMode(), PreviewMode::scene);
    EXPECT_EQ(selection.sceneId(), "two");
    EXPECT_EQ(playback.playhead(), 0);
}

// ---- Layers ----

TEST_F(EditorNavigationTest, selectingALayer)
{
    struct Case {
        const char* name;
        std::optional<std::string> selected;
        SidebarTab tab;
        std::optional<std::string> choose;
        std::optional<std::string> editingAfter;
        SidebarTab tabAfter;
        bool rectAfter;
        int textEditingEnded;
        Names fired;
    };
    // Choosing a layer, even the same one, takes the focus from a text field once, while choosing
    // none leaves it. The chat tab gives way to the design tab for a new layer, but the animation
    // tab stays. The old box is kept on a change of layer until the preview reports a new one, so
    // `rectChanged` is missing there; choosing none drops the box.
    const Case cases[] = {
        {"another layer from the chat", "a", SidebarTab::chat, "b", std::nullopt, SidebarTab::design, true, 1,
         {"editingTextLayerChanged", "layerChanged", "sidebarTabChanged"}},
        {"the same layer again", "a", SidebarTab::chat, "a", "a", SidebarTab::chat, true, 1, {}},
        {"another layer from the animation tab", "a", SidebarTab::animation, "b", std::nullopt,
         SidebarTab::animation, true, 1, {"editingTextLayerChanged", "layerChanged"}},
        {"no layer", "a", SidebarTab::chat, std::nullopt, std::nullopt, SidebarTab::chat, false, 0,
         {"editingTextLayerChanged", "layerChanged", "rectChanged"}},
        {"no layer when none was selected", std::nullopt, SidebarTab::chat, std::nullopt, "a", SidebarTab::chat,
         false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationRig rig;
        rig.selection.selectLayer(c.selected);
        // Set on the window state directly, so a text edit is open even in the case where no layer
        // is selected. It stays open there, as choosing none again changes nothing.
        rig.windowState.beginTextEdit("a");
        // Bounds count only for the selected layer, so they are ignored in the case that starts
        // without a selection, which therefore has no box to lose.
        rig.navigation.handlePreview({PreviewEvent::SelectionBounds{"a", QRectF(0.1, 0.1, 0.2, 0.2)}});
        rig.windowState.showSidebarTab(c.tab);
        // Attached after the setup, so that it holds just the signals of the one `select` below.
        test::SignalLog log({&rig.selection, &rig.windowState});

        rig.navigation.select(c.choose);
        EXPECT_EQ(rig.selection.layerId(), c.choose);
        EXPECT_EQ(rig.windowState.editingTextLayer(), c.editingAfter);
        EXPECT_EQ(rig.windowState.sidebarTab(), c.tabAfter);
        EXPECT_EQ(rig.selection.rect().has_value(), c.rectAfter);
        EXPECT_EQ(rig.desktop->textEditingEnded, c.textEditingEnded);
        EXPECT_EQ(log.fired(), c.fired);
    }
}

/// Scene "one" selected, whose layer "title" has a text and "box" has none.
struct TextLayers : ::testing::Test, NavigationRig {
    // "box" has props but no "text" among them, which is what makes it the layer that can be
    // selected but not opened for text editing.
    TextLayers()
        : NavigationRig({{"one", 4000, R"([{"id":"title","type":"Text","props":{"text":"Hi"}},)"
                                       R"({"id":"box","type":"Shape","props":{"width":10}}])"},
                         {"two", 2000}})
    {
        navigation.setSelectedSceneID("one");
    }
};

TEST_F(TextLayers, clearingTheLayerSelectionEndsTheBoxAndTheTextEditButLeavesTheFocus)
{
    navigation.beginTextEdit("title");
    navigation.handlePreview({PreviewEvent::SelectionBounds{"title", QRectF(0.1, 0.1, 0.2, 0.2)}});
    // Remembered because the setup may already have ended a text field's focus; clearing the
    // selection must add nothing to it.
    const int focusTakenBefore = desktop->textEditingEnded;
    test::SignalLog log({&selection, &windowState});

    navigation.clearLayerSelection();
    EXPECT_FALSE(selection.layerId());
    EXPECT_FALSE(selection.rect());
    EXPECT_FALSE(windowState.editingTextLayer());
    EXPECT_EQ(desktop->textEditingEnded, focusTakenBefore);
    EXPECT_EQ(log.fired(), (Names{"editingTextLayerChanged", "layerChanged", "rectChanged"}));

    log.clear();
    // A second clear finds no layer, box or text edit left, so it must stay silent.
    navigation.clearLayerSelection();
    EXPECT_EQ(log.fired(), Names{});
}

// Asking for a text edit selects the layer in either case. Only for a layer with a text does the
// edit open and playback stop; for "box" the request goes no further than the selection.
TEST_F(TextLayers, aTextEditOpensOnlyOnALayerWithAText)
{
    struct Case {
        const char* layer;
        std::optional<std::string> editing;
        bool playing;
    };
    const Case cases[] = {
        {"title", "title", false},
        {"box", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        // The cases share one rig, so the first one's open text edit has to end here or it would
        // still show when "box" is checked.
        navigation.clearLayerSelection();
        playback.play();
        navigation.beginTextEdit(c.layer);
        EXPECT_EQ(selection.layerId(), c.layer);
        EXPECT_EQ(windowState.editingTextLayer(), c.editing);
        EXPECT_EQ(playback.isPlaying(), c.playing);
    }
    playback.pause();

    navigation.beginTextEdit("title");
    test::SignalLog log(windowState);
    windowState.endTextEdit();
    EXPECT_FALSE(windowState.editingTextLayer());
    EXPECT_EQ(selection.layerId(), "title") << "the layer stays selected";
    EXPECT_EQ(log.fired(), Names{"editingTextLayerChanged"});
}

// ---- The preview's mode and the selected scene ----

/// Scene "two" selected with its layer "layer" boxed, playing from 1.25 s.
struct PlayingWithALayer : ::testing::Test, NavigationRig {
    // The order matters: a change of scene clears the layer, so the scene comes first, and bounds
    // count only for the selected layer, so they come after it. The seek follows the scene as
    // well, and 1.25 s lies within the 2 s of "two".
    PlayingWithALayer()
    {
        navigation.setSelectedSceneID("two");
        navigation.select("layer");
        navigation.handlePreview({PreviewEvent::SelectionBounds{"layer", QRectF(0, 0, 1, 1)}});
        playback.seekScene(1.25);
        playback.play();
    }
};

TEST_F(PlayingWithALayer, settingThePreviewModeToItsValueChangesNothing)
{
    test::SignalLog log({&selection, &windowState});
    test::SignalLog playbackLog(playback);
    navigation.setPreviewMode(PreviewMode::scene);
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_EQ(selection.layerId(), "layer");
    EXPECT_EQ(log.fired(), Names{});
    EXPECT_EQ(playbackLog.fired(), Names{});
}

// "two" begins after the 4 s of "one", so the video time becomes 4.0 and not 5.25: the position
// within the scene is not carried over. The scene's own playhead stays at 1.25, and going back to
// the scene changes neither time.
TEST_F(PlayingWithALayer, theWholeVideoStartsAtTheSelectedScene)
{
    test::SignalLog log({&selection, &windowState});
    test::SignalLog playbackLog(playback);
    navigation.setPreviewMode(PreviewMode::video);
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_FALSE(selection.layerId());
    EXPECT_FALSE(selection.rect());
    EXPECT_EQ(playback.videoTime(), 4.0);
    EXPECT_EQ(playback.playhead(), 1.25);
    EXPECT_EQ(log.fired(), (Names{"previewModeChanged", "layerChanged", "rectChanged"}));
    EXPECT_EQ(playbackLog.fired(), (Names{"isPlayingChanged", "videoTimeChanged"}));

    log.clear();
    playbackLog.clear();
    navigation.setPreviewMode(PreviewMode::scene);
    EXPECT_EQ(playback.videoTime(), 4.0);
    EXPECT_EQ(playback.playhead(), 1.25);
    EXPECT_EQ(log.fired(), Names{"previewModeChanged"});
    EXPECT_EQ(playbackLog.fired(), Names{});
}

TEST_F(PlayingWithALayer, theWholeVideoStartsAtZeroWithoutASelectedScene)
{
    // Moves the video off zero first, so that the 0 expected at the end comes from entering the
    // video mode and is not just the starting value.
    playback.seekVideo(2);
    navigation.setSelectedSceneID(std::nullopt);
    navigation.setPreviewMode(PreviewMode::video);
    EXPECT_EQ(playback.videoTime(), 0);
}

// Setting the same scene again is no change, so the layer and its open text edit survive. Layers
// belong to a scene, so another scene ends the layer, its box and its text edit together.
TEST_F(PlayingWithALayer, anotherSceneClearsTheLayerSelectionButTheSameSceneKeepsIt)
{
    windowState.beginTextEdit("layer");
    navigation.setSelectedSceneID("two");
    EXPECT_EQ(selection.layerId(), "layer");
    EXPECT_EQ(windowState.editingTextLayer(), "layer");

    test::SignalLog log({&selection, &windowState});
    navigation.setSelectedSceneID("one");
    EXPECT_FALSE(selection.layerId());
    EXPECT_FALSE(selection.rect());
    EXPECT_FALSE(windowState.editingTextLayer());
    EXPECT_EQ(log.fired(), (Names{"sceneIdChanged", "layerChanged", "rectChanged", "editingTextLayerChanged"}));
}

TEST_F(PlayingWithALayer, pauseStopsPlaybackOnceAndKeepsThePosition)
{
    test::SignalLog log(playback);
    playback.pause();
    playback.pause();
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_EQ(playback.playhead(), 1.25);
    EXPECT_EQ(log.fired(), Names{"isPlayingChanged"});
}

// ---- Events of the live preview ----

TEST_F(TextLayers, runtimeErrorsAreKeptPerScene)
{
    navigation.handlePreview({PreviewEvent::RuntimeError{"one", "first"}});
    navigation.handlePreview({PreviewEvent::RuntimeError{"two", "other"}});
    // The second error of "one" replaces its first, while the error of "two" that came between
    // them is left alone.
    navigation.handlePreview({PreviewEvent::RuntimeError{"one", "second"}});
    EXPECT_EQ(builds.runtimeErrors(), (std::map<std::string, std::string>{{"one", "second"}, {"two", "other"}}));
}

TEST_F(TextLayers, aClickSelectsALayerOrNone)
{
    navigation.handlePreview({PreviewEvent::Select{"box"}});
    EXPECT_EQ(selection.layerId(), "box");
    EXPECT_EQ(windowState.sidebarTab(), SidebarTab::design);
    // An empty selection event, as from a click that hits no layer, clears the layer where an
    // event with an id sets it.
    navigation.handlePreview({PreviewEvent::Select{std::nullopt}});
    EXPECT_FALSE(selection.layerId());
}

TEST_F(TextLayers, anEditRequestOpensTheTextEditorOnlyForALayerWithText)
{
    playback.play();
    navigation.handlePreview({PreviewEvent::EditText{"box"}});
    EXPECT_EQ(selection.layerId(), "box");
    EXPECT_FALSE(windowState.editingTextLayer());
    EXPECT_TRUE(playback.isPlaying()) << "a layer without text only gets selected";

    navigation.handlePreview({PreviewEvent::EditText{"title"}});
    EXPECT_EQ(selection.layerId(), "title");
    EXPECT_EQ(windowState.editingTextLayer(), "title");
    EXPECT_FALSE(playback.isPlaying());
}

// Bounds of a layer that is not selected are dropped, so a late report for another layer cannot
// move the box. For the selected layer, a report without bounds removes the box.
TEST_F(TextLayers, boundsCountOnlyForTheSelectedLayer)
{
    navigation.select("title");
    navigation.handlePreview({PreviewEvent::SelectionBounds{"box", QRectF(1, 2, 3, 4)}});
    EXPECT_FALSE(selection.rect());
    navigation.handlePreview({PreviewEvent::SelectionBounds{"title", QRectF(5, 6, 7, 8)}});
    EXPECT_EQ(selection.rect(), QRectF(5, 6, 7, 8));
    navigation.handlePreview({PreviewEvent::SelectionBounds{"title", std::nullopt}});
    EXPECT_FALSE(selection.rect());
}

TEST_F(TextLayers, announcedLayerTypesReplaceTheKnownOnes)
{
    const std::map<std::string, LayerTypeInfo> types{{"Title", LayerTypeInfo{true, {}}}};
    navigation.handlePreview({PreviewEvent::LayerTypes{types}});
    EXPECT_EQ(openProject.layerTypes(), types);
    // Attached after the first announcement, so an empty log shows that announcing the same types
    // again counts as no change.
    test::SignalLog log(openProject);
    navigation.handlePreview({PreviewEvent::LayerTypes{types}});
    EXPECT_EQ(log.fired(), Names{});
}

// ---- History moves ----

TEST_F(EditorNavigationTest, aHistoryMovePausesPlaybackOnlyWhenItStarts)
{
    const Checkpoint target{"v1", "Moved", {}, Checkpoint::Source::user, "project"};
    const std::pair<const char*, std::function<void(EditorNavigation&)>> moves[] = {
        {"undo", [](EditorNavigation& navigation) { navigation.undo(); }},
        {"redo", [](EditorNavigation& navigation) { navigation.redo(); }},
        {"restore", [&target](EditorNavigation& navigation) { navigation.restore(target); }},
    };
    // Each move gets a rig of its own, since the one before would leave playback paused and a move
    // recorded in the fake.
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        NavigationRig rig;
        rig.navigation.selectScene("one");
        rig.playback.play();
        move(rig.navigation);
        EXPECT_TRUE(rig.playback.isPlaying()) << "without a history nothing moves";

        // Opening makes the fake history that the same move can now act on, and advancing by 0 ms
        // lets the opening finish before the move is tried again.
        rig.history.open(rig.project.root());
        rig.advance(0ms);
        move(rig.navigation);
        // Checked before time advances: playback stops as soon as the move is accepted, while the
        // move itself reaches the fake history only in the next step.
        EXPECT_FALSE(rig.playback.isPlaying());
        rig.advance(0ms);
        EXPECT_EQ(rig.made.back()->moves.size(), 1u);
    }
}

} // namespace
} // namespace zoetra::editorNavigationTest
