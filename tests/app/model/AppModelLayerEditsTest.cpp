/*
 * Runs edits through the model on a real project folder and checks what the user would then see:
 * the selection, the open text edit, the sidebar tab and the project shown. The fixture writes the
 * documents, opens them and selects scene "a"; each test then calls the model's edit objects and
 * reads the result back through the model. Two tests also listen to the change signal of the open
 * project, counting its emissions or comparing their contents. Time is virtual, so work that waits
 * for a timer or for the file watcher happens only when a test advances the rig or delivers paths
 * to it.
 */
#include "app/conversation/StoryboardRequests.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/Selection.hpp"
#include "kit/core/timing/LayerRef.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <gtest/gtest.h>

namespace zoetra::appModelLayerEditsTest {

using namespace std::chrono_literals;

/// The model's side of the layer edits: the layers they add are selected
/// through the model, and a layer they lock or delete leaves the selection and
/// the text edit. The edits themselves are tested alone in LayerEditsTest.
///
/// A 1920 × 1080 project whose scene "a" holds two layers and whose timeline
/// holds one whole-video layer, with scene "a" selected.
struct ModelLayerEdits : ::testing::Test {
    // The documents have to be on disk before the project is opened, and the scene can be selected
    // only once it is open. The second of virtual time at the end lets timed work from opening run
    // out, so that it does not fall into the middle of a test.
    ModelLayerEdits()
    {
        project.write("timeline.json", timeline(R"([{"id":"badge","type":"Text","props":{"text":"Live"}}])"));
        project.write("scenes/a/scene.json",
                      R"({"id":"a","duration":{"ms":4000},"layers":[)"
                      R"({"type":"Text","id":"title","props":{"text":"Hi"}},)"
                      R"({"id":"logo","type":"Image","props":{"src":"assets/logo.png"}}]})");
        project.write("scenes/b/scene.json", R"({"id":"b","duration":{"ms":2000},"layers":[]})");
        model().open(project.root(), true);
        model().setSelectedSceneID("a");
        rig.advance(1s);
    }
    // The argument is pasted into the document as it stands, so it must be a complete JSON array,
    // brackets included. The scene list is fixed to "a" and "b", so both scene files are needed
    // beside it.
    static std::string timeline(const std::string& layers)
    {
        return R"({"version":1,"name":"Edits","fps":30,"width":1920,"height":1080,"tempo":{"bpm":120,"offsetMs":0},)"
               R"("scenes":["a","b"],"audio":[],"layers":)" +
               layers + "}";
    }
    AppModel& model() { return rig.model(); }

    // Declared before the rig because members are destroyed in reverse order: the model goes
    // first, while its folder still exists.
    test::ProjectFixture project;
    test::ModelRig rig;
};

TEST_F(ModelLayerEdits, theSelectionKeepsTheListOfTheLayerItNames)
{
    // Puts a whole-video layer in the timeline under the id that scene "a" already uses for its
    // own title, so that the id alone is ambiguous and only the flag of the reference tells the
    // two apart. The reload is needed because the file is written behind the model's back.
    project.write("timeline.json", timeline(R"([{"id":"title","type":"Text","props":{"text":"Over all"}}])"));
    model().openProject().reload(project.root());
    model().select(LayerRef("title", true));
    ASSERT_NE(model().selectedLayer(), nullptr);
    EXPECT_TRUE(model().selectedLayer()->global);
    EXPECT_EQ(model().selectedLayer()->props.at("text"), JSONValue("Over all"));
    model().select("title");
    ASSERT_NE(model().selectedLayer(), nullptr);
    EXPECT_FALSE(model().selectedLayer()->global) << "an id alone names the scene's own layer first";
    EXPECT_EQ(model().selection().layerRef(), LayerRef("title", false)) << "and is pinned to it";
}

TEST_F(ModelLayerEdits, lockingTheSelectedLayerEndsItsSelectionAndTextEdit)
{
    model().select("title");
    model().windowState().beginTextEdit("title");
    // First a layer that is not selected: locking it must leave the selection on "title". Without
    // this step the test would also pass if every lock cleared the selection.
    model().layerEdits().toggleLocked("badge");
    EXPECT_EQ(model().selection().layerId(), "title");
    model().layerEdits().toggleLocked("title");
    EXPECT_FALSE(model().selection().layerId());
    EXPECT_FALSE(model().windowState().editingTextLayer());
    // The layer is still there and carries the lock, so the selection ended because of the lock
    // and not because the layer was lost.
    EXPECT_TRUE(model().selectedScene()->layer("title")->locked);
}

TEST_F(ModelLayerEdits, theModelSelectsANewLayerAndShowsTheDesignTab)
{
    // Starts on another tab, so that finding the design tab afterwards proves a switch and not
    // just the state the window was in.
    model().windowState().showSidebarTab(SidebarTab::chat);
    // The new id comes from the type in lower case. Scene "a" holds only "title" and "logo", so
    // "text" is free and gets no number; the duplicate below finds it taken and becomes "text-2".
    model().layerEdits().addLayer("Text", {});
    EXPECT_EQ(model().selection().layerRef(), LayerRef("text", false));
    EXPECT_EQ(model().windowState().sidebarTab(), SidebarTab::design);

    model().windowState().beginTextEdit("text");
    model().layerEdits().duplicateSelectedLayer();
    EXPECT_EQ(model().selection().layerId(), "text-2");
    EXPECT_FALSE(model().windowState().editingTextLayer()) << "another layer ends the text edit";

    // Duplicating ended the previous text edit, so a new one is begun here; otherwise the last
    // check could not show that deleting ends it.
    model().windowState().beginTextEdit("text-2");
    model().layerEdits().deleteSelectedLayer();
    EXPECT_FALSE(model().selection().layerId());
    EXPECT_FALSE(model().windowState().editingTextLayer());
}

TEST_F(ModelLayerEdits, addableTypesAreTheBuiltInsThenTheAnnouncedOnesByName)
{
    // "Text" is announced although it is built in, and must not be listed twice. The two that
    // remain arrive as Zoom, Chart and come out sorted as Chart, Zoom.
    model().openProject().noteLayerTypes({{"Zoom", {}}, {"Text", {}}, {"Chart", {}}});
    EXPECT_EQ(model().openProject().addableLayerTypes(),
              (OpenProject::AddableLayerTypes{{"Text", "Image", "Shape"}, {"Chart", "Zoom"}}));
}

/// How often an edit reads the project folder: the edit shows its writes at
/// once without a load, and their echo from the file loop finds the program's
/// own bytes (or a document it deleted gone) and loads nothing either, for every
/// kind of edit; a change made by others (an undo restoring the file, an
/// outside editor) loads the project once. Either way each state shown that
/// differs is announced once, in one change: one per edit, but for a card's
/// title, which writes the storyboard and then, as an edit of its own, the
/// scene's name, and none for an edit that leaves the documents as they were.
TEST_F(ModelLayerEdits, anEditOfTheAppLoadsNoDocumentAndAChangeOfOthersLoadsOnce)
{
    project.write("storyboard.json", R"({"status":"generated","targetSeconds":6,"cards":[)"
                                     R"({"id":"a","title":"Opening"},{"id":"b","title":"Close"}]})");
    model().openProject().reload(project.root());
    // Plays the part of the file loop: reports the paths as changed on disk, then advances the
    // clock far enough for the model to react to them.
    const auto echo = [this](std::vector<std::string> paths) {
        rig.watchers.deliver(std::move(paths));
        rig.advance(1s);
    };
    const ParamSpec colour = ParamSpec::make("color", ParamSpec::Kind::color, "Color", JSONValue("#000000"));
    // What the undo puts back. It has no "logo", which an earlier case has moved to the timeline
    // by then, and its text differs from "Hi", so the last checks can tell that this file was
    // really loaded.
    const std::string restored = R"({"id":"a","duration":{"ms":4000},"layers":[)"
                                 R"({"type":"Text","id":"title","props":{"text":"Restored"}}]})";
    // The history of the rig calls this when it moves, and the write goes straight to the folder.
    // The model therefore has no bytes of its own to match it with and must load, as after a
    // change made by others.
    rig.histories.back()->onMove = [&] { project.write("scenes/a/scene.json", restored); };
    // Takes the place of the converter and the beat analysis. It writes the files itself and
    // returns exactly the same text for both documents, which lets the model show them without a
    // load and recognise their echo. The timeline is read from the folder and only its tempo
    // replaced, since a fixed text would undo what the earlier cases did to scenes and layers.
    rig.musicImporter = [this](std::filesystem::path, std::filesystem::path root) -> QCoro::Task<DocumentChanges> {
        test::writeFile(root / "assets/audio/song.m4a", "AAC");
        const std::string analysis = R"({"file":"assets/audio/song.m4a","bpm":90,"beats":[0],"downbeats":[0]})";
        test::writeFile(root / "audio.json", analysis);
        JSONValue registered = JSONValue::decode(test::readFile(root / "timeline.json"));
        registered.set("tempo", JSONValue::object({{"bpm", 90}, {"offsetMs", 0}}));
        test::writeFile(root / "timeline.json", registered.encoded());
        co_return DocumentChanges{{DocumentChange::written("audio.json", analysis),
                                   DocumentChange::written("timeline.json", registered.encoded())},
                                  {}};
    };
    int changes = 0;
    QObject::connect(&model().openProject(), &OpenProject::changed, [&](const ProjectChange&) { ++changes; });
    // `paths` is what the file loop reports after the edit, `loads` the number of project loads
    // that report may cause, and `shown` the announcements expected in total, before and after it.
    struct Case {
        const char* edit;
        std::function<void()> run;
        std::vector<std::string> paths;
        int loads;
        int shown = 1;
    };
    // The cases share one model and run in this order, each building on those before: the added
    // scene becomes "scene-3", the copy of "b" becomes "scene-4", and a later case deletes that
    // copy by name. Moving, dropping or inserting a case can change these ids and the final checks
    // below the loop.
    const Case cases[] = {
        {"a parameter", [&] { model().layerEdits().setParam(colour, "title", JSONValue("#ff0000")); },
         {"scenes/a/scene.json"}, 0},
        {"a drag step", [&] { model().layerEdits().move("title", QPointF(120, 80)); }, {"scenes/a/scene.json"}, 0},
        {"a whole-video layer", [&] { model().layerEdits().rename(LayerRef("badge", true), "Badge"); },
         {"timeline.json"}, 0},
        {"a layer shown in all scenes", [&] { model().layerEdits().toggleWholeVideo(LayerRef("logo", false)); },
         {"scenes/a/scene.json", "timeline.json"}, 0},
        {"a scene added", [&] { model().sceneEdits().addScene(); }, {"timeline.json", "scenes/scene-3/scene.json"},
         0},
        {"a scene duplicated", [&] { model().sceneEdits().duplicateScene("b"); },
         {"timeline.json", "scenes/scene-4/scene.json"}, 0},
        {"scenes reordered", [&] { model().sceneEdits().moveScene("b", 0); }, {"timeline.json"}, 0},
        {"a transition", [&] { model().sceneEdits().setTransition("a", "fade", 1); }, {"timeline.json"}, 0},
        {"a scene deleted",
         [&] {
             model().sceneEdits().deleteScene("scene-4");
             rig.advance(1s);
             // The later cases and the last checks look at the layers of scene "a", so it is
             // selected again whatever the deletion left selected.
             model().setSelectedSceneID("a");
         },
         {"timeline.json", "scenes/scene-4/scene.json"}, 0},
        {"the music removed (there was none)", [&] { model().music().removeMusic(); }, {"timeline.json", "audio.json"},
         0, 0},
        {"music added",
         [&] {
             // The import is a coroutine, so the clock is advanced inside the case: its result
             // must be shown before the loop makes its first count.
             model().music().importMusic(project.root() / "song.wav");
             rig.advance(1s);
         },
         {"timeline.json", "audio.json", "assets/audio/song.m4a"}, 0},
        {"a storyboard card", [&] { model().storyboardRequests().editCard("b", "visual", "Waves"); },
         {"storyboard.json"}, 0},
        {"a card's title", [&] { model().storyboardRequests().editCard("b", "title", "Farewell"); },
         {"storyboard.json", "scenes/b/scene.json"}, 0, 2},
        {"an undo restoring the file",
         [&] {
             ASSERT_TRUE(model().editHistory().undo());
             rig.advance(1s);
         },
         {"scenes/a/scene.json"}, 1},
        {"a storyboard from the scenes",
         [&] {
             // Has to be checked here, because the next call replaces the storyboard and its cards
             // with it.
             ASSERT_EQ(model().openProject().storyboard()->card("b")->visual, "Waves") << "the card's edit was shown";
             model().storyboardRequests().createStoryboardFromScenes();
         },
         {"storyboard.json"}, 0},
    };
    for (const Case& c : cases) {
        const int before = model().openProject().loads();
        const int changesBefore = changes;
        c.run();
        EXPECT_EQ(model().openProject().loads() - before, 0) << c.edit << ": shown at once";
        // A change that needs a load cannot be announced before the file loop reports it. For the
        // undo that gives 1 - 1 = 0 here and 1 after the echo; for a card's title it is 2 - 0 = 2
        // here and still 2 afterwards.
        EXPECT_EQ(changes - changesBefore, c.shown - c.loads) << c.edit << ": announced at once";
        echo(c.paths);
        EXPECT_EQ(model().openProject().loads() - before, c.loads) << c.edit << ": after the file loop";
        EXPECT_EQ(changes - changesBefore, c.shown) << c.edit << ": announced once";
        EXPECT_EQ(model().editHistory().error(), std::nullopt) << c.edit;
    }
    // From "a", "b" the cases added "scene-3" and "scene-4", moved "b" to the front and deleted
    // "scene-4".
    EXPECT_EQ(model().openProject().project()->timeline.scenes, (std::vector<std::string>{"b", "a", "scene-3"}));
    EXPECT_EQ(model().openProject().storyboard()->cards.size(), 0U) << "the storyboard made from the scenes";
    EXPECT_EQ(model().openProject().sceneName("b"), "Farewell");
    EXPECT_EQ(model().selectedScene()->layer("title")->props.at("text"), JSONValue("Restored"))
        << "the restored file is shown";
    EXPECT_EQ(model().openProject().project()->timeline.layers->front().name, "Badge");
    EXPECT_EQ(model().openProject().project()->timeline.layers->back().id, "logo") << "shown in all scenes";
    // Compares the project built up by edits in memory with a fresh load of the folder, so an edit
    // that shows one thing and writes another fails here even if its counts were right.
    EXPECT_EQ(model().openProject().project(), Project::load(project.root())) << "what is shown is what the folder holds";
}

/// A layer edit announces one change that names the document, the layer and
/// the members it wrote, so that a view of anything else can skip it.
TEST_F(ModelLayerEdits, aLayerEditAnnouncesOneChangeNamingItsLayerAndMembers)
{
    using Layers = std::vector<ProjectChange::Layer>;
    std::vector<ProjectChange> changes;
    QObject::connect(&model().openProject(), &OpenProject::changed,
                     [&](const ProjectChange& change) { changes.push_back(change); });
    const ParamSpec text = ParamSpec::make("text", ParamSpec::Kind::string, "Text", JSONValue(""));
    struct Case {
        const char* edit;
        std::function<void()> run;
        ProjectChange expected;
    };
    // A layer of a scene is reported with its scene id, a whole-video layer with the timeline flag
    // and no scene. A parameter is reported as "props" as a whole, not by its own name. The drag
    // step goes to (130, 90) after x was set to 120, so both coordinates differ and both are
    // named.
    const Case cases[] = {
        {"across", [&] { model().layerEdits().setField(LayerField::x, "title", 120); },
         {.scenes = {"a"}, .layers = Layers{{"a", "title", {"x"}}}}},
        {"a drag step", [&] { model().layerEdits().move("title", QPointF(130, 90)); },
         {.scenes = {"a"}, .layers = Layers{{"a", "title", {"x", "y"}}}}},
        {"a parameter", [&] { model().layerEdits().setParam(text, "logo", JSONValue("Logo")); },
         {.scenes = {"a"}, .layers = Layers{{"a", "logo", {"props"}}}}},
        {"a whole-video layer", [&] { model().layerEdits().toggleHidden(LayerRef("badge", true)); },
         {.timeline = true, .layers = Layers{{std::nullopt, "badge", {"hidden"}}}}},
    };
    for (const Case& c : cases) {
        changes.clear();
        c.run();
        // Comparing with a list of one also checks the count: a second announcement fails as much
        // as a wrong one.
        EXPECT_EQ(changes, std::vector{c.expected}) << c.edit;
    }
}

TEST_F(ModelLayerEdits, theEditIsShownAtOnceAndAnUnchangedLoadPublishesNothing)
{
    model().layerEdits().move("title", QPointF(120, 80));
    EXPECT_EQ(model().selectedScene()->layer("title")->x, 120) << "no reload needed";
    int projectChanges = 0;
    // Connected after the first move, so that edit is not counted. The flag is added as 0 or 1,
    // which leaves out announcements that do not concern the project.
    QObject::connect(&model().openProject(), &OpenProject::changed,
                     [&](const ProjectChange& change) { projectChanges += change.project(); });
    model().openProject().reload(project.root());
    EXPECT_EQ(projectChanges, 0) << "the files hold what is shown";
    // One pixel further is a real difference, which shows that the counter is connected and that
    // the 0 above was not an idle signal.
    model().layerEdits().move("title", QPointF(121, 80));
    EXPECT_EQ(projectChanges, 1);
}

} // namespace zoetra::appModelLayerEditsTest
