/*
 * Records edits as versions and moves through them, on a virtual clock and with a fake history. An
 * edit joins a pending group, which becomes one version after a quiet time, when the last hold is
 * released, with a project version, before an undo, when another project is opened or when the
 * application ends. Running chat turns limit these moves: a busy scope can't be moved, and scenes
 * at work are left out of a move elsewhere. The last tests cover finish(), which waits for pending
 * work but only up to a limit.
 */
#include "app/model/Builds.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/Playback.hpp"
#include "app/model/ProjectMusic.hpp"
#include "kit/core/editing/SceneEditor.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/RunningTurns.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// A model with a two-scene project open whose scene "a" has a layer.
struct Checkpoints : ::testing::Test {
    // The second after opening lets timers started by the opening run out, so the tests time
    // nothing but their own edits.
    Checkpoints()
    {
        model().open(project.root(), true);
        rig.advance(1s);
    }
    AppModel& model() { return rig.model(); }
    test::FakeVersionHistory& history() { return *rig.histories.back(); }

    // Builds an edit that sets the title layer's x. The closure holds its own copy of the number,
    // since it runs after this function has returned. The layer starts at x 0, so moveTo(0)
    // changes nothing, and tests with several edits use a new number each time.
    static AppModel::SceneEdit moveTo(double x)
    {
        return [x](SceneEditor& editor) { editor.setLayerField("title", "x", JSONValue(x)); };
    }
    static AppModel::SceneEdit hide()
    {
        return [](SceneEditor& editor) { editor.setSceneField("name", JSONValue("Hidden")); };
    }
    // Gives each version as "message @ scope", for example "Moved @ scene:a". A "-" stands for a
    // version without a scope, one that covers more than a single scene.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> recorded;
        for (const auto& checkpoint : rig.histories.back()->checkpoints)
            recorded.push_back(checkpoint.message + " @ " + checkpoint.scope.value_or("-"));
        return recorded;
    }

    test::ProjectFixture project{{{"a", 2000, R"([{"id":"title","type":"Title","x":0}])"}, {"b", 2000}}};
    test::ModelRig rig;
};

TEST_F(Checkpoints, editsWithinTheQuietTimeBecomeOneVersion)
{
    struct Case {
        const char* name;
        std::function<void(AppModel&)> edits;
        std::vector<std::string> recorded;
    };
    // Within one scope the latest message replaces the earlier one and the scope is kept. Across
    // scopes the messages are joined with the newest first, and the scope is dropped.
    const Case cases[] = {
        {"two edits of one scene",
         [](AppModel& m) {
             m.editScene("a", "Moved", moveTo(10));
             m.editScene("a", "Rotated", moveTo(20));
         },
         {"Rotated @ scene:a"}},
        {"a scene and the whole video",
         [](AppModel& m) {
             m.editScene("a", "Moved", moveTo(30));
             m.editVideoLayers("Hid layer", hide());
         },
         {"Hid layer, Moved @ -"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        history().checkpoints.clear();
        c.edits(model());
        // The quiet time is 1200ms: nothing is recorded at 1199ms, and the version appears with
        // the next millisecond.
        rig.advance(1199ms);
        EXPECT_TRUE(messages().empty());
        rig.advance(1ms);
        EXPECT_EQ(messages(), c.recorded);
        // After recording, the history is asked for its position in the scope now open, which need
        // not be the scope of the version.
        EXPECT_EQ(history().positionRequests.back().scope, model().currentScopeKey());
        // A group is used up by its version, so the timer has nothing to record a second time.
        rig.advance(5s);
        EXPECT_EQ(messages(), c.recorded);
    }
}

TEST_F(Checkpoints, editsDuringAHoldBecomeOneVersionWhenTheLastHoldEnds)
{
    // Holds are counted. The two overlap here, so the first release brings the count from 2 to 1
    // and still records nothing, though five seconds are far beyond the quiet time.
    model().editHistory().hold();
    model().editScene("a", "Moved", moveTo(50));
    rig.advance(5s);
    model().editHistory().hold();
    model().editScene("a", "Recoloured", moveTo(60));
    model().editHistory().release();
    rig.advance(5s);
    EXPECT_TRUE(messages().empty()) << "one hold is still on";
    model().editHistory().release();
    // The last release records at once, with no quiet time: the clock does not move here.
    rig.advance(0ms);
    EXPECT_EQ(messages(), std::vector<std::string>{"Recoloured @ scene:a"});

    // A release too many must leave the count at zero. If it went below, a later hold would only
    // bring it back to zero and would hold nothing.
    model().editHistory().release();
    model().editScene("a", "Moved", moveTo(70));
    rig.advance(1200ms);
    EXPECT_EQ(messages().size(), 2u) << "a release without a hold changes nothing: the quiet time applies again";
}

TEST_F(Checkpoints, aProjectVersionTakesThePendingEditsAlongAtOnce)
{
    model().editScene("a", "Moved", moveTo(40));
    model().editHistory().recordProjectVersion("Added scene");
    rig.advance(0ms);
    // The project version's message comes first and the pending one after it, in a single version
    // without a scope. The pending group is then empty, so the two seconds that follow add
    // nothing.
    EXPECT_EQ(messages(), std::vector<std::string>{"Added scene, Moved @ -"});
    rig.advance(2s);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(Checkpoints, anEditThatChangesNothingOrFailsQueuesNothing)
{
    // Two edits that must leave no version: the first sets x to the 0 it already has, the second
    // names a layer that doesn't exist and is refused with an error carrying that name.
    model().editScene("a", "Moved", moveTo(0));
    model().editScene("a", "Moved", [](SceneEditor& editor) { editor.setLayerField("missing", "x", JSONValue(1)); });
    rig.advance(2s);
    EXPECT_TRUE(messages().empty());
    ASSERT_TRUE(model().editHistory().error());
    EXPECT_NE(model().editHistory().error()->find("missing"), std::string::npos);
}

TEST_F(Checkpoints, aRefusedEditsLineGoesOnceTheDocumentsChangeAndAnyOtherFailureStays)
{
    // Makes an edit that is refused because the layer is missing. It runs anew in each case, as
    // the case before has cleared the error.
    const auto refuse = [this] {
        model().editScene("a", "Moved",
                          [](SceneEditor& editor) { editor.setLayerField("title-2", "x", JSONValue(1)); });
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The error of a refused edit speaks about the documents as they were, so any change of them
    // makes it out of date, be it an edit in the program or a file changed outside.
    const Case cases[] = {
        {"a later edit", [&] { model().editScene("a", "Moved", moveTo(5)); }},
        {"the file changed outside",
         [&] {
             project.writeScenes({{"a", 2000, R"([{"id":"title","type":"Title","x":3}])"}, {"b", 2000}});
             rig.watchers.deliver({"scenes/a/scene.json"});
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        refuse();
        ASSERT_EQ(model().editHistory().error(), std::optional<std::string>("No layer \"title-2\" in this scene"));
        each.change();
        rig.advance(2s);
        EXPECT_FALSE(model().editHistory().error());
    }

    // A failure reported through fail() has nothing to do with the documents' content, so a later
    // successful edit must not remove it.
    model().editHistory().fail("Couldn't record a version");
    model().editScene("a", "Moved", moveTo(6));
    rig.advance(2s);
    EXPECT_EQ(model().editHistory().error(), std::optional<std::string>("Couldn't record a version"));
}

TEST_F(Checkpoints, undoCommitsThePendingEditFirstAndWaitsWhileTheScopeIsBusy)
{
    model().editScene("a", "Moved", moveTo(50));
    // A turn is running in the very scope to be moved. The undo does nothing at all: it neither
    // moves nor records the pending edit, which stays pending for the next attempt.
    test::runTurnsIn(model().conversation(), {"scene:a"});
    model().navigation().undo();
    rig.advance(0ms);
    EXPECT_TRUE(history().moves.empty());
    EXPECT_TRUE(messages().empty());

    test::runTurnsIn(model().conversation(), {});
    model().playback().play();
    ASSERT_TRUE(model().playback().isPlaying());
    model().navigation().undo();
    // Playback stops within the call itself, before the clock or any waiting task has run.
    EXPECT_FALSE(model().playback().isPlaying());
    rig.advance(0ms);
    // The edit has to be a version before the undo, or the undo would step back from a state the
    // history doesn't know and the edit would be lost.
    EXPECT_EQ(messages(), std::vector<std::string>{"Moved @ scene:a"});
    EXPECT_EQ(history().moves, std::vector<std::string>{"undo scene:a"});
    model().navigation().redo();
    model().navigation().restore(Checkpoint{"v1", "Moved", {}, Checkpoint::Source::user, "scene:a"});
    rig.advance(0ms);
    EXPECT_EQ(history().moves, (std::vector<std::string>{"undo scene:a", "redo scene:a", "restore scene:a Restore"}));
}

TEST_F(Checkpoints, movesLeaveOutTheScenesAtWorkAndTheProjectWaitsForThem)
{
    // The scope on screen is scene:a and is free, so moves in it go ahead. The scopes at work are
    // handed along to be left out, so that files being written there are not rolled back.
    test::runTurnsIn(model().conversation(), {"scene:b", "project"});
    model().navigation().undo();
    model().navigation().restore(Checkpoint{"v1", "Moved", {}, Checkpoint::Source::user, "scene:a"});
    rig.advance(0ms);
    EXPECT_EQ(history().moves, (std::vector<std::string>{"undo scene:a leaving out project, scene:b",
                                                         "restore scene:a Restore leaving out project, scene:b"}));

    history().moves.clear();
    // The project contains scene:b, so leaving it out is no option here. canUndo() says no and
    // undo() does nothing until the turn has ended.
    model().setChatScope(ChatScope::project);
    test::runTurnsIn(model().conversation(), {"scene:b"});
    EXPECT_FALSE(model().editHistory().canUndo());
    model().navigation().undo();
    rig.advance(0ms);
    EXPECT_TRUE(history().moves.empty()) << "moving the project would rewrite the scene being worked on";
    test::runTurnsIn(model().conversation(), {});
    model().navigation().undo();
    rig.advance(0ms);
    EXPECT_EQ(history().moves, std::vector<std::string>{"undo project"});
}

TEST_F(Checkpoints, openingAnotherProjectRecordsTheLeftEditsInTheirOwnHistory)
{
    model().editScene("a", "Moved", moveTo(60));
    Completion<Done> slowBuild;
    rig.builds->gates["a"] = {slowBuild};
    auto running = model().build("a");
    // Keeps the first project's history in hand, because after the next open() the last one in the
    // list is another.
    const auto left = rig.histories.back();

    test::ProjectFixture other{{{"a", 1000}}};
    model().open(other.root(), true);
    // The pending edit is recorded with no quiet time, and in the history of the project it was
    // made in.
    rig.advance(0ms);
    ASSERT_EQ(left->checkpoints.size(), 1u);
    EXPECT_EQ(left->checkpoints[0].message, "Moved");
    // A build begun in the first project ends after the switch. The scene "a" of the new project
    // stays at version 1, and its history stays empty.
    slowBuild.resolve({});
    rig.advance(3s);
    EXPECT_TRUE(rig.histories.back()->checkpoints.empty());
    EXPECT_EQ(model().builds().versions().at("a"), 1);
}

TEST_F(Checkpoints, theEndOfTheApplicationRecordsTheEditsNotYetRecordedAsThePersons)
{
    model().editScene("a", "Moved", moveTo(70));
    // Half the quiet time is not enough for a version, so the one seen below can come only from
    // finish().
    rig.advance(EditHistory::quietTime / 2);
    ASSERT_TRUE(messages().empty());

    bool ended = false;
    // The lambda is kept in a named variable because its captures live in the closure and not in
    // the coroutine's frame. Calling a temporary would leave `ended` reached through a destroyed
    // object once the task resumes.
    const auto end = [&]() -> QCoro::Task<> {
        co_await model().finish();
        ended = true;
    };
    const QCoro::Task<> ending = end();
    rig.advance(0ms);
    EXPECT_TRUE(ended);
    ASSERT_EQ(messages(), std::vector<std::string>{"Moved @ scene:a"});
    EXPECT_EQ(history().checkpoints.front().source, Checkpoint::Source::user);
}

TEST_F(Checkpoints, theEndOfTheApplicationWaitsForAHistoryThatDoesNotAnswerOnlySoLong)
{
    model().editScene("a", "Moved", moveTo(70));
    // The history now holds back its answer until this completion is resolved.
    history().checkpointsWait = Completion<Done>();

    bool ended = false;
    const auto end = [&]() -> QCoro::Task<> {
        co_await model().finish();
        ended = true;
    };
    const QCoro::Task<> ending = end();
    // finish() gives up waiting exactly at finishingTime. This bounds the wait but does not cancel
    // the recording, which completes once the history answers.
    rig.advance(AppModel::finishingTime - 1ms);
    EXPECT_FALSE(ended);
    rig.advance(1ms);
    EXPECT_TRUE(ended);

    history().checkpointsWait->resolve({});
    rig.advance(0ms);
    EXPECT_EQ(messages(), std::vector<std::string>{"Moved @ scene:a"}) << "the version still comes, late";
}

// A song still being added when the application ends is waited for, on the
// model's clock, and kept with its version, so that its files are never left
// for the next start to take as changes made outside; one that never ends
// holds the end only so long.
TEST_F(Checkpoints, theEndOfTheApplicationWaitsForASongStillBeingAddedAndKeepsItsVersion)
{
    // Both durations count from the call of finish(), not from the start of the import.
    // `endsAfter` is when finish() must return.
    struct Case {
        const char* name;
        std::chrono::milliseconds importTakes;
        std::chrono::milliseconds endsAfter;
        std::vector<std::string> recorded;
    };
    // In the first case the import ends within the limit, so finish() returns right after it at 8s
    // with the version recorded. In the second the import would take 10s longer than
    // musicImportTime, so the limit decides and no version exists by then.
    const Case cases[] = {
        {"an import of eight seconds", 8s, 8s, {"Added music @ project"}},
        {"an import that never ends", AppModel::musicImportTime + 10s, AppModel::musicImportTime, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProjectFixture shown{{{"a", 2000}}};
        model().open(shown.root(), true);
        rig.advance(1s);
        // A completion stays resolved once it has been, so each case needs a new one to keep its
        // import waiting.
        rig.musicImported = Completion<Done>();
        model().music().importMusic(shown.root() / "song.wav");
        rig.advance(1s);
        // Makes sure the import is really under way; otherwise finish() would have nothing to wait
        // for and the case would prove nothing.
        ASSERT_TRUE(model().music().analyzingMusic());

        bool ended = false;
        const auto end = [&]() -> QCoro::Task<> {
            co_await model().finish();
            ended = true;
        };
        const QCoro::Task<> ending = end();
        const auto imported = rig.timers->schedule(c.importTakes, [&] { rig.musicImported.resolve({}); });
        rig.advance(c.endsAfter - 1ms);
        EXPECT_FALSE(ended) << "the song is still being added";
        rig.advance(1ms);
        EXPECT_TRUE(ended);
        EXPECT_EQ(messages(), c.recorded);
        // Lets the overlong import of the second case end inside its own round, while its project
        // folder still exists.
        rig.advance(c.importTakes);
    }
}

} // namespace
} // namespace zoetra
