/*
 * Runs the file loop against faked change reports on virtual time and checks which reloads, scene
 * builds and thumbnail captures follow. A test reports paths through the fake watchers and moves
 * the timers past the quiet time. It then reads the effects from four logs: the builder's record,
 * the captures, the reload spy and the batches told of. The fixture's constructor empties the
 * record, captures and spy after the first builds, so what they hold later was caused by the test.
 * Nothing timed happens until the test advances the timers.
 */
#include "app/model/FolderChanges.hpp"
#include "tests/testing/FakeFileWatcher.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using LoopScenes = std::vector<std::string>;
using LoopPaths = std::set<std::string>;

/// The file loop alone on a three-scene project ("a", "b", "c") on disk,
/// loaded and built once: a fake watcher the test reports changes through,
/// virtual time, the real timing and builds over a recording builder and a
/// thumbnail renderer that notes each capture. The test owns the project's
/// guard, as the model does.
struct FolderChangesTest : ::testing::Test {
    // The project is loaded before the loop watches it and before the builds run, because both
    // work on the open project. Every scene is built once here, so a scene's version is already 1
    // when a test begins.
    FolderChangesTest()
    {
        QObject::connect(&loop, &FolderChanges::changesSeen, &loop,
                         [this](const LoopPaths& paths) { seen.push_back(paths); });
        openProject.reload(project.root());
        loop.watch(project.root(), projectAlive);
        for (const std::string& sceneId : openProject.resolvedSceneIds())
            test::runTask(builds.build(sceneId, projectAlive));
        // Lets thumbnail captures still waiting from the first builds run now; otherwise they
        // would land in a test's log after the clearing below.
        timers->advance(1s);
        record->builds.clear();
        captures.clear();
        reloads.clear();
    }

    void deliver(std::vector<std::string> paths) { watchers.deliver(std::move(paths)); }
    /// Each batch `changesSeen` told of since the last call.
    std::vector<LoopPaths> seenBatches() { return std::exchange(seen, {}); }
    /// The scenes whose thumbnails were captured since the last call.
    LoopScenes captured()
    {
        // Captures wait out a delay, so reading them moves the clock. Call this after checks that
        // depend on the exact time.
        timers->advance(Builds::thumbnailDelay);
        return std::exchange(captures, {});
    }

    // Members are built in declaration order: the open project must precede the builds and the
    // loop, which are given it, and the slot must precede the guard it starts.
    test::ProjectFixture project{{{"a", 2000}, {"b", 2000}, {"c", 2000}}};
    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    std::shared_ptr<test::FakeSceneBuilder::Record> record = std::make_shared<test::FakeSceneBuilder::Record>();
    test::FakeFileWatchers watchers;
    LoopScenes captures;
    TaskSlot projectWork;
    // Starting the slot again ends the work held under this guard, which is how a test leaves the
    // project.
    TaskGuard projectAlive = projectWork.start();
    OpenProject openProject;
    Builds builds{std::make_unique<test::FakeSceneBuilder>(record), timers,
                  [this](Project, std::string sceneId, double, int width) -> QCoro::Task<std::optional<QImage>> {
                      captures.push_back(sceneId);
                      co_return QImage(width, width * 9 / 16, QImage::Format_RGB32);
                  },
                  [this]() -> const std::optional<Project>& { return openProject.project(); }};
    FolderChanges loop{watchers.factory(), timers, openProject, builds};
    std::vector<LoopPaths> seen;
    QSignalSpy reloads{&openProject, &OpenProject::reloaded};
};

TEST_F(FolderChangesTest, theCanonicalFolderIsWatchedUntilAnotherOneIs)
{
    ASSERT_EQ(watchers.watches().size(), 1u);
    // The root is compared in canonical form, since a temporary folder may be reached through a
    // symbolic link.
    EXPECT_EQ(watchers.watches()[0]->root, std::filesystem::canonical(project.root()));
    EXPECT_TRUE(watchers.watches()[0]->started);

    // A change still waiting for quiet belongs to the folder left: it is dropped.
    deliver({"scenes/a/Title.tsx"});
    test::ProjectFixture other{{{"x", 1000}}};
    openProject.reload(other.root());
    loop.watch(other.root(), projectAlive);
    EXPECT_FALSE(watchers.watches()[0]->alive);
    EXPECT_TRUE(watchers.watches()[1]->started);
    // A second is enough for a waiting batch to be applied, so silence here means the batch was
    // dropped and not merely late.
    timers->advance(1s);
    EXPECT_EQ(record->builds, LoopScenes{});
    EXPECT_EQ(seenBatches(), std::vector<LoopPaths>{});
}

/// The echo of the program's own document write loads nothing, yet refreshes
/// the scene's thumbnail; a batch in which another document changed, or in
/// which the written one was written over since, loads the project once.
TEST_F(FolderChangesTest, theProgramsOwnWriteLoadsNothingAndOthersLoadOnce)
{
    const std::string own = R"({"id":"a","duration":{"ms":3000},"layers":[]})";
    project.write("scenes/a/scene.json", own);
    // The project takes the same text that is on disk, so the later report of this path matches
    // what is shown. The load count is read only afterwards, to leave this step out of it.
    openProject.apply({"a", "scenes/a/scene.json", own});
    const int shown = openProject.loads();
    deliver({"scenes/a/scene.json"});
    timers->advance(1s);
    EXPECT_EQ(openProject.loads(), shown) << "the write is shown already";
    EXPECT_EQ(captured(), LoopScenes{"a"});

    // The document of "b" is reported but not rewritten: a report of a document the program did
    // not write is enough for a load, and two paths in one batch still cause just one.
    deliver({"scenes/a/scene.json", "scenes/b/scene.json"});
    timers->advance(1s);
    EXPECT_EQ(openProject.loads(), shown + 1) << "another document changed beside it";

    // The bytes now differ from the text applied above, so the same path no longer counts as an
    // echo. The duration read below, 1.0 s and not 3.0 s, shows that the file was really loaded.
    project.write("scenes/a/scene.json", R"({"id":"a","duration":{"ms":1000},"layers":[]})");
    deliver({"scenes/a/scene.json"});
    timers->advance(1s);
    EXPECT_EQ(openProject.loads(), shown + 2) << "written over by someone else";
    EXPECT_EQ(openProject.scenes().front().duration, 1.0);
}

TEST_F(FolderChangesTest, changesWaitForAQuietFolderOrAtMostTheLongestWait)
{
    struct Case {
        const char* name;
        std::vector<TimerSource::Duration> writes;
        // Measured from the first write of the case, which comes at 0 ms.
        TimerSource::Duration appliedAt;
    };
    std::vector<TimerSource::Duration> everyTenMilliseconds;
    for (TimerSource::Duration at = 0ms; at < 600ms; at += 10ms)
        everyTenMilliseconds.push_back(at);
    // Each write restarts the quiet wait, so the first case is applied one quiet time after its
    // last write, at 80 ms. Writes every 10 ms never leave a quiet gap, so there the longest wait,
    // counted from the first write, decides.
    const Case cases[] = {
        {"three writes 40 ms apart", {0ms, 40ms, 80ms}, 80ms + FolderChanges::quietTime},
        {"a write every 10 ms", everyTenMilliseconds, FolderChanges::longestWait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record->builds.clear();
        TimerSource::Duration now = 0ms;
        // Turns times counted from the first write into the steps the timers take; the times must
        // not go backwards.
        const auto advanceTo = [&](TimerSource::Duration at) {
            timers->advance(at - now);
            now = at;
        };
        for (const auto at : c.writes) {
            // A write at or after the expected moment would belong to a second batch.
            if (at >= c.appliedAt)
                break;
            advanceTo(at);
            deliver({"scenes/a/Title.tsx"});
        }
        advanceTo(c.appliedAt - 1ms);
        EXPECT_EQ(record->builds, LoopScenes{}) << "a millisecond before";
        timers->advance(1ms);
        EXPECT_EQ(record->builds, LoopScenes{"a"}) << "the batch is applied once";
        // A batch is a set, so three reports of one path arrive as one path.
        EXPECT_EQ(seenBatches(), std::vector<LoopPaths>{{"scenes/a/Title.tsx"}});
        // Runs out whatever is still scheduled, so the next case can count from zero again.
        timers->advance(1s);
    }
}

TEST_F(FolderChangesTest, whatABatchReloadsCapturesAndRebuilds)
{
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        bool reloads;
        LoopScenes thumbnails;
        LoopScenes builds;
    };
    // A component touches every scene, while a source in a scene's folder touches that scene
    // alone. Documents reload and refresh thumbnails but build nothing. A file directly under
    // "scenes" belongs to no scene. The last batch with two scenes names "c" first, yet the work
    // is done in the order "a", "c".
    const Case cases[] = {
        {"a shared component", {"components/Logo.tsx"}, false, {"a", "b", "c"}, {"a", "b", "c"}},
        {"a scene document", {"scenes/b/scene.json"}, true, {"b"}, {}},
        {"the timeline", {"timeline.json"}, true, {"a", "b", "c"}, {}},
        {"the music analysis", {"audio.json"}, true, {"a", "b", "c"}, {}},
        {"two scenes' sources", {"scenes/c/x.css", "scenes/a/y.png"}, false, {"a", "c"}, {"a", "c"}},
        {"a source beside the scenes", {"scenes/Shared.tsx"}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record->builds.clear();
        reloads.clear();
        deliver(c.paths);
        timers->advance(FolderChanges::quietTime);
        EXPECT_EQ(!reloads.isEmpty(), c.reloads);
        EXPECT_EQ(captured(), c.thumbnails);
        EXPECT_EQ(record->builds, c.builds);
    }
}

TEST_F(FolderChangesTest, aSceneAddedToTheTimelineIsBuiltForBeingNewAndForItsSources)
{
    project.writeScenes({{"a", 2000}, {"b", 2000}, {"c", 2000}, {"d", 1000}});
    deliver({"timeline.json", "scenes/d/scene.json", "scenes/d/Title.tsx"});
    timers->advance(FolderChanges::quietTime);
    EXPECT_EQ(openProject.resolvedSceneIds().back(), "d");
    // One build is for the new scene and one for its reported Title.tsx, hence version 2.
    EXPECT_EQ(record->builds, (LoopScenes{"d", "d"}));
    EXPECT_EQ(builds.versions().at("d"), 2);
}

TEST_F(FolderChangesTest, aReloadThatFailsKeepsTheTimingReportsTheFailureAndStillRebuilds)
{
    project.write("scenes/a/scene.json", "{ broken");
    deliver({"scenes/a/scene.json", "scenes/a/Title.tsx"});
    timers->advance(FolderChanges::quietTime);
    // Must hold before the next line looks inside the optional.
    ASSERT_TRUE(openProject.loadError());
    EXPECT_NE(openProject.loadError()->find("scenes/a/scene.json"), std::string::npos);
    EXPECT_EQ(openProject.resolvedSceneIds(), (LoopScenes{"a", "b", "c"}));
    // The source in the same batch is built although the document beside it could not be read.
    EXPECT_EQ(record->builds, LoopScenes{"a"});

    project.writeScenes({{"a", 2000}, {"b", 2000}, {"c", 2000}});
    deliver({"scenes/a/scene.json"});
    timers->advance(FolderChanges::quietTime);
    EXPECT_FALSE(openProject.loadError()) << "the loop goes on";
}

TEST_F(FolderChangesTest, pathsTheProjectDoesNotReadAreSeenAtOnceAndApplyNothing)
{
    deliver({"scenes/b/notes.md", "logs/server.log"});
    // Checked before any time passes. The set sorts its paths, so the log comes first although it
    // was reported second.
    EXPECT_EQ(seenBatches(), (std::vector<LoopPaths>{{"logs/server.log", "scenes/b/notes.md"}}));
    timers->advance(1s);
    EXPECT_EQ(seenBatches(), std::vector<LoopPaths>{});
    EXPECT_TRUE(reloads.isEmpty());
    EXPECT_EQ(record->builds, LoopScenes{});
}

// Lets a test see whether taking in has finished without blocking on it. Both pointers must
// outlive the returned task.
QCoro::Task<void> takeInAndNote(FolderChanges* loop, bool* done)
{
    co_await loop->takeIn();
    *done = true;
}

TEST_F(FolderChangesTest, takingInAppliesAtOnceAndFinishesOnlyOnceEveryApplyUnderWayEnded)
{
    Completion<Done> slowBuildOfB;
    // The build of "b" stays open until the test resolves this completion, which keeps the first
    // apply under way.
    record->gates["b"] = {slowBuildOfB};
    deliver({"scenes/b/Title.tsx"});
    timers->advance(FolderChanges::quietTime);
    ASSERT_EQ(record->builds, LoopScenes{"b"}) << "an apply under way";

    project.writeScenes({{"a", 2000}, {"b", 2000}, {"c", 5000}});
    deliver({"scenes/c/scene.json"});
    // The watcher has this change but has not told the loop; taking in must fetch it, besides the
    // batch still waiting for quiet.
    watchers.changeUnreported({"scenes/a/Title.tsx"});
    bool done = false;
    QCoro::Task<void> taking = takeInAndNote(&loop, &done);
    // No time passes: what was waiting and what was not reported yet are applied at once.
    EXPECT_EQ(openProject.video()->duration, 9.0);
    EXPECT_EQ(record->builds, (LoopScenes{"b", "a"}));
    // Runs what is ready without letting any wait elapse.
    timers->advance(0ms);
    EXPECT_FALSE(done) << "the earlier apply still builds b";
    slowBuildOfB.resolve({});
    timers->advance(0ms);
    EXPECT_TRUE(done);
    // One build in the fixture and one here; taking in did not build "b" again.
    EXPECT_EQ(builds.versions().at("b"), 2);

    timers->advance(1s);
    EXPECT_EQ(record->builds, (LoopScenes{"b", "a"})) << "the quiet wait applies nothing again";
    seen.clear();
    test::runTask(loop.takeIn());
    EXPECT_TRUE(seen.empty()) << "nothing waiting: nothing is applied";
}

TEST_F(FolderChangesTest, leavingTheProjectStopsTheApplyUnderWay)
{
    Completion<Done> slowBuildOfA;
    record->gates["a"] = {slowBuildOfA};
    deliver({"components/Logo.tsx"});
    timers->advance(FolderChanges::quietTime);
    // Builds of one apply follow one another, so "b" and "c" wait behind the gated "a".
    ASSERT_EQ(record->builds, LoopScenes{"a"});

    // Ends the old guard while the build is open; the apply notices once that build returns.
    projectAlive = projectWork.start();
    slowBuildOfA.resolve({});
    timers->advance(1s);
    EXPECT_EQ(record->builds, LoopScenes{"a"}) << "b and c are not built for a project left";
    bool done = false;
    QCoro::Task<void> taking = takeInAndNote(&loop, &done);
    timers->advance(0ms);
    EXPECT_TRUE(done) << "a stopped apply is no longer under way";
}

} // namespace
} // namespace zoetra
