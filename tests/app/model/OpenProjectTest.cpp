/*
 * Exercises the ways OpenProject takes in a project: reload reads a folder, apply shows text the
 * program wrote itself, and show takes documents already in memory. The fixture holds a small
 * project on disk and records the changed and reloaded signals, so tests can check both the
 * resulting state and what was announced. Reading a recorder empties it, so a check covers what
 * happened since the one before. Most state is compared through the resolved timing, where a
 * scene's length shows up as the start of the next scene.
 */
#include "app/model/OpenProject.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/SignalLog.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zoetra {
namespace {

using TimingSignals = std::set<std::string>;

/// A project of two scenes ("intro" 3 s, "outro" 5 s) on disk, and the timing
/// concern alone.
struct OpenProjectTest : ::testing::Test {
    OpenProjectTest()
    {
        // Connected in the constructor's body, when the list it fills already exists, so even a
        // test's first reload is recorded.
        QObject::connect(&openProject, &OpenProject::changed,
                         [this](const ProjectChange& change) { changes.push_back(change); });
    }
    /// Each change announced since the last call.
    std::vector<ProjectChange> announced() { return std::exchange(changes, {}); }
    /// Whether the music analysis changed, as each `reloaded` since the last call told.
    std::vector<bool> musicChanges()
    {
        // This local hides the member of the same name; the recorded project changes are not
        // touched here.
        std::vector<bool> changes;
        for (const QList<QVariant>& arguments : reloads)
            changes.push_back(arguments.at(0).toBool());
        // Emptied by hand, because reading a spy's entries leaves them in place and the next call
        // would report them again.
        reloads.clear();
        return changes;
    }

    // The first scene carries the name "Opening" and the second none, which the scene name test
    // relies on.
    test::ProjectFixture project{{{"intro", 3000, "[]", "Opening"}, {"outro", 5000}}};
    OpenProject openProject;
    std::vector<ProjectChange> changes;
    // Must stay below openProject, since the spy connects to it while being initialised.
    QSignalSpy reloads{&openProject, &OpenProject::reloaded};
};

TEST_F(OpenProjectTest, aLoadPublishesTheDocumentsAndTheirResolvedTiming)
{
    project.write("storyboard.json", R"({"status":"draft","targetSeconds":8,"cards":[]})");
    project.write("brief.json", R"({"name":"Launch","prompt":"A launch video","seconds":20,"width":1920,
        "height":1080,"fps":30,"style":"bold","styleNotes":"","bpm":120,"brand":{"colors":["#ff0000"]}})");
    openProject.reload(project.root());

    ASSERT_TRUE(openProject.project());
    EXPECT_EQ(openProject.root(), project.root());
    EXPECT_EQ(openProject.resolvedSceneIds(), (std::vector<std::string>{"intro", "outro"}));
    // The 3000 ms of "intro" come first, so "outro" starts at 3.0, and its 5000 ms bring the video
    // to 8.0.
    EXPECT_EQ(openProject.scenes().back().start, 3.0);
    EXPECT_EQ(openProject.video()->duration, 8.0);
    EXPECT_EQ(openProject.storyboard()->targetSeconds, 8.0);
    EXPECT_EQ(openProject.brief()->name, "Launch");
    EXPECT_TRUE(openProject.timingIssues().empty());
    // Comparing whole values also proves that the flags not named here, such as loadError, stayed
    // unset.
    EXPECT_EQ(announced(), (std::vector{ProjectChange{.opened = true, .timeline = true,
                                                      .storyboard = true, .brief = true}}))
        << "one change, once every getter shows the project";

    // A project without music does not count as a changed analysis, even on the first load.
    EXPECT_EQ(musicChanges(), std::vector{false});

    // The same folder again publishes nothing but the load: the project equals the one shown.
    openProject.reload(project.root());
    EXPECT_EQ(announced(), std::vector<ProjectChange>{});
    // The reloaded signal still comes once for each load, although changed stays silent for an
    // equal project.
    EXPECT_EQ(musicChanges(), std::vector{false});

    // Documents that do not decode read as none; the project still loads.
    project.write("storyboard.json", R"({"status":"draft"})");
    project.write("brief.json", R"({"name":"Launch"})");
    openProject.reload(project.root());
    // Both texts are valid JSON but lack fields the first versions had, and those first versions
    // must not stay on show.
    EXPECT_FALSE(openProject.storyboard());
    EXPECT_FALSE(openProject.brief());
}

/// The program's own write of one document is shown from the text written,
/// without reading the folder; what it cannot apply is loaded instead.
TEST_F(OpenProjectTest, anOwnWriteIsShownWithoutALoadAndRecognisedInTheFolder)
{
    openProject.reload(project.root());
    // One second longer than on disk, so an applied change is visible as "outro" moving from 3.0
    // to 4.0.
    const std::string longer = R"({"id":"intro","duration":{"ms":4000},"layers":[]})";
    const std::string path = "scenes/intro/scene.json";
    struct Case {
        const char* what;
        std::vector<DocumentChange> changes;
        double outroStart;
        // 0 when the text was applied in place, 1 when apply had to fall back to reading the
        // folder.
        int loads;
    };
    // The empty first field marks a document of the whole project; a scene's document carries the
    // scene's id there.
    const auto timeline = [](const std::string& scenes) {
        return DocumentChange{std::nullopt, "timeline.json",
                              R"({"version":1,"name":"Fixture","fps":30,"width":1920,"height":1080,"scenes":)" +
                                  scenes + R"(,"audio":[]})"};
    };
    const DocumentChange added{"new", "scenes/new/scene.json", R"({"id":"new","duration":{"ms":2000},"layers":[]})"};
    // None of these texts is written to disk, so a row that falls back to a load shows the
    // folder's old timing with "outro" at 3.0. In the rows applied in place, "new" with 2 s and
    // "intro" with 3 s put "outro" at 5.0, and a timeline of "outro" alone puts it at 0.0.
    const Case cases[] = {
        {"a scene's document", {{"intro", path, longer}}, 4.0, 0},
        {"a scene the timeline does not list", {{"gone", "scenes/gone/scene.json", longer}}, 3.0, 1},
        {"a document that does not decode", {{"intro", path, "{"}}, 3.0, 1},
        {"a timeline listing a scene neither loaded nor written", {timeline(R"(["intro","new","outro"])")}, 3.0, 1},
        {"a timeline without a scene", {timeline(R"(["outro"])")}, 0.0, 0},
        {"a timeline listing a new scene, with its document", {timeline(R"(["new","intro","outro"])"), added}, 5.0,
         0},
        {"music written", {{std::nullopt, "audio.json", R"({"beats":[0.5,1],"downbeats":[0.5]})"}}, 3.0, 0},
        {"a document the timing does not show", {{std::nullopt, "notes.json", "{}"}}, 3.0, 1},
    };
    for (const Case& c : cases) {
        // Goes back to the folder's state, because the case before may have left applied text that
        // was never on disk.
        openProject.reload(project.root());
        // Taken after that reload, so the difference counts the loads made by apply alone.
        const int before = openProject.loads();
        openProject.apply(c.changes);
        EXPECT_EQ(openProject.loads() - before, c.loads) << c.what;
        EXPECT_EQ(openProject.scenes().back().start, c.outroStart) << c.what << ": the folder is what a load shows";
    }

    openProject.reload(project.root());
    project.write(path, longer);
    // The file and the applied text are now the same, which is what lets the folder's copy be
    // recognised as the program's own.
    openProject.apply({"intro", path, longer});
    EXPECT_TRUE(openProject.holdsOwnWrite(path));
    EXPECT_FALSE(openProject.holdsOwnWrite("scenes/outro/scene.json")) << "not written by the program";
    // The path is still one the program wrote, but the text differs: recognition goes by content,
    // not by path.
    project.write(path, R"({"id":"intro","duration":{"ms":1000},"layers":[]})");
    EXPECT_FALSE(openProject.holdsOwnWrite(path)) << "written over by someone else";
}

TEST_F(OpenProjectTest, aLoadThatFailsChangesNothingAndTheNextGoodOneClearsItsFailure)
{
    openProject.reload(project.root());
    openProject.reportLoadFailure("timeline.json is not valid JSON");
    EXPECT_EQ(announced().back(), ProjectChange{.loadError = true});
    // A valid timeline of one 1 s scene next to a broken scene document: a load that published the
    // timeline before reading the scenes would show one scene here.
    project.writeScenes({{"intro", 1000}});
    project.write("scenes/intro/scene.json", "{ broken");
    test::SignalLog log(openProject);

    // The failure leaves by exception only. The message reported earlier stays as it was, so
    // showing a new one is up to the caller through reportLoadFailure.
    EXPECT_THROW(openProject.reload(project.root()), Error);
    EXPECT_EQ(log.fired(), TimingSignals{});
    EXPECT_EQ(openProject.loadError(), "timeline.json is not valid JSON");
    EXPECT_EQ(openProject.resolvedSceneIds(), (std::vector<std::string>{"intro", "outro"}));
    EXPECT_EQ(openProject.video()->duration, 8.0);

    // Writes the scene again, which replaces the broken text, so the same reload now succeeds.
    project.writeScenes({{"intro", 1000}});
    openProject.reload(project.root());
    EXPECT_FALSE(openProject.loadError());
    // The flag tells that the message changed, not that there is one, so it is also set when the
    // message is cleared.
    EXPECT_TRUE(announced().back().loadError) << "the failure went";
    EXPECT_EQ(openProject.video()->duration, 1.0);
}

TEST_F(OpenProjectTest, eachReloadTellsWhetherTheMusicAnalysisChanged)
{
    struct Step {
        const char* name;
        std::function<void(test::ProjectFixture&)> change;
        bool musicChanged;
    };
    // The steps build on each other in one folder, so their order matters: "the same analysis"
    // compares with the import before it, and the longer scene leaves the music of the tempo step
    // in place.
    const Step steps[] = {
        {"no music at first", [](test::ProjectFixture&) {}, false},
        {"music imported", [](test::ProjectFixture& p) { p.writeMusic("song.m4a"); }, true},
        {"the same analysis", [](test::ProjectFixture&) {}, false},
        {"another tempo", [](test::ProjectFixture& p) { p.writeMusic("song.m4a", 96); }, true},
        {"a scene longer, the music as it was", [](test::ProjectFixture& p) { p.writeScenes({{"intro", 4000}}); }, false},
        {"music removed", [](test::ProjectFixture& p) { p.remove("audio.json"); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(project);
        openProject.reload(project.root());
        EXPECT_EQ(musicChanges(), std::vector<bool>{step.musicChanged});
    }
}

TEST_F(OpenProjectTest, shownDocumentsNeedNoFolder)
{
    openProject.reload(project.root());
    // Starts from a copy of the loaded project with no storyboard or brief, which are then filled
    // in by hand.
    OpenProject::Documents documents{*openProject.project(), std::nullopt, std::nullopt};
    documents.brief = Brief{"V", "p", 12, 10, 20, 30, "s", "", 90, {}};
    documents.storyboard = Storyboard{Storyboard::Status::generating, 12, {}};
    // The scene goes from both lists, the loaded scenes and the timeline's ids; otherwise the
    // timeline would name a scene that has no document.
    documents.project.scenes.pop_back();
    documents.project.timeline.scenes.pop_back();
    openProject.show(std::move(documents));
    EXPECT_EQ(openProject.brief()->bpm, 90);
    EXPECT_EQ(openProject.storyboard()->status, Storyboard::Status::generating);
    EXPECT_EQ(openProject.resolvedSceneIds(), std::vector<std::string>{"intro"});
    // Only the 3 s of "intro" are left, although the folder still holds both scenes.
    EXPECT_EQ(openProject.video()->duration, 3.0);
}

TEST_F(OpenProjectTest, namesTransitionsAndTheBarComeFromTheDocuments)
{
    // Asked before any load: the getters need no project and fall back to the id itself and to
    // four beats.
    EXPECT_EQ(openProject.sceneName("intro"), "intro") << "no project yet";
    EXPECT_EQ(openProject.beatsPerBar(), 4);
    EXPECT_FALSE(openProject.root());

    struct Case {
        const char* tempo;
        long long beatsPerBar;
    };
    // Each text is spliced in behind the transitions, hence the leading comma. A bar is 4 beats
    // without a tempo or without a count, 3 when the document says so, and 0 is raised to 1.
    const Case cases[] = {
        {"", 4},
        {R"(,"tempo":{"bpm":120,"offsetMs":0})", 4},
        {R"(,"tempo":{"bpm":120,"offsetMs":0,"beatsPerBar":3})", 3},
        {R"(,"tempo":{"bpm":120,"offsetMs":0,"beatsPerBar":0})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempo);
        project.write("timeline.json",
                      std::string(R"({"version":1,"name":"Fixture","fps":30,"width":1280,"height":720,)") +
                          R"("scenes":["intro","outro"],"audio":[],)" +
                          R"("transitions":{"intro":{"type":"crossfade","dur":{"beats":2}}})" + c.tempo + "}");
        openProject.reload(project.root());
        EXPECT_EQ(openProject.beatsPerBar(), c.beatsPerBar);
    }
    // Read after the last case's reload; the cases differ only in tempo, so names and transitions
    // are the same after each of them.
    EXPECT_EQ(openProject.sceneName("intro"), "Opening");
    EXPECT_EQ(openProject.sceneName("outro"), "outro") << "a scene without a name";
    EXPECT_EQ(openProject.sceneName("gone"), "gone");
    ASSERT_TRUE(openProject.transition("intro"));
    EXPECT_EQ(openProject.transition("intro")->type, "crossfade");
    EXPECT_EQ(openProject.transition("outro"), std::nullopt);
}

TEST_F(OpenProjectTest, theAnnouncedLayerTypesFollowTheBuiltInOnes)
{
    // "Text" is also a built-in type and must not appear twice; the others end up in the second
    // list in alphabetical order.
    const std::map<std::string, LayerTypeInfo> types{{"Zoom", {}}, {"Text", {}}, {"Chart", {true, {}}}};
    openProject.noteLayerTypes(types);
    EXPECT_EQ(openProject.addableLayerTypes(),
              (OpenProject::AddableLayerTypes{{"Text", "Image", "Shape"}, {"Chart", "Zoom"}}));
    EXPECT_EQ(announced(), std::vector{ProjectChange{.layerTypes = true}});

    // An equal map changes nothing, so nobody is told to rebuild a list that would look the same.
    openProject.noteLayerTypes(types);
    EXPECT_EQ(announced(), std::vector<ProjectChange>{}) << "the same types again";
}

} // namespace
} // namespace zoetra
