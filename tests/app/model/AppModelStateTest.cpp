/*
 * Checks the state a model holds apart from the edits of a project: its first values, the stored
 * settings, the scope key, the parameters listed for a layer and what remains once the model is
 * dropped. Most tests build a rig, act on the model and read the state back, often with a signal
 * log that shows which changes were announced. Settings come from a store handed to the rig, so a
 * stored value has to be there before the rig is made. Tests of layers and scene names first
 * reload a fixture's folder into the model.
 */
#include "app/model/EditHistory.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Playback.hpp"
#include "app/model/Selection.hpp"
#include "kit/agents/AgentPermissions.hpp"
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
    // Of these values a stored false alone turns the snap off. A missing value counts as on, and
    // so does one of the wrong type, even the text "no" or the number 0.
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
        // The model reads the snap setting from this store when it starts, so the case's value was
        // set first. The store is declared earlier and therefore outlives the rig that points to
        // it.
        test::ModelRig rig(&settings);
        AppModel& model = rig.model();
        EXPECT_EQ(model.beatSnap().isOn(), c.snap);
        EXPECT_EQ(model.windowState().previewMode(), PreviewMode::scene);
        EXPECT_EQ(model.windowState().workspaceTab(), WorkspaceTab::edit);
        EXPECT_EQ(model.windowState().chatScope(), ChatScope::scene);
        EXPECT_EQ(model.windowState().sidebarTab(), SidebarTab::chat);
        EXPECT_EQ(model.playback().playhead(), 0);
        EXPECT_EQ(model.playback().videoTime(), 0);
        EXPECT_FALSE(model.openProject().project());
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
    // Titles are matched by their exact text: "Edit" above finds its tab, while the lower-case
    // form and the empty text find none.
    EXPECT_FALSE(workspaceTabTitled("edit"));
    EXPECT_FALSE(sidebarTabTitled(""));
    // The two ends of the list pin the order of the tabs, with the chat first and the animation
    // last.
    EXPECT_EQ(allSidebarTabs.front(), SidebarTab::chat);
    EXPECT_EQ(allSidebarTabs.back(), SidebarTab::animation);
}

TEST(AppModelState, anEqualWriteNotifiesNobody)
{
    test::ModelRig rig;
    AppModel& model = rig.model();
    test::SignalLog log({&model, &model.windowState(), &model.conversation(), &model.editHistory()});
    // These five calls ask for what a new model already has: the edit tab, the chat tab, no error,
    // no running turn and no unseen reply. None of them may fire a signal.
    model.windowState().showWorkspace(WorkspaceTab::edit);
    model.windowState().showSidebarTab(SidebarTab::chat);
    model.editHistory().dismissError();
    model.conversation().endTurn("project");
    model.conversation().markReplySeen("project");
    EXPECT_EQ(log.fired(), Names{});

    // A real change reaches the same log, which shows that the silence above did not come from a
    // log that hears nothing.
    model.windowState().showWorkspace(WorkspaceTab::storyboard);
    EXPECT_EQ(log.fired(), Names{"workspaceTabChanged"});
}

TEST(AppModelState, theSnapSettingIsStoredOnEveryWrite)
{
    InMemorySettingsStore settings;
    test::ModelRig rig(&settings);
    test::SignalLog log(rig.model().beatSnap());
    // With an empty store the snap is already on, so nothing is announced. The write still reaches
    // the store and turns the missing entry into a stored true.
    rig.model().beatSnap().setOn(true);
    EXPECT_EQ(settings.boolean("timeline.snap"), true);
    EXPECT_EQ(log.fired(), Names{});
    rig.model().beatSnap().setOn(false);
    EXPECT_EQ(settings.boolean("timeline.snap"), false);
    EXPECT_EQ(log.fired(), Names{"isOnChanged"});
}

TEST(AppModelState, settingsThatCannotBeWrittenKeepTheValuesInMemory)
{
    test::TemporaryFolder folder;
    // Nothing can be created below a plain file, so settings.json has no folder to go into and
    // writing it fails. The setters below must neither throw nor lose the new value, and the
    // change is still announced.
    test::writeFile(folder.path() / "occupied", "a file where the settings folder should be");
    FileSettingsStore settings(folder.path() / "occupied" / "settings.json");
    test::ModelRig rig(&settings);
    AppModel& model = rig.model();
    test::SignalLog log(model.beatSnap());

    EXPECT_NO_THROW(model.beatSnap().setOn(false));
    EXPECT_FALSE(model.beatSnap().isOn());
    EXPECT_EQ(log.fired(), Names{"isOnChanged"});

    EXPECT_NO_THROW(model.permissions().setAnyCommand(true));
    EXPECT_TRUE(model.permissions().anyCommand());
    EXPECT_NO_THROW(model.agents().setSelectedID("codex"));
    EXPECT_EQ(model.agents().selectedID(), "codex");
}

TEST(AppModelState, theScopeKeyFollowsTheChatScopeAndTheSelectedScene)
{
    test::ModelRig rig;
    AppModel& model = rig.model();
    // Without a selected scene the key is the bare prefix, with nothing after the colon.
    EXPECT_EQ(model.currentScopeKey(), "scene:");
    model.setSelectedSceneID("intro");
    EXPECT_EQ(model.currentScopeKey(), "scene:intro");
    model.setChatScope(ChatScope::project);
    EXPECT_EQ(model.currentScopeKey(), "project");
    model.setSelectedSceneID("outro");
    // In the project scope the key leaves the scene out, so choosing another scene does not change
    // it.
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
        model().openProject().reload(project.root());
        // Two of the eleven properties of layer "title" are declared here; the other nine count as
        // plain. The type "Unknown" of layer "bare" is left unannounced.
        LayerTypeInfo title;
        title.params = {ParamSpec::make("size", ParamSpec::Kind::number, "Size", 10),
                        ParamSpec::make("text", ParamSpec::Kind::string, "Text", "")};
        model().openProject().noteLayerTypes({{"Title", title}});
    }
    AppModel& model() { return rig.model(); }

    // Reduces the specs to key and kind in their given order, so one comparison checks both the
    // choice and the order without spelling out labels and defaults.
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
    // The declared `size` and `text` lead although they stand last in the file, and the rest is
    // sorted by key. Among the plain texts, "#abc" and "#aabbcc" with three and six digits are
    // colors, while "#abcd" with four stays a string. The object, the list and the null are left
    // out, so nine plain properties give six entries.
    const std::vector<std::pair<std::string, Kind>> expected{
        {"size", Kind::number},  {"text", Kind::string},   {"alpha", Kind::color},  {"five", Kind::string},
        {"flag", Kind::boolean}, {"plain", Kind::string},  {"seven", Kind::color},  {"zeta", Kind::number},
    };
    const auto specs = model().layerEdits().params("title");
    EXPECT_EQ(keysAndKinds(specs), expected);
    // A plain property carries its value as default and a label made from its key.
    EXPECT_EQ(specs[2].label, "Alpha");
    // Index 2 is "alpha", the first entry after the two declared ones.
    EXPECT_EQ(specs[2].defaultValue, JSONValue("#abc"));
    EXPECT_FALSE(specs[2].animatable);
    EXPECT_EQ(model().layerEdits().textParam("title")->label, "Text");
}

TEST_F(ParamsFixture, aLayerOfAnUnannouncedTypeListsOnlyItsPlainProperties)
{
    using Kind = ParamSpec::Kind;
    const std::vector<std::pair<std::string, Kind>> expected{{"b", Kind::color}, {"text", Kind::string}};
    EXPECT_EQ(keysAndKinds(model().layerEdits().params("bare")), expected);
    // With no declaration to give a default, the layer's own text takes that place. A layer id
    // that does not exist gives an empty list and no text parameter instead of an error.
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
    // The layer is chosen again after the scene, so the null below comes from the unknown scene
    // and not from an empty layer selection.
    model().selection().selectLayer("title");
    EXPECT_EQ(model().selectedLayer(), nullptr);
    EXPECT_TRUE(model().layerEdits().params("title").empty());
}

TEST(AppModelState, sceneNamesComeFromTheDocumentsOrFallBackToTheId)
{
    test::ProjectFixture project({{"named", 1000, "[]", "Opening"}, {"plain", 1000}});
    test::ModelRig rig;
    EXPECT_EQ(rig.model().openProject().sceneName("named"), "named"); // no project yet
    rig.model().openProject().reload(project.root());
    // Just "named" has a name in its document. A scene without a name and an id that no scene has
    // both give the id back.
    EXPECT_EQ(rig.model().openProject().sceneName("named"), "Opening");
    EXPECT_EQ(rig.model().openProject().sceneName("plain"), "plain");
    EXPECT_EQ(rig.model().openProject().sceneName("unknown"), "unknown");
}

TEST(AppModelState, withoutAHistoryNoPositionIsAskedFor)
{
    test::ModelRig rig;
    // No project is open, so there is no history to ask. Neither a change of scope or scene nor an
    // explicit refresh may create one.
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
    // Taken while the model is alive, because the late answer and the check of the checkpoints go
    // through it after dropModel().
    test::FakeVersionHistory& history = *rig.histories.back();
    // The requests left over from opening are answered first, so the single one counted below was
    // made by the steps that follow.
    while (history.waiting() > 0)
        history.answer(test::FakeVersionHistory::positionOf(1, 0));
    // Two things are under way after these lines: the checkpoint "Renamed", which waits for quiet,
    // and a request for the position in the history.
    rig.model().editScene("intro", "Renamed", [](SceneEditor& editor) { editor.setSceneField("name", JSONValue("A")); });
    rig.model().setSelectedSceneID("outro");
    ASSERT_EQ(history.waiting(), 1u);
    const std::size_t sleeping = rig.timers->pending();
    ASSERT_GE(sleeping, 1u) << "the edit waits for quiet";

    rig.dropModel();
    // No time passes here, so the timers must be gone because the model gave them up, not because
    // they ran out.
    rig.advance(0ms);
    EXPECT_EQ(rig.timers->pending(), 0u);
    // The history answers a model that is gone: the answer goes nowhere.
    history.answer(test::FakeVersionHistory::positionOf(1, 0));
    // Moves time on, so that a checkpoint still waiting would get its chance to be recorded and be
    // seen below.
    rig.advance(2s);
    EXPECT_TRUE(history.checkpoints.empty()) << "the waiting edit was not recorded by a model that is gone";
}

} // namespace
} // namespace zoetra
