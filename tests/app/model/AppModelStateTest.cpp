#include "tests/testing/AppModelTestAccess.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunningTurns.hpp"
#include "tests/testing/SignalLog.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Names = std::set<std::string>;

TEST(AppModelState, aNewModelStartsWithTheInitialValuesAndTheStoredSnapSetting)
{
    struct Case {
        const char* name;
        std::optional<SettingsValue> stored;
        bool snap;
    };
    const Case cases[] = {
        {"missing", std::nullopt, true},
        {"false", SettingsValue(false), false},
        {"true", SettingsValue(true), true},
        {"a text", SettingsValue(std::string("no")), true},
        {"a number", SettingsValue(0.0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InMemorySettingsStore settings;
        if (c.stored)
            settings.set("timeline.snap", *c.stored);
        test::ModelRig rig(&settings);
        AppModel& model = rig.model();
        EXPECT_EQ(model.snapToBeats(), c.snap);
        EXPECT_EQ(model.windowState().previewMode(), PreviewMode::scene);
        EXPECT_EQ(model.windowState().workspaceTab(), WorkspaceTab::edit);
        EXPECT_EQ(model.windowState().chatScope(), ChatScope::scene);
        EXPECT_EQ(model.windowState().sidebarTab(), SidebarTab::chat);
        EXPECT_EQ(model.playback().playhead(), 0);
        EXPECT_EQ(model.playback().videoTime(), 0);
        EXPECT_FALSE(model.timing().project());
        EXPECT_FALSE(model.playback().isPlaying());
        EXPECT_FALSE(model.playback().musicPlayer().loadedURL());
        // Making the model opens nothing and starts nothing.
        EXPECT_FALSE(rig.toolHost->startedWith);
        EXPECT_EQ(rig.timers->pending(), 0u);
        EXPECT_TRUE(rig.histories.empty());
    }
}

TEST(AppModelState, theViewSelectionsAreNamedByTheirTitles)
{
    EXPECT_EQ(title(WorkspaceTab::storyboard), "Storyboard");
    EXPECT_EQ(title(PreviewMode::video), "Whole video");
    EXPECT_EQ(title(PreviewMode::scene), "This scene");
    EXPECT_EQ(title(ChatScope::project), "Project");
    EXPECT_EQ(title(SidebarTab::animation), "Animation");
    EXPECT_EQ(previewModeTitled("Whole video"), PreviewMode::video);
    EXPECT_EQ(chatScopeTitled("Scene"), ChatScope::scene);
    EXPECT_EQ(sidebarTabTitled("Design"), SidebarTab::design);
    EXPECT_EQ(workspaceTabTitled("Edit"), WorkspaceTab::edit);
    EXPECT_FALSE(workspaceTabTitled("edit"));
    EXPECT_FALSE(sidebarTabTitled(""));
    EXPECT_EQ(allSidebarTabs.front(), SidebarTab::chat);
    EXPECT_EQ(allSidebarTabs.back(), SidebarTab::animation);
}

TEST(AppModelState, anEqualWriteNotifiesNobody)
{
    test::ModelRig rig;
    AppModel& model = rig.model();
    test::SignalLog log({&model, &model.windowState(), &model.conversation(), &model.editHistory()});
    model.windowState().showWorkspace(WorkspaceTab::edit);
    model.windowState().showSidebarTab(SidebarTab::chat);
    model.editHistory().dismissError();
    model.conversation().endTurn("project");
    model.conversation().markReplySeen("project");
    EXPECT_EQ(log.fired(), Names{});

    model.windowState().showWorkspace(WorkspaceTab::storyboard);
    EXPECT_EQ(log.fired(), Names{"workspaceTabChanged"});
}

TEST(AppModelState, theSnapSettingIsStoredOnEveryWrite)
{
    InMemorySettingsStore settings;
    test::ModelRig rig(&settings);
    test::SignalLog log(rig.model());
    rig.model().setSnapToBeats(true);
    EXPECT_EQ(settings.boolean("timeline.snap"), true);
    EXPECT_EQ(log.fired(), Names{});
    rig.model().setSnapToBeats(false);
    EXPECT_EQ(settings.boolean("timeline.snap"), false);
    EXPECT_EQ(log.fired(), Names{"snapToBeatsChanged"});
}

TEST(AppModelState, settingsThatCannotBeWrittenKeepTheValuesInMemory)
{
    test::TemporaryFolder folder;
    test::writeFile(folder.path() / "occupied", "a file where the settings folder should be");
    FileSettingsStore settings(folder.path() / "occupied" / "settings.json");
    test::ModelRig rig(&settings);
    AppModel& model = rig.model();
    test::SignalLog log(model);

    EXPECT_NO_THROW(model.setSnapToBeats(false));
    EXPECT_FALSE(model.snapToBeats());
    EXPECT_EQ(log.fired(), Names{"snapToBeatsChanged"});

    EXPECT_NO_THROW(model.permissions().setAnyCommand(true));
    EXPECT_TRUE(model.permissions().anyCommand());
    EXPECT_NO_THROW(model.agents().setSelectedID("codex"));
    EXPECT_EQ(model.agents().selectedID(), "codex");
}

TEST(AppModelState, theScopeKeyFollowsTheChatScopeAndTheSelectedScene)
{
    test::ModelRig rig;
    AppModel& model = rig.model();
    EXPECT_EQ(model.currentScopeKey(), "scene:");
    model.setSelectedSceneID("intro");
    EXPECT_EQ(model.currentScopeKey(), "scene:intro");
    model.setChatScope(ChatScope::project);
    EXPECT_EQ(model.currentScopeKey(), "project");
    model.setSelectedSceneID("outro");
    EXPECT_EQ(model.currentScopeKey(), "project");
}

/// A project whose scene "intro" has one layer with every kind of property,
/// loaded into a model whose runtime announced the "Title" type.
struct ParamsFixture : ::testing::Test {
    ParamsFixture()
    {
        project.writeScenes({{"intro", 2000,
                              R"([{"id":"title","type":"Title","props":{
                                   "zeta":1,"alpha":"#abc","seven":"#aabbcc","five":"#abcd","plain":"hello",
                                   "flag":true,"object":{"a":1},"list":[1],"nothing":null,"size":40,"text":"Hi"}},
                                  {"id":"bare","type":"Unknown","props":{"text":"Plain","b":"#123"}}])"}});
        model().timing().reload(project.root());
        LayerTypeInfo title;
        title.params = {ParamSpec::make("size", ParamSpec::Kind::number, "Size", 10),
                        ParamSpec::make("text", ParamSpec::Kind::string, "Text", "")};
        model().timing().noteLayerTypes({{"Title", title}});
    }
    AppModel& model() { return rig.model(); }

    static std::vector<std::pair<std::string, ParamSpec::Kind>> keysAndKinds(const std::vector<ParamSpec>& specs)
    {
        std::vector<std::pair<std::string, ParamSpec::Kind>> result;
        for (const ParamSpec& spec : specs)
            result.emplace_back(spec.key, spec.kind);
        return result;
    }

    test::ProjectFixture project;
    test::ModelRig rig;
};

TEST_F(ParamsFixture, declaredParametersComeFirstThenPlainPropertiesByKey)
{
    using Kind = ParamSpec::Kind;
    const std::vector<std::pair<std::string, Kind>> expected{
        {"size", Kind::number},  {"text", Kind::string},   {"alpha", Kind::color},  {"five", Kind::string},
        {"flag", Kind::boolean}, {"plain", Kind::string},  {"seven", Kind::color},  {"zeta", Kind::number},
    };
    const auto specs = model().layerEdits().params("title");
    EXPECT_EQ(keysAndKinds(specs), expected);
    // A plain property carries its value as default and a label made from its key.
    EXPECT_EQ(specs[2].label, "Alpha");
    EXPECT_EQ(specs[2].defaultValue, JSONValue("#abc"));
    EXPECT_FALSE(specs[2].animatable);
    EXPECT_EQ(model().layerEdits().textParam("title")->label, "Text");
}

TEST_F(ParamsFixture, aLayerOfAnUnannouncedTypeListsOnlyItsPlainProperties)
{
    using Kind = ParamSpec::Kind;
    const std::vector<std::pair<std::string, Kind>> expected{{"b", Kind::color}, {"text", Kind::string}};
    EXPECT_EQ(keysAndKinds(model().layerEdits().params("bare")), expected);
    EXPECT_EQ(model().layerEdits().textParam("bare")->defaultValue, JSONValue("Plain"));
    EXPECT_TRUE(model().layerEdits().params("missing").empty());
    EXPECT_FALSE(model().layerEdits().textParam("missing"));
}

TEST_F(ParamsFixture, aSelectedSceneThatNamesNoResolvedSceneHasNoLayerAndNoParameters)
{
    model().select("title");
    ASSERT_NE(model().selectedLayer(), nullptr);
    EXPECT_EQ(model().selectedLayer()->id, "title");
    model().setSelectedSceneID("gone");
    model().selection().selectLayer("title");
    EXPECT_EQ(model().selectedLayer(), nullptr);
    EXPECT_TRUE(model().layerEdits().params("title").empty());
}

TEST(AppModelState, sceneNamesComeFromTheDocumentsOrFallBackToTheId)
{
    test::ProjectFixture project({{"named", 1000, "[]", "Opening"}, {"plain", 1000}});
    test::ModelRig rig;
    EXPECT_EQ(rig.model().timing().sceneName("named"), "named"); // no project yet
    rig.model().timing().reload(project.root());
    EXPECT_EQ(rig.model().timing().sceneName("named"), "Opening");
    EXPECT_EQ(rig.model().timing().sceneName("plain"), "plain");
    EXPECT_EQ(rig.model().timing().sceneName("unknown"), "unknown");
}

TEST(AppModelState, selectingALayer)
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
        test::ModelRig rig;
        AppModel& model = rig.model();
        model.selection().selectLayer(c.selected);
        model.windowState().beginTextEdit("a");
        model.handlePreview({PreviewEvent::SelectionBounds{"a", QRectF(0.1, 0.1, 0.2, 0.2)}});
        model.windowState().showSidebarTab(c.tab);
        test::SignalLog log({&model, &model.selection(), &model.windowState()});

        model.select(c.choose);
        EXPECT_EQ(model.selection().layerId(), c.choose);
        EXPECT_EQ(model.windowState().editingTextLayer(), c.editingAfter);
        EXPECT_EQ(model.windowState().sidebarTab(), c.tabAfter);
        EXPECT_EQ(model.selection().rect().has_value(), c.rectAfter);
        EXPECT_EQ(rig.desktop->textEditingEnded, c.textEditingEnded);
        EXPECT_EQ(log.fired(), c.fired);
    }
}

/// A model showing a loaded two-scene project, playing, with a layer selected.
struct ObserverFixture : ::testing::Test {
    ObserverFixture()
    {
        model().timing().reload(project.root());
        model().setSelectedSceneID("outro");
        model().select("layer");
        model().handlePreview({PreviewEvent::SelectionBounds{"layer", QRectF(0, 0, 1, 1)}});
        model().playback().seekScene(1.25);
        model().playback().play();
    }
    AppModel& model() { return rig.model(); }

    test::ProjectFixture project{{{"intro", 3000}, {"outro", 2000}}};
    test::ModelRig rig;
};

TEST_F(ObserverFixture, settingThePreviewModeToItsValueChangesNothing)
{
    test::SignalLog log({&model(), &model().selection(), &model().windowState()});
    test::SignalLog playbackLog(model().playback());
    model().setPreviewMode(PreviewMode::scene);
    EXPECT_TRUE(model().playback().isPlaying());
    EXPECT_EQ(model().selection().layerId(), "layer");
    EXPECT_EQ(log.fired(), Names{});
    EXPECT_EQ(playbackLog.fired(), Names{});
}

TEST_F(ObserverFixture, theWholeVideoStartsAtTheSelectedScene)
{
    test::SignalLog log({&model(), &model().selection(), &model().windowState()});
    test::SignalLog playbackLog(model().playback());
    model().setPreviewMode(PreviewMode::video);
    EXPECT_FALSE(model().playback().isPlaying());
    EXPECT_FALSE(model().selection().layerId());
    EXPECT_FALSE(model().selection().rect());
    EXPECT_EQ(model().playback().videoTime(), 3.0);
    EXPECT_EQ(model().playback().playhead(), 1.25);
    EXPECT_EQ(log.fired(), (Names{"previewModeChanged", "layerChanged", "rectChanged"}));
    EXPECT_EQ(playbackLog.fired(), (Names{"isPlayingChanged", "videoTimeChanged"}));

    log.clear();
    playbackLog.clear();
    model().setPreviewMode(PreviewMode::scene);
    EXPECT_EQ(model().playback().videoTime(), 3.0);
    EXPECT_EQ(model().playback().playhead(), 1.25);
    EXPECT_EQ(log.fired(), Names{"previewModeChanged"});
    EXPECT_EQ(playbackLog.fired(), Names{});
}

TEST_F(ObserverFixture, theWholeVideoStartsAtZeroWithoutASelectedScene)
{
    model().playback().seekVideo(2);
    model().setSelectedSceneID(std::nullopt);
    model().setPreviewMode(PreviewMode::video);
    EXPECT_EQ(model().playback().videoTime(), 0);
}

TEST_F(ObserverFixture, anotherSceneClearsTheLayerSelectionButTheSameSceneKeepsIt)
{
    model().windowState().beginTextEdit("layer");
    model().setSelectedSceneID("outro");
    EXPECT_EQ(model().selection().layerId(), "layer");
    EXPECT_EQ(model().windowState().editingTextLayer(), "layer");

    test::SignalLog log({&model(), &model().selection(), &model().windowState()});
    model().setSelectedSceneID("intro");
    EXPECT_FALSE(model().selection().layerId());
    EXPECT_FALSE(model().selection().rect());
    EXPECT_FALSE(model().windowState().editingTextLayer());
    EXPECT_EQ(log.fired(), (Names{"sceneIdChanged", "layerChanged", "rectChanged",
                                  "editingTextLayerChanged"}));
}

TEST_F(ObserverFixture, pauseStopsPlaybackOnceAndKeepsThePosition)
{
    test::SignalLog log(model().playback());
    model().playback().pause();
    model().playback().pause();
    EXPECT_FALSE(model().playback().isPlaying());
    EXPECT_EQ(model().playback().playhead(), 1.25);
    EXPECT_EQ(log.fired(), Names{"isPlayingChanged"});
}

TEST(AppModelState, withoutAHistoryNoPositionIsAskedFor)
{
    test::ModelRig rig;
    rig.model().setChatScope(ChatScope::project);
    rig.model().setSelectedSceneID("intro");
    rig.model().editHistory().refresh();
    EXPECT_TRUE(rig.histories.empty());
    EXPECT_FALSE(rig.model().editHistory().position());
}

TEST(AppModelLifetime, aModelDroppedWhileASleepAndAHistoryRequestWaitLeavesNothingBehind)
{
    test::ProjectFixture project{{{"intro", 2000}, {"outro", 2000}}};
    test::ModelRig rig;
    rig.model().open(project.root(), false);
    rig.advance(1s);
    test::FakeVersionHistory& history = *rig.histories.back();
    while (history.waiting() > 0)
        history.answer(test::FakeVersionHistory::positionOf(1, 0));
    rig.model().editScene("intro", "Renamed", [](SceneEditor& editor) { editor.setSceneField("name", JSONValue("A")); });
    rig.model().setSelectedSceneID("outro");
    ASSERT_EQ(history.waiting(), 1u);
    const std::size_t sleeping = rig.timers->pending();
    ASSERT_GE(sleeping, 1u) << "the edit waits for quiet";

    rig.dropModel();
    rig.advance(0ms);
    EXPECT_EQ(rig.timers->pending(), 0u);
    // The history answers a model that is gone: the answer goes nowhere.
    history.answer(test::FakeVersionHistory::positionOf(1, 0));
    rig.advance(2s);
    EXPECT_TRUE(history.checkpoints.empty()) << "the waiting edit was not recorded by a model that is gone";
}

} // namespace
} // namespace zoetra
