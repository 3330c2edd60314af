/*
 * Covers the way from a changed file to reloaded documents, rebuilt scenes and new thumbnails.
 * ModelBuilds drives builds directly and uses gates to decide when one finishes; FileLoop adds
 * batches of changed paths, handed over as a watcher would. A batch waits for a quiet moment, is
 * sorted by what its paths concern and is then applied, and takeIn() cuts that wait short. The
 * fakes list builds and captures in order, so tests clear those lists before the step they
 * measure. A table at the end fixes the path rules that the sorting rests on.
 */
#include "app/model/Builds.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/FolderChanges.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/ProjectArtDirection.hpp"
#include "app/model/ProjectPaths.hpp"
#include "kit/web/player/PreviewEvent.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/RunningTurns.hpp"
#include "tests/testing/SignalLog.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Ids = std::vector<std::string>;

/// A model with a three-scene project open, every first build done.
struct ModelBuilds : ::testing::Test {
    // No gate holds the opening builds, so they are finished when open() returns and each scene is
    // at version 1. Clearing the list leaves later tests with just the builds they cause; the
    // thumbnails of the opening are still to come.
    ModelBuilds()
    {
        model().open(project.root(), true);
        rig.builds->builds.clear();
    }
    AppModel& model() { return rig.model(); }
    // The scenes captured so far, in the order of the requests, duplicates included.
    Ids captured() const
    {
        Ids ids;
        for (const auto& request : rig.toolHost->thumbnails)
            ids.push_back(request.sceneId);
        return ids;
    }
    // Sets what builds of the scene report from now on. An empty list means success, so the same
    // call also takes a failure back. Despite the name the setting stays until it is replaced.
    void failNextBuild(const std::string& sceneId, std::vector<std::string> errors)
    {
        rig.builds->errors[sceneId] = std::move(errors);
    }

    test::ProjectFixture project{{{"a", 2000}, {"b", 2000}, {"c", 2000}}};
    test::ModelRig rig;
};

TEST_F(ModelBuilds, openingBuildsEverySceneAndCapturesThumbnailsAfterTheWait)
{
    EXPECT_EQ(model().builds().versions(), (std::map<std::string, int>{{"a", 1}, {"b", 1}, {"c", 1}}));
    // Captures wait 700ms after the build: nothing at 699ms, all three scenes one millisecond
    // later.
    rig.advance(699ms);
    EXPECT_TRUE(captured().empty());
    rig.advance(1ms);
    EXPECT_EQ(captured(), (Ids{"a", "b", "c"}));
    EXPECT_EQ(rig.toolHost->thumbnails[0].at, 0.55);
    EXPECT_EQ(rig.toolHost->thumbnails[0].width, 320);
    EXPECT_EQ(model().builds().thumbnails().size(), 3u);
}

TEST_F(ModelBuilds, aFailedBuildKeepsItsLinesBumpsTheVersionAndTakesNoThumbnail)
{
    // Lets the captures of the opening happen and forgets them, so that a capture seen below could
    // only come from the failed build.
    rig.advance(1s);
    rig.toolHost->thumbnails.clear();
    // Both scenes get a runtime error, but only "a" is built again. Its error goes with the new
    // build, while the one of "b" has to survive.
    model().navigation().handlePreview({PreviewEvent::RuntimeError{"a", "TypeError"}});
    model().navigation().handlePreview({PreviewEvent::RuntimeError{"b", "kept"}});
    failNextBuild("a", {"scenes/a/Title.tsx:3: error one", "scenes/a/Title.tsx:9: error two"});
    test::runTask(model().build("a"));
    EXPECT_EQ(model().builds().buildErrors().at("a"), "scenes/a/Title.tsx:3: error one\nscenes/a/Title.tsx:9: error two");
    // The version rises on failure too: 1 from the opening, 2 from the failed build and 3 from the
    // good one further down.
    EXPECT_EQ(model().builds().versions().at("a"), 2);
    EXPECT_EQ(model().builds().runtimeErrors(), (std::map<std::string, std::string>{{"b", "kept"}}));
    rig.advance(1s);
    EXPECT_TRUE(captured().empty());

    failNextBuild("a", {});
    test::runTask(model().build("a"));
    EXPECT_FALSE(model().builds().buildErrors().contains("a"));
    EXPECT_EQ(model().builds().versions().at("a"), 3);
    rig.advance(700ms);
    EXPECT_EQ(captured(), Ids{"a"});
}

TEST_F(ModelBuilds, ofTwoOverlappingBuildsTheLaterFinisherWins)
{
    Completion<Done> first, second;
    // Gates are handed out in order: the first build of "a" waits on `first` and the second on
    // `second`. The test can then end them in reverse.
    rig.builds->gates["a"] = {first, second};
    auto started = model().build("a");
    auto restarted = model().build("a");
    // The outcome is set after both builds have started, because it is read when a gate opens. The
    // second build thus ends well and the first, ending later, fails.
    failNextBuild("a", {});
    second.resolve({});
    rig.advance(0ms);
    EXPECT_FALSE(model().builds().buildErrors().contains("a"));
    failNextBuild("a", {"older sources"});
    first.resolve({});
    rig.advance(0ms);
    // The result kept is that of the build which finished last, even though it started first. Both
    // finishes count, so the version goes from 1 to 3.
    EXPECT_EQ(model().builds().buildErrors().at("a"), "older sources");
    EXPECT_EQ(model().builds().versions().at("a"), 3);
}

TEST_F(ModelBuilds, aBuildOfAProjectLeftBehindChangesNothingInTheNextOne)
{
    Completion<Done> gate;
    rig.builds->gates["a"] = {gate};
    auto leftBehind = model().build("a");
    // The next project also has a scene "a". With different ids, a late result filed under the
    // wrong project could go unnoticed.
    test::ProjectFixture other{{{"a", 1000}}};
    model().open(other.root(), true);
    EXPECT_EQ(model().builds().versions(), (std::map<std::string, int>{{"a", 1}}));
    failNextBuild("a", {"from the first project"});
    // The old build ends with errors while the new project is open. Neither the version nor the
    // error list of the new "a" may move.
    gate.resolve({});
    rig.advance(1s);
    EXPECT_EQ(model().builds().versions(), (std::map<std::string, int>{{"a", 1}}));
    EXPECT_FALSE(model().builds().buildErrors().contains("a"));
}

/// A model with a two-scene project open and built, thumbnails captured;
/// the test hands it batches of changed paths as the watcher would.
struct FileLoop : ModelBuilds {
    // The base has already opened the project. One second lets its 700ms captures happen, and both
    // lists are then emptied so that they show the effects of delivered paths alone.
    FileLoop()
    {
        rig.advance(1s);
        rig.toolHost->thumbnails.clear();
        rig.builds->builds.clear();
    }
    void deliver(Ids paths) { rig.watchers.deliver(std::move(paths)); }

    test::SignalLog log{&model(), &model().openProject()};
};

TEST_F(FileLoop, threeWritesInATenthOfASecondMakeOneApplyAndOneRebuild)
{
    deliver({"scenes/a/Title.tsx"});
    rig.advance(40ms);
    deliver({"scenes/a/Title.tsx"});
    rig.advance(40ms);
    deliver({"scenes/a/Title.tsx"});
    // The reports came at 0, 40 and 80ms. After this step the clock is at 199ms, 119ms after the
    // last one, and nothing is built; at 200ms the 120ms of quiet are complete and one build
    // covers all three.
    rig.advance(119ms);
    EXPECT_TRUE(rig.builds->builds.empty());
    rig.advance(1ms);
    EXPECT_EQ(rig.builds->builds, Ids{"a"});
    EXPECT_FALSE(log.fired().contains("reloaded"));
}

TEST_F(FileLoop, whatEachChangeReloadsCapturesAndRebuilds)
{
    // `thumbnails` and `builds` are the expected scene ids in order. `reloads` tells whether the
    // project's documents are read again.
    struct Case {
        const char* name;
        Ids paths;
        bool reloads;
        Ids thumbnails;
        Ids builds;
    };
    // Documents lead to a reload and new captures without a build, sources to a build and new
    // captures without a reload. Something shared, such as a component or the timeline, touches
    // all scenes. A source lying directly in scenes/ belongs to no scene and causes nothing. In
    // the last case "c" is reported before "a", yet the work is done as a, then c.
    const Case cases[] = {
        {"a shared component", {"components/Logo.tsx"}, false, {"a", "b", "c"}, {"a", "b", "c"}},
        {"a scene document", {"scenes/b/scene.json"}, true, {"b"}, {}},
        {"the timeline", {"timeline.json"}, true, {"a", "b", "c"}, {}},
        {"the music analysis", {"audio.json"}, true, {"a", "b", "c"}, {}},
        {"notes and an upper-case extension", {"scenes/a/notes.md", "scenes/a/Title.TSX"}, false, {}, {}},
        {"a source beside the scenes", {"scenes/Shared.tsx"}, false, {}, {}},
        {"two scenes' sources", {"scenes/c/x.css", "scenes/a/y.png"}, false, {"a", "c"}, {"a", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.builds->builds.clear();
        rig.toolHost->thumbnails.clear();
        log.clear();
        deliver(c.paths);
        // One second covers the 120ms of quiet and the 700ms before the captures, so the whole
        // effect of a case is in before the lists are read.
        rig.advance(1s);
        EXPECT_EQ(log.fired().contains("reloaded"), c.reloads);
        EXPECT_EQ(captured(), c.thumbnails);
        EXPECT_EQ(rig.builds->builds, c.builds);
    }
}

TEST_F(FileLoop, aSceneAddedWithItsSourcesIsBuiltForBeingNewAndForItsSources)
{
    project.writeScenes({{"a", 2000}, {"b", 2000}, {"c", 2000}, {"d", 1000}});
    deliver({"timeline.json", "scenes/d/scene.json", "scenes/d/Title.tsx"});
    rig.advance(1s);
    // The reload finds an unknown scene and builds it, and the changed source asks for a build of
    // its own. Both run, which leaves the new scene at version 2.
    EXPECT_EQ(rig.builds->builds, (Ids{"d", "d"}));
    EXPECT_EQ(model().builds().versions().at("d"), 2);
}

TEST_F(FileLoop, aFailedReloadIsReportedAndTheLoopGoesOn)
{
    // The batch holds a broken document and a changed source of the same scene. The error has to
    // name the document, and the failure must not keep the source from being built.
    project.write("scenes/a/scene.json", "{ broken");
    deliver({"scenes/a/scene.json", "scenes/a/Title.tsx"});
    rig.advance(1s);
    ASSERT_TRUE(model().openProject().loadError());
    EXPECT_NE(model().openProject().loadError()->find("scenes/a/scene.json"), std::string::npos);
    EXPECT_EQ(rig.builds->builds, Ids{"a"});
}

TEST_F(FileLoop, scenesChangedDuringATurnAreNotedAsLiveEdited)
{
    deliver({"scenes/b/Title.tsx"});
    rig.advance(1s);
    // With no turn running, the same kind of change is not noted.
    EXPECT_TRUE(model().conversation().liveEditedScenes().empty());
    test::runTurnsIn(model().conversation(), {"project"});
    // The component causes builds of all scenes, but "a" is not noted: what counts is a path
    // inside a scene's own folder.
    deliver({"scenes/b/Title.tsx", "scenes/c/scene.json", "components/Logo.tsx"});
    rig.advance(1s);
    EXPECT_EQ(model().conversation().liveEditedScenes(), (std::set<std::string>{"b", "c"}));
}

TEST_F(FileLoop, aBatchDuringAnApplyIsAppliedBesideIt)
{
    // The gate keeps the apply of "a" unfinished while a second batch arrives. "b" is built and
    // reaches version 2 meanwhile, so applies do not queue behind one another.
    Completion<Done> slowBuild;
    rig.builds->gates["a"] = {slowBuild};
    deliver({"scenes/a/Title.tsx"});
    rig.advance(200ms);
    EXPECT_EQ(rig.builds->builds, Ids{"a"});
    deliver({"scenes/b/Title.tsx"});
    rig.advance(200ms);
    EXPECT_EQ(rig.builds->builds, (Ids{"a", "b"}));
    EXPECT_EQ(model().builds().versions().at("b"), 2);
    EXPECT_EQ(model().builds().versions().at("a"), 1);
    slowBuild.resolve({});
    rig.advance(0ms);
    EXPECT_EQ(model().builds().versions().at("a"), 2);
}

// Sets `done` once takeIn() has finished, which lets a test ask whether it is still waiting. The
// pointers are parameters, so they are copied into the coroutine's frame; what they point to has
// to outlive the task.
QCoro::Task<void> takeInFolderChanges(AppModel* model, bool* done)
{
    co_await model->folderChanges().takeIn();
    *done = true;
}

TEST_F(FileLoop, takingInTheFolderAppliesChangesNotYetReportedAtOnceAndWaitsForTheirBuilds)
{
    project.writeScenes({{"a", 3000}, {"b", 2000}, {"c", 2000}});
    Completion<Done> slowBuild;
    rig.builds->gates["a"] = {slowBuild};
    // The watcher knows of these changes but has not reported them, so they can enter the model
    // only because takeIn() asks for them.
    rig.watchers.changeUnreported({"scenes/a/scene.json", "scenes/a/Title.tsx"});
    bool done = false;
    QCoro::Task<void> taking = takeInFolderChanges(&model(), &done);
    // No time passes: the timing is reloaded and the rebuild started at once.
    EXPECT_EQ(model().openProject().scenes().front().duration, 3.0);
    EXPECT_EQ(rig.builds->builds, Ids{"a"});
    rig.advance(0ms);
    EXPECT_FALSE(done) << "the rebuild still runs";
    slowBuild.resolve({});
    rig.advance(0ms);
    EXPECT_TRUE(done);
    EXPECT_EQ(model().builds().versions().at("a"), 2);
    // Asking also made the watcher report, which started the usual quiet wait. When it ends there
    // is nothing left to apply, so "a" is not built a second time.
    rig.advance(1s);
    EXPECT_EQ(rig.builds->builds, Ids{"a"}) << "the quiet wait the report started applies nothing again";
}

TEST_F(FileLoop, takingInTheFolderAppliesABatchStillWaitingForQuietAndWaitsForAnApplyUnderWay)
{
    // Two kinds of unfinished work are set up: an apply of "b" stuck in its build, and a batch for
    // "c" that is 50ms into its 120ms of quiet. takeIn() has to apply the second at once and wait
    // for the first.
    Completion<Done> slowBuild;
    rig.builds->gates["b"] = {slowBuild};
    deliver({"scenes/b/Title.tsx"});
    rig.advance(200ms);
    ASSERT_EQ(rig.builds->builds, Ids{"b"});
    project.writeScenes({{"a", 2000}, {"b", 2000}, {"c", 5000}});
    deliver({"scenes/c/scene.json"});
    rig.advance(50ms);
    bool done = false;
    QCoro::Task<void> taking = takeInFolderChanges(&model(), &done);
    // The new length shows with no time passed since the call, in seconds where the fixture takes
    // milliseconds: 5000 becomes 5.0.
    EXPECT_EQ(model().openProject().scenes().back().duration, 5.0);
    rig.advance(0ms);
    EXPECT_FALSE(done) << "the earlier apply still builds b";
    slowBuild.resolve({});
    rig.advance(0ms);
    EXPECT_TRUE(done);

    log.clear();
    test::runTask(model().folderChanges().takeIn());
    EXPECT_TRUE(log.fired().empty()) << "nothing changed: nothing is applied";
}

TEST_F(FileLoop, theArtDirectionIsReloadedWhenItsFileChanges)
{
    ArtDirection direction;
    direction.mood = "bright";
    project.write("art-direction.json", direction.encoded());
    deliver({"art-direction.json"});
    rig.advance(1s);
    ASSERT_TRUE(model().artDirection().current());
    EXPECT_EQ(model().artDirection().current()->mood, "bright");
    EXPECT_TRUE(log.fired().contains("reloaded"));
}

TEST_F(FileLoop, anEditIsTakenInWithinABoundedTimeWhileAnotherFileChangesEvery10ms)
{
    struct Case {
        // `takenInBy` is counted from the edit of "a" and is the moment by which its build must
        // have started.
        const char* name;
        std::string churning;
        std::chrono::milliseconds takenInBy;
    };
    // Files the project doesn't read must not lengthen the 120ms of quiet, so 130ms is enough with
    // steps of 10ms. A source of another scene is real input and does restart the wait, which
    // therefore needs an upper bound: the edit has to be in by 510ms although the quiet never
    // comes.
    const Case cases[] = {
        {"a log the project does not read", "logs/server.log", 130ms},
        {"a log inside another scene", "scenes/b/debug.log", 130ms},
        {"another scene's source", "scenes/b/Title.tsx", 510ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.builds->builds.clear();
        deliver({"scenes/a/Title.tsx"});
        // Reports and steps of 10ms alternate for two seconds. For a limit of 130ms the check
        // happens in the round where `waited` is 120ms, after that round's advance.
        for (auto waited = 0ms; waited < 2s; waited += 10ms) {
            deliver({c.churning});
            rig.advance(10ms);
            if (waited + 10ms == c.takenInBy) {
                EXPECT_EQ(std::count(rig.builds->builds.begin(), rig.builds->builds.end(), "a"), 1);
            }
        }
        // Later batches of the churning file must not carry "a" along again. The count covers "a"
        // alone, as "b" may be built many times in the last case.
        EXPECT_EQ(std::count(rig.builds->builds.begin(), rig.builds->builds.end(), "a"), 1) << "built once";
        // Lets the last waiting batch be applied before the next case clears the build list.
        rig.advance(1s);
    }
}

TEST(ProjectPaths, scenesAndSourcesArePickedFromProjectRelativePaths)
{
    // `scene` is the scene whose folder holds the path, `source` whether a change calls for a
    // build, and `input` whether the project reads the file at all. In this table each source is
    // also an input.
    struct Case {
        const char* path;
        std::optional<std::string> scene;
        bool source;
        bool input;
    };
    // A scene is named only when something follows its folder, so "scenes/intro" yields none, and
    // a doubled slash makes no difference. Extensions are compared with their case, ".tsx" alone
    // is a name without an extension, and "render.json.log" counts as a log. A path can name a
    // scene and still be no input, as those last ones do.
    const Case cases[] = {
        {"scenes/intro/scene.json", "intro", false, true},
        {"scenes/intro/Title.tsx", "intro", true, true},
        {"scenes//intro/assets/logo.svg", "intro", true, true},
        {"scenes/intro", std::nullopt, false, false},
        {"scenes/notes.md", std::nullopt, false, false},
        {"components/Logo.jsx", std::nullopt, true, true},
        {"scenes/intro/Title.TSX", "intro", false, false},
        {"scenes/intro/.tsx", "intro", false, false},
        {"assets/photo.jpeg", std::nullopt, false, false},
        {"styles/site.css", std::nullopt, true, true},
        {"art-direction.json", std::nullopt, false, true},
        {"logs/server.log", std::nullopt, false, false},
        {"scenes/intro/render.json.log", "intro", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(projectPaths::sceneNamed(c.path), c.scene);
        EXPECT_EQ(projectPaths::isSource(c.path), c.source);
        EXPECT_EQ(projectPaths::isProjectInput(c.path), c.input);
    }
}

} // namespace
} // namespace zoetra
