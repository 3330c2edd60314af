/*
 * Checks how edits, agent turns and history moves become recorded versions, on virtual time and
 * over fake version histories. A rig owns the history under test and feeds it through callbacks:
 * the scope on screen, the busy scopes, the folder's change count and the watcher's report. A test
 * sets that state, calls the history and then advances the timers; coroutines woken by an answer
 * run during that advance, so what they record is read after settling. The outcome is read back
 * from the newest fake, which keeps the checkpoints, the moves and the position requests still
 * waiting.
 */
#include "app/model/EditHistory.hpp"
#include "kit/support/TaskSleep.hpp"
#include "tests/testing/FakeVersionHistory.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/SignalLog.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <set>
#include <string>
#include <vector>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;
using SignalNames = std::set<std::string>;
using FakeHistory = test::FakeVersionHistory;

/// The file a manual edit of `scope` writes in the project "/project".
std::filesystem::path fileOf(const std::string& scope)
{
    // Dropping six characters removes the "scene:" prefix, so "scene:intro" gives
    // "/project/scenes/intro/scene.json". A scope shorter than six characters would make substr
    // throw.
    return scope == "project" ? "/project/timeline.json" : "/project/scenes/" + scope.substr(6) + "/scene.json";
}

/// The history of one window: the scope on screen and the running turns are
/// the test's to set, and every project history it makes is a fake.
struct EditHistoryRig {
    // Opening here makes the first fake, so `versions()` has something to return in every test.
    // The body runs after all members are initialised, which the callbacks handed to the history
    // depend on.
    EditHistoryRig()
    {
        history->open("/project");
        settle();
    }

    /// Runs what the fakes' answers woke.
    void settle() { timers->advance(0ms); }
    // The newest fake; it changes with each `open`. A reference taken earlier stays valid, because
    // `made` keeps every fake alive through its shared pointer even when the vector grows.
    FakeHistory& versions() { return *made.back(); }
    /// Answers every waiting position request with `position`.
    void answerAll(const VersionHistory::Position& position)
    {
        // Empties the queue before settling, so a request made by code that the answers wake is
        // still waiting afterwards.
        while (versions().waiting() > 0)
            versions().answer(position);
        settle();
    }
    /// The recorded versions as "message @ scope" ("-" for the project without a scope).
    Texts recorded() const
    {
        Texts texts;
        for (const FakeHistory::Recorded& checkpoint : made.back()->checkpoints)
            texts.push_back(checkpoint.message + " @ " + checkpoint.scope.value_or("-"));
        return texts;
    }

    /// Opens the project again with a watcher that vouches for every change.
    void openWhileTheWatcherVouches()
    {
        // The count must be there before the project opens: the history compares later counts with
        // the one it met on opening, and without a count it cannot know the folder to be
        // unchanged.
        folderChanges = 0;
        history->open("/project");
        settle();
    }

    /// Records an agent turn's version in `scope`; none until it has ended.
    std::optional<bool> recordTurn(SessionScope scope)
    {
        // The result is shared with the coroutine because the turn may still be suspended when
        // this method returns; a local variable would then be written after its end.
        auto shared = std::make_shared<std::optional<bool>>();
        // The lambda captures nothing and takes all it needs as parameters, since a coroutine's
        // parameters are moved into its frame while captures would die with the temporary lambda.
        // The history goes in by reference, so it has to outlive the turn.
        detach([](EditHistory& history, SessionScope scope, TaskGuard guard,
                  std::shared_ptr<std::optional<bool>> result) -> QCoro::Task<void> {
            *result = co_await history.recordTurn("Make it blue", std::move(scope), std::move(guard));
        }(*history, std::move(scope), turns.start(), shared));
        settle();
        return *shared;
    }

    /// The failure of the preparation of every history made from now on.
    std::optional<std::string> failPrepare;
    TaskSlot turns;
    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    std::string scopeOnScreen = "scene:intro";
    std::set<std::string> busyScopes;
    /// The project folder the evidence of who wrote what is relative to.
    std::filesystem::path root = "/project";
    // The root is read at each call, so a test can point the evidence at a temporary folder after
    // the rig is built.
    ChangeAuthors authors{[this] { return std::optional(root); }};
    /// The count of the folder's changes; none while no one vouches for every change.
    std::optional<std::uint64_t> folderChanges;
    /// Whether the watcher's report of the changes on their way waits for
    /// `answerReports`; else it is done at once.
    bool reportsWait = false;
    int reportsAsked = 0;
    std::vector<Completion<Done>> waitingReports;
    void answerReports()
    {
        // The list is emptied before the first report is resolved, so a report asked for in the
        // meantime lands in a fresh list and cannot disturb this loop.
        for (const Completion<Done>& report : std::exchange(waitingReports, {}))
            report.resolve({});
        settle();
    }
    Completion<Done> reportFolderChanges()
    {
        // Counts every request, whether it is answered at once or kept. The kept report and the
        // returned one are copies that must share their answer, as `answerReports` resolves the
        // kept one.
        ++reportsAsked;
        Completion<Done> report;
        if (reportsWait)
            waitingReports.push_back(report);
        else
            report.resolve({});
        return report;
    }
    std::vector<std::shared_ptr<FakeHistory>> made;
    // Declared last because its initialiser passes `timers` and `authors` and its callbacks read
    // the members above. Members are destroyed in reverse order, so the history also goes first,
    // while all that its callbacks use still exists.
    std::unique_ptr<EditHistory> history = std::make_unique<EditHistory>(
        timers,
        [this](std::filesystem::path root) {
            // The failure is copied into the fake when it is made, so `failPrepare` has to be set
            // before the `open` that is to fail; setting it later does not touch a fake already
            // made.
            made.push_back(std::make_shared<FakeHistory>(std::move(root)));
            made.back()->failPrepare = failPrepare;
            return made.back();
        },
        authors, EditHistory::Sources{[this] { return scopeOnScreen; }, [this] { return busyScopes; },
                                      [this] { return folderChanges; }, [this] { return reportFolderChanges(); }});
};

// The times below pin the quiet time to 1200 ms. The last edit is followed by 1100 ms and 99 ms,
// which is 1199 ms and still too early; one more millisecond records the version. Edits 1100 ms
// apart never reach the limit between them, so all of them end in one version.
TEST(EditHistory, editsWithinTheQuietTimeBecomeOneVersionNamedByTheirLabels)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> edits; // scope, label
        Texts recorded;
    };
    // One scope keeps its name on the version and the latest label wins. Several scopes give a
    // version without a scope, shown as "-", whose labels are sorted and joined with commas.
    const Case cases[] = {
        {"one edit", {{"scene:intro", "Moved"}}, {"Moved @ scene:intro"}},
        {"a later edit of the same scope names it", {{"scene:intro", "Moved"}, {"scene:intro", "Rotated"}},
         {"Rotated @ scene:intro"}},
        {"edits of two scopes make a project version, labels sorted",
         {{"scene:intro", "Moved"}, {"project", "Hid layer"}, {"scene:outro", "Added text"}},
         {"Added text, Hid layer, Moved @ -"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditHistoryRig rig;
        for (const auto& [scope, label] : c.edits) {
            rig.history->noteEdit(scope, label, fileOf(scope));
            rig.timers->advance(1100ms);
        }
        EXPECT_TRUE(rig.recorded().empty()) << "each edit restarts the quiet time";
        rig.timers->advance(99ms);
        EXPECT_TRUE(rig.recorded().empty());
        // Counted just before the millisecond that records the version, so the one further request
        // can only come from that step and not from opening or from noting the edits.
        const std::size_t requests = rig.versions().positionRequests.size();
        rig.timers->advance(1ms);
        EXPECT_EQ(rig.recorded(), c.recorded);
        EXPECT_EQ(rig.versions().positionRequests.size(), requests + 1) << "the position follows the new version";
        rig.timers->advance(5s);
        EXPECT_EQ(rig.recorded(), c.recorded) << "recorded once";
    }
}

// The busy scopes come from a set, so the expected list is in sorted order: "project" before
// "scene:outro". The edited scope is not busy itself, and its version is made although other turns
// run.
TEST(EditHistory, aVersionLeavesOutTheScenesOfRunningTurns)
{
    EditHistoryRig rig;
    rig.busyScopes = {"scene:outro", "project"};
    rig.history->noteEdit("scene:intro", "Moved", fileOf("scene:intro"));
    rig.timers->advance(EditHistory::quietTime);
    ASSERT_EQ(rig.versions().checkpoints.size(), 1u);
    EXPECT_EQ(rig.versions().checkpoints[0].inProgress, (Texts{"project", "scene:outro"}));
}

// The version carries a file's text only where the disk no longer shows what the edit wrote, as
// when an agent has changed or removed the file. With the file still at "E", or with the written
// text unknown, `contents` stays empty. The edit is noted with an absolute path, while `takenIn`
// names the file relative to the project.
TEST(EditHistory, aPersonsVersionHoldsWhatTheirEditWroteWhateverTheFileHoldsSince)
{
    using Contents = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        std::optional<std::string> written;
        std::optional<std::string> fileNow;
        Contents recorded;
    };
    const std::string scene = "scenes/intro/scene.json";
    const Case cases[] = {
        {"the file holds the edit", "E", "E", {}},
        {"an agent changed the file since", "E", "E and the agent's", {{scene, "E"}}},
        {"an agent removed the file since", "E", std::nullopt, {{scene, "E"}}},
        {"what the edit wrote is not known", std::nullopt, "E and the agent's", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder project;
        EditHistoryRig rig;
        rig.history->open(project.path());
        rig.settle();
        // For the removed file nothing is written at all: a missing file is what the history finds
        // when it looks, whether or not one was there before.
        if (c.fileNow)
            test::writeFile(project.path() / scene, *c.fileNow);
        rig.history->noteEdit("scene:intro", "Moved", project.path() / scene, c.written);
        rig.timers->advance(EditHistory::quietTime);
        ASSERT_EQ(rig.versions().checkpoints.size(), 1u);
        EXPECT_EQ(rig.versions().checkpoints[0].takenIn, Texts{scene});
        EXPECT_EQ(rig.versions().checkpoints[0].contents, c.recorded);
    }
}

// Before a person overwrites a file that holds a running turn's work, that work is recorded under
// the turn's own label. This needs exactly one writer: with two turns on the file, or none,
// nothing is recorded. A pending edit of the person is recorded ahead of it, but an open gesture
// blocks both.
TEST(EditHistory, beforeAPersonsEditOfAFileHoldingOneRunningTurnsWorkThatWorkBecomesTheTurnsVersion)
{
    struct Case {
        const char* name;
        std::vector<std::string> writers;
        /// The person edited the file before, and the edit waits for its version (under a gesture).
        bool editPending;
        bool gesture;
        Texts recorded;
    };
    const Case cases[] = {
        {"one turn wrote it", {"scene:intro"}, false, false, {"Animate the intro @ scene:intro"}},
        {"no turn wrote it", {}, false, false, {}},
        {"two turns wrote it", {"scene:intro", "scene:outro"}, false, false, {}},
        {"the person's edit waiting for its version goes first", {"scene:intro"}, true, false,
         {"Moved @ scene:intro", "Animate the intro @ scene:intro"}},
        {"a gesture that edited it goes on", {"scene:intro"}, true, true, {}},
    };
    const std::string scene = "scenes/intro/scene.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder project;
        EditHistoryRig rig;
        // Set before the claims, so that the authors and the opened history speak of the same
        // folder; the claims then name files relative to it.
        rig.root = project.path();
        rig.history->open(project.path());
        rig.settle();
        rig.busyScopes = {"scene:intro", "scene:outro"};
        rig.authors.begin("scene:intro", "Animate the intro");
        rig.authors.begin("scene:outro", "Animate the outro");
        for (const std::string& writer : c.writers)
            rig.authors.claim(writer, scene);
        // A second file of the same turn, which the turn's version must take in along with the
        // scene file. It is not written to disk, and only the scene file is expected among the
        // recorded contents.
        rig.authors.claim("scene:intro", "components/Title.tsx");
        // The hold has to start before the edit is noted, as it stands for a gesture that made the
        // edit and is still going on.
        if (c.gesture)
            rig.history->hold();
        // The noted text differs from what the next step writes to disk, so the two versions can
        // be told apart: the person's must carry "the person's" and the turn's "the agent's".
        if (c.editPending)
            rig.history->noteEdit("scene:intro", "Moved", project.path() / scene, "the person's");
        test::writeFile(project.path() / scene, "the agent's");

        rig.history->recordTurnsWorkBefore(scene);
        rig.settle();
        EXPECT_EQ(rig.recorded(), c.recorded);
        // The turn's version is the last one in either case that records, since a waiting edit
        // goes before it; the person's version, if there is one, is therefore at the front.
        if (!c.recorded.empty()) {
            const FakeHistory::Recorded& turns = rig.versions().checkpoints.back();
            EXPECT_EQ(turns.source, Checkpoint::Source::agent);
            EXPECT_TRUE(turns.onlyTakenIn);
            EXPECT_EQ(turns.takenIn, (Texts{"components/Title.tsx", scene}));
            EXPECT_EQ(turns.contents, (std::map<std::string, std::string>{{scene, "the agent's"}}));
        }
        if (c.editPending && !c.gesture) {
            EXPECT_EQ(rig.versions().checkpoints.front().contents,
                      (std::map<std::string, std::string>{{scene, "the person's"}}));
        }
    }
}

// Holds are counted, and only the release that ends the last one records. The lone release at the
// start must not count as minus one: two holds would then add up to one, and the first release
// below would already record.
TEST(EditHistory, holdsDeferTheVersionAndTheLastReleaseRecordsAtOnce)
{
    EditHistoryRig rig;
    rig.history->release(); // a release without a hold changes nothing
    rig.history->hold();
    rig.history->hold();
    rig.history->noteEdit("scene:intro", "Changed colour", fileOf("scene:intro"));
    rig.timers->advance(10s);
    EXPECT_TRUE(rig.recorded().empty()) << "held";
    rig.history->release();
    rig.timers->advance(10s);
    EXPECT_TRUE(rig.recorded().empty()) << "one hold is left";
    // Settling moves the clock by 0 ms, so a version found after it cannot have come from the
    // quiet time running out.
    rig.history->release();
    rig.settle();
    EXPECT_EQ(rig.recorded(), Texts{"Changed colour @ scene:intro"}) << "at once, without waiting for quiet";

    // An edit queued before a hold starts waits for the release too.
    rig.history->noteEdit("scene:intro", "Moved", fileOf("scene:intro"));
    // The edit has already started its quiet time here, so the hold must also stop a version that
    // is on its way, not just those of later edits.
    rig.history->hold();
    rig.timers->advance(10s);
    EXPECT_EQ(rig.recorded().size(), 1u);
    rig.history->release();
    rig.settle();
    EXPECT_EQ(rig.recorded(), (Texts{"Changed colour @ scene:intro", "Moved @ scene:intro"}));
}

// The pending label joins the project version's message, sorted with it, and the version has no
// scope. Waiting 5 s, well past the 1200 ms quiet time, shows that the edit is not recorded a
// second time.
TEST(EditHistory, aProjectVersionIsRecordedAtOnceWithTheEditsStillPending)
{
    EditHistoryRig rig;
    rig.history->noteEdit("scene:intro", "Moved", fileOf("scene:intro"));
    rig.history->recordProjectVersion("Added music");
    rig.settle();
    EXPECT_EQ(rig.recorded(), Texts{"Added music, Moved @ -"});
    rig.timers->advance(5s);
    EXPECT_EQ(rig.recorded().size(), 1u) << "the quiet-time version was taken along";
}

TEST(EditHistory, leavingAProjectRecordsItsEditsInItsOwnHistory)
{
    EditHistoryRig rig;
    rig.history->noteEdit("scene:intro", "Moved", fileOf("scene:intro"));
    // Taken before the next project opens, because `versions()` returns the new project's fake
    // from then on.
    FakeHistory& left = rig.versions();
    rig.history->leave();
    rig.history->open("/other");
    rig.timers->advance(5s);
    ASSERT_EQ(left.checkpoints.size(), 1u);
    EXPECT_EQ(left.checkpoints[0].message, "Moved");
    EXPECT_TRUE(rig.versions().checkpoints.empty()) << "nothing reaches the next project's history";
    EXPECT_EQ(rig.versions().root(), "/other");
}

// An error can come from opening, from the flush before a move or from a turn's version, and all
// three end in the same `error()`. The undo still returns true, as it is accepted before the flush
// fails, and the failed turn gives false and not none, which tells that it has ended.
TEST(EditHistory, aFailingHistorySetsTheErrorUntilItIsDismissed)
{
    struct Case {
        const char* name;
        std::function<void(EditHistoryRig&)> act;
    };
    const Case cases[] = {
        {"the preparation",
         [](EditHistoryRig& rig) {
             rig.failPrepare = "History: broken";
             rig.history->leave();
             rig.history->open("/broken");
         }},
        {"the pending edits before an undo",
         [](EditHistoryRig& rig) {
             rig.versions().failCheckpoints = "History: broken";
             rig.history->noteEdit("scene:intro", "Moved", fileOf("scene:intro"));
             EXPECT_TRUE(rig.history->undo());
         }},
        {"an agent turn's version",
         [](EditHistoryRig& rig) {
             rig.versions().failCheckpoints = "History: broken";
             EXPECT_EQ(rig.recordTurn(SessionScope::scene("intro")), false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditHistoryRig rig;
        test::SignalLog log(*rig.history);
        c.act(rig);
        rig.settle();
        EXPECT_EQ(rig.history->error(), "History: broken");
        EXPECT_TRUE(log.fired().contains("errorChanged"));
        log.clear();
        rig.history->dismissError();
        EXPECT_EQ(rig.history->error(), std::nullopt);
        rig.history->dismissError();
        EXPECT_EQ(log.fired(), SignalNames{"errorChanged"}) << "an equal write emits nothing";
    }
}

// An answer counts only for the newest request and only while its scope is still on screen. The
// fake answers the oldest waiting request first, so the first answer below belongs to
// "scene:intro" although the project is already shown.
TEST(EditHistory, theAnswerForTheScopeOnScreenIsShownAndOneForAnOldScopeIsDropped)
{
    EditHistoryRig rig;
    rig.answerAll(FakeHistory::positionOf(1, 0));
    rig.history->refresh();
    rig.scopeOnScreen = "project";
    rig.history->refresh();
    ASSERT_EQ(rig.versions().waiting(), 2u);
    EXPECT_EQ(rig.versions().positionRequests.back().scope, "project");
    test::SignalLog log(*rig.history);

    rig.versions().answer(FakeHistory::positionOf(5, 1)); // for scene:intro, now off screen
    rig.settle();
    EXPECT_EQ(rig.history->position(), FakeHistory::positionOf(1, 0));
    EXPECT_EQ(log.fired(), SignalNames{});

    // Index 1 of three versions, newest first, has one newer version to redo and one older version
    // to undo, so both moves are possible.
    rig.versions().answer(FakeHistory::positionOf(3, 1)); // for the project
    rig.settle();
    ASSERT_TRUE(rig.history->position());
    EXPECT_EQ(rig.history->position()->versions.size(), 3u);
    EXPECT_TRUE(rig.history->canUndo());
    EXPECT_TRUE(rig.history->canRedo());
    EXPECT_EQ(log.fired(), SignalNames{"positionChanged"});

    rig.busyScopes = {"scene:outro"};
    EXPECT_FALSE(rig.history->canUndo()) << "the project's history waits for every turn";
    EXPECT_FALSE(rig.history->canRedo());

    // The scope on screen changes before the answer comes, with no newer request.
    rig.history->refresh();
    // Changed without a refresh, so no newer request can outdate the one waiting; the answer has
    // to be dropped by comparing its scope with the one on screen.
    rig.scopeOnScreen = "scene:outro";
    rig.versions().answer(FakeHistory::positionOf(7, 0));
    rig.settle();
    EXPECT_EQ(rig.history->position()->versions.size(), 3u) << "the project's answer is not the scene's";
    rig.scopeOnScreen = "project";

    rig.history->refresh();
    // A failed position request clears the position but sets no error, unlike a failed version or
    // preparation.
    rig.versions().fail("History: broken");
    rig.settle();
    EXPECT_FALSE(rig.history->position()) << "a history that cannot answer shows no position";
    EXPECT_EQ(rig.history->error(), std::nullopt);
}

// A scene can move while another scene's turn runs, and the move then names the scope it leaves
// out. Its own turn blocks it, and a turn in any scene blocks the project, since the project's
// history covers them all.
TEST(EditHistory, movesGoThroughTheScopeOnScreenUnlessItsTurnRuns)
{
    struct Case {
        const char* name;
        std::string scope;
        std::set<std::string> busy;
        Texts moves;
    };
    const Case cases[] = {
        {"a scene, no turn", "scene:intro", {}, {"undo scene:intro", "redo scene:intro", "restore scene:intro Restore"}},
        {"a scene beside another scene's turn", "scene:intro", {"scene:outro"},
         {"undo scene:intro leaving out scene:outro", "redo scene:intro leaving out scene:outro",
          "restore scene:intro Restore leaving out scene:outro"}},
        {"a scene whose own turn runs", "scene:intro", {"scene:intro"}, {}},
        {"the project while a scene's turn runs", "project", {"scene:outro"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditHistoryRig rig;
        rig.scopeOnScreen = c.scope;
        rig.busyScopes = c.busy;
        const bool moves = !c.moves.empty();
        // The three moves are asked for before any of them has run. Each is accepted or refused at
        // once by its return value, and the accepted ones reach the fake in the order they were
        // asked for.
        EXPECT_EQ(rig.history->undo(), moves);
        EXPECT_EQ(rig.history->redo(), moves);
        EXPECT_EQ(rig.history->restore(FakeHistory::positionOf(2, 0).versions[1]), moves);
        rig.settle();
        EXPECT_EQ(rig.versions().moves, c.moves);
    }
}

TEST(EditHistory, anUndoFirstRecordsThePendingEdits)
{
    EditHistoryRig rig;
    rig.history->noteEdit("scene:intro", "Moved", fileOf("scene:intro"));
    rig.history->undo();
    rig.settle();
    EXPECT_EQ(rig.recorded(), Texts{"Moved @ scene:intro"});
    EXPECT_EQ(rig.versions().moves, Texts{"undo scene:intro"});
    rig.timers->advance(5s);
    EXPECT_EQ(rig.recorded().size(), 1u);
}

// The version before a turn is skipped when the folder's count equals the one of the last complete
// version. A recorded edit raises the count from 0 to 1 and its version takes note of 1, so
// nothing is due. A change while a version is made leaves it with the older count, and a version
// that left out a turn's work does not cover the folder, so both need another one.
TEST(EditHistory, theEditsVersionBeforeATurnIsSkippedOnlyWhileTheFolderIsKnownUnchanged)
{
    struct Case {
        const char* name;
        std::function<void(EditHistoryRig&)> before;
        bool edits;
    };
    const auto changeBy = [](std::uint64_t reports) {
        return [reports](EditHistoryRig& rig) { *rig.folderChanges += reports; };
    };
    const Case cases[] = {
        {"nothing changed since the project opened", [](EditHistoryRig&) {}, false},
        {"no one vouches for every change", [](EditHistoryRig& rig) { rig.folderChanges.reset(); }, true},
        {"a file changed since", changeBy(1), true},
        {"a person's edit was recorded since",
         [](EditHistoryRig& rig) {
             *rig.folderChanges += 1;
             rig.history->noteEdit("scene:intro", "Moved", fileOf("scene:intro"));
             rig.timers->advance(EditHistory::quietTime);
         },
         false},
        {"a file changed while the last version was being made",
         [](EditHistoryRig& rig) {
             // Raises the count while the fake makes the version, which stands for a file written
             // too late to be surely part of it. It is taken off again below so that the version
             // under test does not raise the count as well.
             rig.versions().onCheckpoint = [&rig] { *rig.folderChanges += 1; };
             rig.history->recordProjectVersion("Renamed");
             rig.settle();
             rig.versions().onCheckpoint = [] {};
         },
         true},
        {"the last version left out the work of a running turn",
         [](EditHistoryRig& rig) {
             rig.busyScopes = {"scene:outro"};
             *rig.folderChanges += 1;
             rig.history->recordProjectVersion("Renamed");
             rig.settle();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditHistoryRig rig;
        rig.openWhileTheWatcherVouches();
        c.before(rig);
        // Counted after the case's own steps, which may record versions themselves; the comparison
        // then sees only what `recordAllChanges` adds.
        const std::size_t made = rig.versions().checkpoints.size();
        detach(rig.history->recordAllChanges("scene:intro"));
        rig.settle();
        EXPECT_EQ(rig.versions().checkpoints.size(), made + (c.edits ? 1 : 0));
    }
}

TEST(EditHistory, aMoveSaysWhetherTheFolderIsKnownToBeRecorded)
{
    struct Case {
        const char* name;
        std::optional<std::uint64_t> changesAtTheMove;
        const char* move;
    };
    const Case cases[] = {
        {"nothing changed since the project opened", 0, "undo scene:intro (folder recorded)"},
        {"a file changed since", 1, "undo scene:intro"},
        {"no one vouches for every change", std::nullopt, "undo scene:intro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditHistoryRig rig;
        rig.openWhileTheWatcherVouches();
        // Opening met a count of 0, so 0 here means unchanged, 1 means that something was written
        // since, and none means that nothing can be said.
        rig.folderChanges = c.changesAtTheMove;
        rig.history->undo();
        rig.settle();
        EXPECT_EQ(rig.versions().moves, Texts{c.move});
    }
}

TEST(EditHistory, aMoveKeepsTheFolderKnownRecordedWithTheFilesItPlaced)
{
    struct Case {
        const char* name;
        std::set<std::string> busy;
        bool edits;
    };
    const Case cases[] = {
        {"the move's version takes in every change", {}, false},
        {"the move's version leaves out another scene's turn", {"scene:outro"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditHistoryRig rig;
        rig.openWhileTheWatcherVouches();
        rig.busyScopes = c.busy;
        // Restoring files raises the count from 0 to 1 during the move. The history must take this
        // as its own doing and still know the folder recorded, unless the move left out a running
        // turn.
        rig.versions().onMove = [&rig] { *rig.folderChanges += 1; }; // the watcher sees the restored files
        rig.history->undo();
        rig.settle();
        // Cleared after the move, so a version that is still made is due to what the move left out
        // and not to a turn running now.
        rig.busyScopes.clear();
        const std::size_t made = rig.versions().checkpoints.size();
        detach(rig.history->recordAllChanges("scene:intro"));
        rig.settle();
        EXPECT_EQ(rig.versions().checkpoints.size(), made + (c.edits ? 1 : 0));
    }
}

// A person's edit made while the agent's version is under way ends up inside that version, so
// undoing it takes the edit back as well and the signal names it. An edit made earlier gets its
// own version first and is not touched by the undo.
TEST(EditHistory, anUndoOfAnAgentsVersionThatTookInAPersonsEditSaysSo)
{
    struct Case {
        const char* name;
        bool editedWhileTheVersionIsMade;
        Texts said;
    };
    const Case cases[] = {
        {"the person's edit came first: a version of its own", false, {}},
        {"the person's edit came while the agent's version was made", true, {"scene:intro: Moved layer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditHistoryRig rig;
        Texts said;
        QObject::connect(
            rig.history.get(), &EditHistory::undoTakesBackPersonsEdits,
            [&](const std::string& scope, const std::string& labels) { said.push_back(scope + ": " + labels); });
        rig.busyScopes = {"scene:intro"};
        const auto edit = [&rig] { rig.history->noteEdit("scene:intro", "Moved layer", fileOf("scene:intro")); };
        if (c.editedWhileTheVersionIsMade)
            rig.versions().onCheckpoint = [&rig, edit] {
                if (rig.versions().checkpoints.empty())
                    edit();
            };
        else
            edit();
        // The fake numbers its versions from c1. An edit that came first takes c1 and leaves c2 to
        // the agent; otherwise the agent's version is the first.
        const std::string agentVersion = c.editedWhileTheVersionIsMade ? "c1" : "c2";
        rig.versions().changed[agentVersion] = {"scenes/intro/scene.json"};
        rig.recordTurn(SessionScope::scene("intro"));
        // The turn has to be over before the undo, which its own scope would otherwise refuse.
        rig.busyScopes.clear();
        const Checkpoint agent{agentVersion, "Make it blue", {}, Checkpoint::Source::agent, "scene:intro"};
        const Checkpoint before{"c0", "Project created", {}, Checkpoint::Source::user, std::nullopt};
        rig.answerAll({{agent, before}, 0});
        EXPECT_TRUE(rig.history->undo());
        EXPECT_EQ(said, c.said);
    }
}

// The answer is true when a scene's turn changed a file outside its own folder. The folder has to
// match as a whole: "scenes/intro2/Motion.tsx" begins with "scenes/intro" but lies outside the
// scene "intro". For a project turn no file lies outside.
TEST(EditHistory, anAgentTurnsVersionTellsWhetherItChangedFilesOutsideItsScene)
{
    struct Case {
        const char* name;
        SessionScope scope;
        Texts changed;
        bool shared;
    };
    const Case cases[] = {
        {"a scene turn within its folder", SessionScope::scene("intro"), {"scenes/intro/Motion.tsx"}, false},
        {"a scene turn that also changed a shared file", SessionScope::scene("intro"),
         {"scenes/intro/Motion.tsx", "layers/Title.tsx"}, true},
        {"a scene named like the start of another", SessionScope::scene("intro"), {"scenes/intro2/Motion.tsx"}, true},
        {"a project turn", SessionScope::project(), {"layers/Title.tsx"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditHistoryRig rig;
        rig.busyScopes = {c.scope.key(), "scene:outro"};
        rig.versions().changed["c1"] = c.changed;
        EXPECT_EQ(rig.recordTurn(c.scope), c.shared);
        ASSERT_EQ(rig.versions().checkpoints.size(), 1u);
        EXPECT_EQ(rig.versions().checkpoints[0].source, Checkpoint::Source::agent);
        EXPECT_EQ(rig.versions().checkpoints[0].scope, c.scope.key());
        EXPECT_EQ(rig.versions().checkpoints[0].inProgress, Texts{"scene:outro"}) << "its own scope is taken in";
    }
}

TEST(EditHistory, aHistoryDroppedWhileASleepAndARequestWaitLeavesNothingBehind)
{
    EditHistoryRig rig;
    rig.history->noteEdit("scene:intro", "Moved", fileOf("scene:intro"));
    rig.history->refresh();
    ASSERT_GE(rig.versions().waiting(), 1u);
    // The one sleep is the quiet time of the noted edit, and the waiting request comes from the
    // refresh; together they are the two places where work is suspended when the history is
    // destroyed.
    EXPECT_EQ(rig.timers->pending(), 1u);
    std::shared_ptr<FakeHistory> versions = rig.made.back();

    rig.history.reset();
    rig.settle();
    EXPECT_EQ(rig.timers->pending(), 0u);
    // The history answers an owner that is gone: the answer goes nowhere.
    while (versions->waiting() > 0)
        versions->answer(FakeHistory::positionOf(1, 0));
    rig.timers->advance(5s);
    EXPECT_TRUE(versions->checkpoints.empty());
}

TEST(EditHistory, aVersionWaitsForTheWatchersReportOfChangesOnTheirWayWhileLateWorkWaitsForNothing)
{
    EditHistoryRig rig;
    rig.openWhileTheWatcherVouches();
    // Set after opening, so the reports asked for while the project opens are still answered at
    // once and just the later ones wait.
    rig.reportsWait = true;
    const std::size_t made = rig.versions().checkpoints.size();
    rig.history->noteEdit("scene:intro", "Moved", fileOf("scene:intro"));
    rig.timers->advance(EditHistory::quietTime);
    EXPECT_EQ(rig.versions().checkpoints.size(), made) << "no version before the report";
    ASSERT_EQ(rig.waitingReports.size(), 1u);
    rig.answerReports();
    EXPECT_EQ(rig.recorded().back(), "Moved @ scene:intro");

    // The report of a change on its way makes the folder's count move on: the
    // version before a turn is not skipped then.
    detach(rig.history->recordAllChanges("scene:intro"));
    rig.settle();
    *rig.folderChanges += 1;
    rig.answerReports();
    EXPECT_EQ(rig.recorded().back(), "Edits @ -");

    // An ended turn's late work is looked for on each report of the watcher,
    // which asks it for nothing more.
    rig.authors.begin("scene:outro", "Make it red");
    rig.authors.end("scene:outro");
    // Reports are still set to wait here, so late work that asked for one would be stuck as well
    // as counted.
    const int asked = rig.reportsAsked;
    rig.history->recordLateWork();
    rig.settle();
    EXPECT_EQ(rig.reportsAsked, asked);
}

} // namespace
} // namespace zoetra
