/*
 * Checks how Builds turns scene builds into versions, error texts and thumbnails, with building
 * and time both under the test's control. A build goes to the fake builder, which records the
 * scene, may wait at a gate and reports the lines set for it. A clean result starts a 700 ms wait
 * on the virtual timers, after which the capture function is called. Builds and thumbnail requests
 * are handed the project's guard, so that work outliving the project records nothing.
 */
#include "app/model/Builds.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/SignalLog.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using SceneIds = std::vector<std::string>;
using SignalNames = std::set<std::string>;

Project twoSceneProject()
{
    Project project;
    project.root = "/projects/two";
    project.timeline.scenes = {"a", "b"};
    return project;
}

/// The builds of a two-scene project ("a", "b") over a recording builder and
/// a thumbnail renderer that notes each capture; the test owns the project's
/// guard, as the model does.
struct BuildsRig {
    struct Capture {
        std::string sceneId;
        double at = 0;
        int width = 0;
    };

    SceneIds capturedScenes() const
    {
        SceneIds ids;
        for (const Capture& capture : captures)
            ids.push_back(capture.sceneId);
        return ids;
    }
    // Sets the lines the fake builder reports for this scene; an empty list makes the build a
    // clean one.
    void failNextBuild(const std::string& sceneId, std::vector<std::string> lines)
    {
        record->errors[sceneId] = std::move(lines);
    }
    // Returns once the build has finished; a test that needs it held at a gate calls builds.build
    // itself.
    void build(const std::string& sceneId) { test::runTask(builds.build(sceneId, projectAlive)); }

    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    std::shared_ptr<test::FakeSceneBuilder::Record> record = std::make_shared<test::FakeSceneBuilder::Record>();
    std::vector<Capture> captures;
    std::optional<Project> project = twoSceneProject();
    // Members are initialised in the order they are declared, and these rely on it: the guard
    // comes from the slot, Builds takes the timers and the record, and the log attaches to Builds.
    TaskSlot projectWork;
    TaskGuard projectAlive = projectWork.start();
    Builds builds{std::make_unique<test::FakeSceneBuilder>(record), timers,
                  [this](Project, std::string sceneId, double at, int width) -> QCoro::Task<std::optional<QImage>> {
                      captures.push_back({sceneId, at, width});
                      // A 16:9 picture, 320 by 180 for a width of 320. It is filled because a new
                      // QImage holds uninitialised pixels.
                      QImage image(width, width * 9 / 16, QImage::Format_RGB32);
                      image.fill(Qt::darkGreen);
                      co_return image;
                  },
                  [this]() -> const std::optional<Project>& { return project; }};
    test::SignalLog log{builds};
};

TEST(Builds, aBuildRecordsItsOutcomeAndOnlyACleanOneCapturesAThumbnail)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::optional<std::string> error;
        SignalNames fired;
    };
    // The scene enters each case at version 1 with the build error "old" and a runtime error. The
    // second build drops the runtime error and counts a version in all three, so those two signals
    // fire each time. buildErrorsChanged fires only when the text differs, as from "old" to none
    // or to the two lines joined by a line break.
    const Case cases[] = {
        {"clean", {}, std::nullopt, {"buildErrorsChanged", "runtimeErrorsChanged", "versionsChanged"}},
        {"failed",
         {"scenes/a/Title.tsx:3: error one", "scenes/a/Title.tsx:9: error two"},
         "scenes/a/Title.tsx:3: error one\nscenes/a/Title.tsx:9: error two",
         {"buildErrorsChanged", "runtimeErrorsChanged", "versionsChanged"}},
        {"failed again alike", {"old"}, "old", {"runtimeErrorsChanged", "versionsChanged"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildsRig rig;
        rig.failNextBuild("a", {"old"});
        rig.build("a");
        rig.builds.noteRuntimeError("a", "TypeError: x is undefined");
        rig.builds.noteRuntimeError("b", "kept");
        // Lets anything left from the first build run out before the log is cleared, so it can't
        // reach the second build's checks.
        rig.timers->advance(1s);
        rig.log.clear();

        rig.failNextBuild("a", c.lines);
        rig.build("a");
        EXPECT_EQ(rig.builds.buildErrors().contains("a") ? std::optional(rig.builds.buildErrors().at("a")) : std::nullopt,
                  c.error);
        EXPECT_EQ(rig.builds.runtimeErrors(), (std::map<std::string, std::string>{{"b", "kept"}}));
        // Failed builds count too: the first one failed, and the second brings the version to 2
        // whether it fails or not.
        EXPECT_EQ(rig.builds.versions(), (std::map<std::string, int>{{"a", 2}}));
        EXPECT_EQ(rig.log.fired(), c.fired);

        // 699 ms and then 1 ms pin the wait to exactly 700 ms after the build.
        rig.timers->advance(699ms);
        EXPECT_TRUE(rig.captures.empty());
        rig.timers->advance(1ms);
        EXPECT_EQ(rig.capturedScenes(), c.error ? SceneIds{} : SceneIds{"a"});
        EXPECT_EQ(rig.builds.thumbnails().contains("a"), !c.error);
    }
}

// The second request comes at 500 ms and starts the wait over, so the capture falls at 1200 ms.
// Had the first wait survived, it would have ended at 700 ms, within the 699 ms step that must
// stay empty.
TEST(Builds, aThumbnailIsTakenOnceAfterTheWaitOfTheLatestRequest)
{
    BuildsRig rig;
    rig.builds.refreshThumbnail("b", rig.projectAlive);
    rig.timers->advance(500ms);
    rig.builds.refreshThumbnail("b", rig.projectAlive);
    rig.timers->advance(699ms);
    EXPECT_TRUE(rig.captures.empty()) << "the second request replaced the first";
    rig.timers->advance(1ms);
    ASSERT_EQ(rig.capturedScenes(), SceneIds{"b"});
    EXPECT_EQ(rig.captures.front().at, 0.55);
    EXPECT_EQ(rig.captures.front().width, 320);
    ASSERT_TRUE(rig.builds.thumbnails().contains("b"));
    EXPECT_EQ(rig.builds.thumbnails().at("b").width(), 320);
    EXPECT_EQ(rig.log.fired(), SignalNames{"thumbnailsChanged"});
    rig.timers->advance(2s);
    EXPECT_EQ(rig.capturedScenes(), SceneIds{"b"});
}

TEST(Builds, aBuildThatFailsWhileAThumbnailWaitsCancelsTheCapture)
{
    BuildsRig rig;
    rig.builds.refreshThumbnail("b", rig.projectAlive);
    rig.failNextBuild("b", {"broken"});
    rig.build("b");
    // Longer than the 700 ms wait, so the capture would have happened had the failed build not
    // cancelled it.
    rig.timers->advance(1s);
    EXPECT_TRUE(rig.captures.empty());
}

TEST(Builds, buildingEverySceneRunsTheBuildsSideBySide)
{
    BuildsRig rig;
    Completion<Done> slowA;
    rig.record->gates["a"] = {slowA};
    // The task runs as far as it can when called: on return a is held at its gate and b has
    // already finished.
    QCoro::Task<void> all = rig.builds.buildAll(rig.projectAlive);
    EXPECT_EQ(rig.record->builds, (SceneIds{"a", "b"})) << "b starts while a still builds";
    EXPECT_EQ(rig.builds.versions(), (std::map<std::string, int>{{"b", 1}}));
    slowA.resolve({});
    test::runTask(std::move(all));
    EXPECT_EQ(rig.builds.versions(), (std::map<std::string, int>{{"a", 1}, {"b", 1}}));
}

TEST(Builds, withoutAProjectNothingIsBuilt)
{
    BuildsRig rig;
    rig.project.reset();
    test::runTask(rig.builds.buildAll(rig.projectAlive));
    rig.build("a");
    EXPECT_TRUE(rig.record->builds.empty());
    EXPECT_TRUE(rig.builds.versions().empty());
}

TEST(Builds, leavingTheProjectDropsEverythingAndItsWorkRecordsNothing)
{
    BuildsRig rig;
    rig.build("a");
    rig.failNextBuild("b", {"broken"});
    rig.build("b");
    rig.builds.noteRuntimeError("a", "TypeError");
    rig.timers->advance(1s);
    ASSERT_TRUE(rig.builds.thumbnails().contains("a"));
    Completion<Done> slowA;
    // Two pieces of work are left under way: a build of a, held at its gate, and the thumbnail
    // wait of b.
    rig.record->gates["a"] = {slowA};
    QCoro::Task<void> leftBehind = rig.builds.build("a", rig.projectAlive);
    rig.builds.refreshThumbnail("b", rig.projectAlive);
    rig.captures.clear();
    rig.log.clear();

    // A new start of the slot replaces the project's guard, while the build and the wait were
    // handed the earlier one. The state is dropped at once, although that work has yet to end.
    rig.projectAlive = rig.projectWork.start();
    rig.builds.clear();
    EXPECT_TRUE(rig.builds.thumbnails().empty());
    EXPECT_TRUE(rig.builds.versions().empty());
    EXPECT_TRUE(rig.builds.buildErrors().empty());
    EXPECT_TRUE(rig.builds.runtimeErrors().empty());
    EXPECT_EQ(rig.log.fired(),
              (SignalNames{"buildErrorsChanged", "runtimeErrorsChanged", "thumbnailsChanged", "versionsChanged"}));

    rig.log.clear();
    // The held build now completes and the wait's time passes; neither may bring back a version, a
    // capture or a signal.
    slowA.resolve({});
    test::runTask(std::move(leftBehind));
    rig.timers->advance(1s);
    EXPECT_TRUE(rig.captures.empty());
    EXPECT_TRUE(rig.builds.versions().empty()) << "a build of the project left behind is not recorded";
    EXPECT_TRUE(rig.log.fired().empty());
}

TEST(Builds, aRuntimeErrorIsKeptPerSceneAndARepeatChangesNothing)
{
    BuildsRig rig;
    rig.builds.noteRuntimeError("a", "first");
    rig.builds.noteRuntimeError("b", "other");
    rig.builds.noteRuntimeError("a", "second");
    EXPECT_EQ(rig.builds.runtimeErrors(), (std::map<std::string, std::string>{{"a", "second"}, {"b", "other"}}));
    rig.log.clear();
    rig.builds.noteRuntimeError("a", "second");
    EXPECT_TRUE(rig.log.fired().empty());
}

} // namespace
} // namespace zoetra
