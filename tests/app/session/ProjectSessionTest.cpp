// The open project's session: made when a project opens, gone with its work
// when the next one replaces it, kept while a failed open leaves it on screen.
#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/session/AppModel.hpp"
#include "app/session/ProjectSession.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zoetra::projectSessionTest {
namespace {

using namespace std::chrono_literals;

/// The real model over fakes with a first project open, the fake Claude Code
/// found, and a second project ready to open.
struct Sessions : ::testing::Test {
    Sessions()
    {
        rig.agents.installed = {"claude-code"};
        test::runTask(model().agentAvailability().redetect());
        model().open(first.root(), false);
        rig.advance(1s);
    }
    AppModel& model() { return rig.model(); }
    /// Deletes what was left to be deleted once the event loop runs.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    test::ProjectFixture first{{{"a", 2000}, {"b", 1000}}};
    test::ProjectFixture second{{{"x", 1000}}};
    test::ModelRig rig;
};

TEST_F(Sessions, openingAnotherProjectDropsTheFirstSessionWithItsWork)
{
    const QPointer<ProjectSession> left = &model().session();
    const TaskGuard leftWork = model().session().projectWork();
    // A music import of the first project waits for the importer.
    rig.musicImported = Completion<Done>();
    model().music().importMusic(first.root() / "song.mp3");
    ASSERT_TRUE(model().music().analyzingMusic());
    QSignalSpy changes(&model(), &AppModel::sessionChanged);

    model().open(second.root(), false);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(left.isNull()) << "the first session goes at once when no turn of it runs";
    EXPECT_FALSE(leftWork.ownerAlive());
    EXPECT_FALSE(rig.watchers.watches()[0]->alive) << "the first project is no longer watched";
    EXPECT_EQ(model().openProject().project()->root, second.root());
    EXPECT_FALSE(model().music().analyzingMusic()) << "the second project's music is its own";

    // The first project's import resumes after its session has gone and touches nothing.
    rig.musicImported.resolve({});
    rig.advance(1s);
    EXPECT_EQ(model().openProject().project()->root, second.root());
    EXPECT_FALSE(model().openProject().project()->music);
    EXPECT_FALSE(model().music().analyzingMusic());
}

TEST_F(Sessions, aProjectThatFailsToOpenKeepsTheSessionOnScreen)
{
    const QPointer<ProjectSession> kept = &model().session();
    const TaskGuard keptWork = model().session().projectWork();
    QSignalSpy changes(&model(), &AppModel::sessionChanged);
    second.remove("timeline.json");

    model().open(second.root(), false);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(kept.data(), &model().session());
    EXPECT_FALSE(keptWork.cancelled());
    EXPECT_TRUE(model().openProject().loadError().has_value()) << "reported on the session that stays";
    EXPECT_EQ(model().openProject().project()->root, first.root());
    EXPECT_TRUE(rig.watchers.watches()[0]->alive);
}

// A turn of the first project runs on to its end after it is left; its session
// goes once the turn has ended, and touches nothing of the second project.
TEST_F(Sessions, aSessionWithATurnStillRunningGoesWhenTheTurnEnds)
{
    model().turns().send("Make it blue");
    rig.advance(0ms);
    ASSERT_EQ(model().conversation().busyScopes(), (std::set<std::string>{"scene:a"}));
    const QPointer<ProjectSession> left = &model().session();
    AgentEventChannel& running = *rig.agents.starts.back().session->turns.back();

    model().open(second.root(), false);
    runDeferredDeletes();
    ASSERT_FALSE(left.isNull()) << "kept while its turn runs";
    EXPECT_NE(left.data(), &model().session());
    EXPECT_TRUE(model().conversation().busyScopes().empty()) << "the second project's chats are free";

    running.push(AgentEvent::text("Done in the first project"));
    running.finish();
    rig.advance(0ms);
    runDeferredDeletes();
    EXPECT_TRUE(left.isNull());
    EXPECT_TRUE(model().conversation().chats().empty());
}

TEST_F(Sessions, aChangeReportedAfterATurnEndedAsksTheWatcherForNothingMore)
{
    test::FakeFileWatchers::Watch& watch = *rig.watchers.watches().back();
    watch.seesEveryChange = true;
    model().turns().send("Make it blue");
    rig.advance(0ms);
    rig.agents.starts.back().session->turns.back()->finish();
    rig.advance(1s);
    ASSERT_TRUE(model().conversation().busyScopes().empty());
    // What the ended turn's programs write now is still followed: each report
    // is looked at for it, without waiting for the watcher again.
    watch.flushesWait = true;
    const int asked = watch.flushes;
    rig.watchers.deliver({"scenes/a/Title.tsx"});
    rig.watchers.deliver({"scenes/b/Title.tsx"});
    EXPECT_EQ(watch.flushes, asked);
}

} // namespace
} // namespace zoetra::projectSessionTest
