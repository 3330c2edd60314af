// The agent's turns alone, over the concerns they read and write on fakes:
// a two-scene project on disk, recording agents and version histories, on
// virtual time. From the user's chat item through the agent's events to the
// versions around the turn, and the chat's Stop.
#include "app/conversation/PersistedChats.hpp"
#include "kit/core/agents/AgentError.hpp"
#include "kit/core/history/HistoryTexts.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/support/TaskSleep.hpp"
#include "kit/support/WriteTrace.hpp"
#include "tests/testing/AgentTurnsRig.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/RunningTurns.hpp"

#include <gtest/gtest.h>

#include <QThreadPool>

namespace zoetra::agentTurnTest {
namespace {

using namespace std::chrono_literals;
using Kind = ChatItem::Kind;

/// What a chat item shows, without its id.
struct Shown {
    Kind kind;
    std::string text;
    std::optional<std::string> layer;
    friend bool operator==(const Shown&, const Shown&) = default;
};
void PrintTo(const Shown& item, std::ostream* out)
{
    *out << kindName(item.kind) << " \"" << item.text << "\"" << (item.layer ? " layer " + *item.layer : "");
}

std::vector<Shown> shown(const std::vector<ChatItem>& items)
{
    std::vector<Shown> result;
    for (const ChatItem& item : items)
        result.push_back({item.kind, item.text, item.layer});
    return result;
}

QCoro::Task<void> runAndKeep(AgentTurns* turns, SessionScope scope, std::string text, bool fromUser,
                             std::optional<std::string> label, std::shared_ptr<std::optional<bool>> result)
{
    *result = co_await turns->runTurn(std::move(scope), std::move(text), fromUser, std::move(label));
}

/// The turns with a two-scene project open (the intro, selected, has a text
/// layer), the fake Claude Code installed and a history that records checkpoints.
class TurnRig {
public:
    TurnRig()
    {
        project.write(".zoetra/.keep", "");
        rig.agents.installed = {"claude-code"};
        rig.detectAgents();
        rig.open(project.root());
    }

    test::FakeVersionHistory& versions() { return rig.versions(); }
    test::FakeAgentSession& agent() { return *rig.agents.starts.back().session; }
    AgentEventChannel& channel() { return *agent().turns.back(); }
    std::vector<Shown> log(const std::string& key)
    {
        const auto found = rig.conversation.chats().find(key);
        return found == rig.conversation.chats().end() ? std::vector<Shown>{} : shown(found->second);
    }

    /// Starts a turn; its result appears once it has ended.
    std::shared_ptr<std::optional<bool>> start(SessionScope scope, std::string text, bool fromUser = true,
                                               std::optional<std::string> label = std::nullopt)
    {
        auto result = std::make_shared<std::optional<bool>>();
        detach(runAndKeep(&rig.turns(), std::move(scope), std::move(text), fromUser, std::move(label), result));
        rig.advance(0ms);
        return result;
    }
    /// Lets the agent of the latest turn say `events`, then end its stream.
    void reply(const std::vector<AgentEvent>& events)
    {
        for (const AgentEvent& event : events)
            channel().push(event);
        channel().finish();
        rig.advance(0ms);
    }

    /// The agent versions made, each as its scope and the files it left out.
    std::vector<std::pair<std::string, std::vector<std::string>>> agentVersionsLeavingOut()
    {
        std::vector<std::pair<std::string, std::vector<std::string>>> made;
        for (const test::FakeVersionHistory::Recorded& checkpoint : versions().checkpoints)
            if (checkpoint.source == Checkpoint::Source::agent)
                made.emplace_back(checkpoint.scope.value_or("-"), checkpoint.filesLeftOut);
        return made;
    }

    test::ProjectFixture project{
        {{"intro", 2000, R"([{"type":"Text","id":"title","name":"Title","props":{"text":"Hi"}}])"}, {"outro", 3000}}};
    test::AgentTurnsRig rig;
};

class AgentTurnTest : public ::testing::Test, public TurnRig {};

TEST_F(AgentTurnTest, aScriptedSceneTurn)
{
    rig.selection.selectLayer("title");
    const auto result = start(SessionScope::scene("intro"), "Make it blue");
    EXPECT_EQ(rig.conversation.busyScopes(), std::set<std::string>{"scene:intro"});
    EXPECT_EQ(rig.conversation.workingLayers(), (std::map<std::string, std::string>{{"scene:intro", "title"}}));
    EXPECT_EQ(rig.toolHost.warmUps, 1) << "the tools' browser starts with the turn";
    EXPECT_EQ(rig.toolHost.heldFor, std::vector<std::filesystem::path>{project.root()});
    EXPECT_EQ(rig.toolHost.turnsHeld(), 1) << "and stays warm while it runs";
    ASSERT_EQ(agent().messages.size(), 1u);
    EXPECT_EQ(agent().messages[0].text, "Make it blue");
    EXPECT_EQ(agent().messages[0].context, rig.turns().context().text(SessionScope::scene("intro"), true));
    EXPECT_NE(agent().messages[0].context->find("The user has the layer \"Title\""), std::string::npos);

    agent().setSessionID("abc");
    reply({AgentEvent::sessionStarted("abc"), AgentEvent::text("On it."),
           AgentEvent::toolUse("Edit", "/p/scenes/a/x.tsx"), AgentEvent::text("It is blue now."),
           AgentEvent::turnComplete(12'500, 0.0512)});

    EXPECT_EQ(*result, true);
    EXPECT_EQ(rig.toolHost.turnsHeld(), 0) << "the turn's end lets the tools go";
    EXPECT_EQ(log("scene:intro"), (std::vector<Shown>{{Kind::user, "Make it blue", "Title"},
                                                      {Kind::assistant, "On it.", std::nullopt},
                                                      {Kind::tool, "Edit \xC2\xB7 x.tsx", std::nullopt},
                                                      {Kind::assistant, "It is blue now.", std::nullopt},
                                                      {Kind::status, "13s \xC2\xB7 $0.05", std::nullopt}}));
    EXPECT_EQ(rig.conversation.sessionIDs().at("scene:intro"), "abc");
    EXPECT_TRUE(rig.conversation.busyScopes().empty());
    EXPECT_TRUE(rig.conversation.workingLayers().empty());
    EXPECT_TRUE(rig.conversation.unseenReplies().empty()) << "the chat was on screen";

    const PersistedChats file = readPersistedChats(project.root());
    EXPECT_EQ(file.chats, rig.conversation.chats());
    EXPECT_EQ(file.sessionIDs.at("scene:intro"), "abc");

    ASSERT_EQ(versions().checkpoints.size(), 2u);
    EXPECT_EQ(versions().checkpoints[0].message, "Edits");
    EXPECT_EQ(versions().checkpoints[0].source, Checkpoint::Source::user);
    EXPECT_EQ(versions().checkpoints[0].scope, std::nullopt);
    EXPECT_EQ(versions().checkpoints[1].message, "Make it blue");
    EXPECT_EQ(versions().checkpoints[1].source, Checkpoint::Source::agent);
    EXPECT_EQ(versions().checkpoints[1].scope, "scene:intro");
}

TEST_F(AgentTurnTest, aBurstOfEventsReachesTheChatAsOneChange)
{
    start(SessionScope::scene("intro"), "Tidy up");
    int changes = 0;
    QObject::connect(&rig.conversation, &Conversation::chatsChanged, [&changes] { ++changes; });
    for (int step = 0; step < 10'000; ++step)
        channel().push(AgentEvent::toolUse("Bash", "echo " + std::to_string(step)));
    rig.advance(0ms);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(log("scene:intro").size(), 10'001u);
    EXPECT_EQ(log("scene:intro").back().text, "Bash \xC2\xB7 echo 9999");
    reply({AgentEvent::text("Tidied."), AgentEvent::turnComplete()});
    EXPECT_EQ(changes, 2);
}

TEST_F(AgentTurnTest, pendingManualEditsAreRecordedBeforeTheTurn)
{
    rig.history.noteEdit("scene:intro", "Renamed layer", project.root() / "scenes/intro/scene.json");
    start(SessionScope::project(), "Tidy up");
    reply({});
    ASSERT_EQ(versions().checkpoints.size(), 3u);
    EXPECT_EQ(versions().checkpoints[0].message, "Renamed layer");
    EXPECT_EQ(versions().checkpoints[0].scope, "scene:intro");
    EXPECT_EQ(versions().checkpoints[1].message, "Edits");
    EXPECT_EQ(versions().checkpoints[2].scope, "project");
}

TEST_F(AgentTurnTest, failuresEndWithAnErrorItemAndReleaseTheScope)
{
    struct Case {
        const char* name;
        bool beforeTheTurn; ///< `fail` runs before the turn starts, else while it runs
        std::function<void(TurnRig&)> fail;
        std::vector<Shown> log;
        bool idStored;
    };
    const Case cases[] = {
        {"the session cannot start", true,
         [](TurnRig& t) { t.rig.agents.failStart = "Claude Code is not installed"; },
         {{Kind::user, "Go", {}}, {Kind::error, "Claude Code is not installed", {}}},
         false},
        {"an error event", false,
         [](TurnRig& t) {
             t.reply({AgentEvent::text("Trying"), AgentEvent::error("Rate limited"), AgentEvent::text("Gave up")});
         },
         {{Kind::user, "Go", {}}, {Kind::assistant, "Trying", {}}, {Kind::error, "Rate limited", {}},
          {Kind::assistant, "Gave up", {}}},
         true},
        {"the stream fails", false,
         [](TurnRig& t) {
             t.channel().push(AgentEvent::text("Hm"));
             t.channel().fail(std::make_exception_ptr(AgentError::turnInProgress()));
             t.rig.advance(0ms);
         },
         {{Kind::user, "Go", {}}, {Kind::assistant, "Hm", {}},
          {Kind::error, "The agent is still working on the previous message", {}}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurnRig t;
        if (c.beforeTheTurn)
            c.fail(t);
        const auto result = t.start(SessionScope::project(), "Go");
        if (!c.beforeTheTurn)
            c.fail(t);
        EXPECT_EQ(*result, false);
        EXPECT_EQ(t.log("project"), c.log);
        EXPECT_TRUE(t.rig.conversation.busyScopes().empty());
        EXPECT_EQ(t.rig.conversation.sessionIDs().contains("project"), c.idStored);
        EXPECT_EQ(shown(readPersistedChats(t.project.root()).chats["project"]), c.log);
        ASSERT_FALSE(t.versions().checkpoints.empty());
        EXPECT_EQ(t.versions().checkpoints.back().source, Checkpoint::Source::agent) << "recorded on every path";
    }
}

TEST_F(AgentTurnTest, refusedTurnsChangeNothing)
{
    start(SessionScope::scene("intro"), "First");
    const std::size_t starts = rig.agents.starts.size();
    const auto before = rig.conversation.chats();
    EXPECT_EQ(test::runTask(rig.turns().runTurn(SessionScope::scene("intro"), "Again", true)), false) << "busy";
    rig.turns().send("Again");
    rig.turns().send(" \n\t ");
    rig.advance(0ms);
    EXPECT_EQ(rig.conversation.chats(), before);
    EXPECT_EQ(rig.agents.starts.size(), starts);
    EXPECT_EQ(rig.toolHost.warmUps, 1) << "only the turn that ran started the tools' browser";

    rig.agents.installed = {};
    rig.detectAgents();
    EXPECT_EQ(test::runTask(rig.turns().runTurn(SessionScope::project(), "x", true)), false) << "no agent";
    test::AgentTurnsRig empty;
    empty.agents.installed = {"claude-code"};
    empty.detectAgents();
    EXPECT_EQ(test::runTask(empty.turns().runTurn(SessionScope::project(), "x", true)), false) << "no project";
    EXPECT_EQ(rig.conversation.chats(), before);
    EXPECT_TRUE(empty.conversation.chats().empty());
    EXPECT_EQ(rig.conversation.busyScopes(), std::set<std::string>{"scene:intro"});
}

TEST_F(AgentTurnTest, sendGoesToTheChatOnScreenAndAnotherScopeRunsAtOnce)
{
    rig.selection.selectLayer("title");
    rig.windowState.showChat(ChatScope::project);
    rig.turns().send("  Make the whole video faster\n");
    EXPECT_EQ(log("project"), (std::vector<Shown>{{Kind::user, "Make the whole video faster", {}}}))
        << "no layer in the project chat";
    EXPECT_TRUE(rig.conversation.workingLayers().empty());
    rig.windowState.showChat(ChatScope::scene);
    rig.turns().send("Bigger");
    EXPECT_EQ(log("scene:intro"), (std::vector<Shown>{{Kind::user, "Bigger", "Title"}}));
    EXPECT_EQ(rig.conversation.busyScopes(), (std::set<std::string>{"project", "scene:intro"}));
    ASSERT_EQ(rig.agents.starts.size(), 2u);
    EXPECT_EQ(rig.agents.starts[0].scopeKey, "project");
    EXPECT_EQ(rig.agents.starts[1].scopeKey, "scene:intro");
}

TEST_F(AgentTurnTest, aLabelledProgramTurn)
{
    rig.selection.selectLayer("title");
    const auto result = start(SessionScope::scene("intro"), "A long prompt about the art direction file ...", false,
                              "Fix the art direction file");
    EXPECT_EQ(agent().messages.at(0).text, "A long prompt about the art direction file ...");
    EXPECT_EQ(agent().messages.at(0).context->find("The playhead"), std::string::npos);
    EXPECT_TRUE(rig.conversation.workingLayers().empty());
    reply({AgentEvent::text("Fixed.")});
    EXPECT_EQ(*result, true);
    EXPECT_EQ(log("scene:intro").front(), (Shown{Kind::user, "Fix the art direction file", {}}));
    EXPECT_EQ(versions().checkpoints.back().message, "Fix the art direction file");
}

TEST_F(AgentTurnTest, aReplyNotOnScreenIsNotedAsUnseenWithWhetherTheTurnFailed)
{
    struct Case {
        const char* name;
        std::function<void(test::AgentTurnsRig&)> look;
        std::vector<AgentEvent> events;
        std::optional<std::string> unseen;
        bool failed;
    };
    const Case cases[] = {
        {"on screen", [](test::AgentTurnsRig&) {}, {AgentEvent::text("Done.")}, std::nullopt, false},
        {"another tab", [](test::AgentTurnsRig& r) { r.windowState.showSidebarTab(SidebarTab::design); },
         {AgentEvent::text("Done.")}, "Done.", false},
        {"another scope", [](test::AgentTurnsRig& r) { r.windowState.showChat(ChatScope::project); },
         {AgentEvent::text("First."), AgentEvent::error("Stopped"), AgentEvent::turnComplete(1000)}, "Stopped", true},
        {"a failure the agent talked past",
         [](test::AgentTurnsRig& r) { r.windowState.showSidebarTab(SidebarTab::design); },
         {AgentEvent::error("thread/resume failed"), AgentEvent::text("Gave up.")}, "Gave up.", true},
        {"another scene", [](test::AgentTurnsRig& r) { r.selection.selectScene("outro"); },
         {AgentEvent::text("Done."), AgentEvent::toolUse("Edit", "/p/x.tsx")}, "Done.", false},
        {"nothing said", [](test::AgentTurnsRig& r) { r.windowState.showSidebarTab(SidebarTab::animation); },
         {AgentEvent::toolUse("Edit", "/p/x.tsx")}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurnRig t;
        t.start(SessionScope::scene("intro"), "Go");
        c.look(t.rig);
        t.reply(c.events);
        const auto& unseen = t.rig.conversation.unseenReplies();
        EXPECT_EQ(unseen.contains("scene:intro") ? std::optional(unseen.at("scene:intro")) : std::nullopt, c.unseen);
        EXPECT_EQ(t.rig.conversation.unseenReplyFailed("scene:intro"), c.failed);
    }

    // A new turn of the scope forgets its unseen reply; others keep theirs.
    test::leaveUnseenReply(rig.conversation, "scene:intro", "Old");
    test::leaveUnseenReply(rig.conversation, "project", "Other");
    start(SessionScope::scene("intro"), "Again");
    EXPECT_EQ(rig.conversation.unseenReplies(), (std::map<std::string, std::string>{{"project", "Other"}}));
    EXPECT_FALSE(rig.conversation.unseenReplyFailed("scene:intro"));
}

TEST_F(AgentTurnTest, liveEditsAreForgottenWhenTheLastTurnEnds)
{
    start(SessionScope::scene("intro"), "One");
    auto& first = agent();
    start(SessionScope::project(), "Two");
    rig.conversation.noteLiveEdits({"scenes/outro/scene.tsx"});
    EXPECT_TRUE(rig.turns().isWorking("outro"));
    agent().turns.back()->finish();
    rig.advance(0ms);
    EXPECT_EQ(rig.conversation.liveEditedScenes(), std::set<std::string>{"outro"});
    // Whoever hears that no turn runs any more no longer sees a scene edited live.
    std::vector<std::set<std::string>> editedWhenIdle;
    QObject::connect(&rig.conversation, &Conversation::busyScopesChanged, &rig.conversation, [&] {
        if (rig.conversation.busyScopes().empty())
            editedWhenIdle.push_back(rig.conversation.liveEditedScenes());
    });
    first.turns.back()->finish();
    rig.advance(0ms);
    EXPECT_TRUE(rig.conversation.liveEditedScenes().empty());
    EXPECT_EQ(editedWhenIdle, std::vector<std::set<std::string>>{{}});
}

TEST_F(AgentTurnTest, whetherASceneIsWorkedOn)
{
    EXPECT_FALSE(rig.turns().isWorking("intro"));
    start(SessionScope::project(), "Whole video");
    EXPECT_FALSE(rig.turns().isWorking("intro")) << "a project turn alone";
    start(SessionScope::scene("intro"), "Scene");
    EXPECT_TRUE(rig.turns().isWorking("intro"));
    EXPECT_FALSE(rig.turns().isWorking("outro"));
    rig.generation.markWorking("outro");
    EXPECT_TRUE(rig.turns().isWorking("outro"));
}

TEST_F(AgentTurnTest, stopInterruptsTheTurnOnScreen)
{
    start(SessionScope::scene("intro"), "Go");
    start(SessionScope::project(), "Go");
    auto& project = agent();
    auto& intro = *rig.agents.starts.front().session;
    rig.turns().stopAgent();
    EXPECT_EQ(intro.interrupts, 1);
    EXPECT_EQ(project.interrupts, 0);
    EXPECT_EQ(rig.conversation.busyScopes().size(), 2u) << "the turn ends when its stream ends";
    intro.turns.back()->push(AgentEvent::error("Stopped"));
    intro.turns.back()->finish();
    rig.advance(0ms);
    EXPECT_EQ(rig.conversation.busyScopes(), std::set<std::string>{"project"});
}

TEST_F(AgentTurnTest, theAgentCheckpointWarnsAboutSharedFiles)
{
    struct Case {
        const char* name;
        SessionScope scope;
        std::vector<std::string> changed;
        bool headsUp;
    };
    const Case cases[] = {
        {"own folder", SessionScope::scene("intro"), {"scenes/intro/scene.json", "scenes/intro/Title.tsx"}, false},
        {"a shared component", SessionScope::scene("intro"),
         {"scenes/intro/scene.json", "components/Title.tsx", "timeline.json"}, true},
        {"a folder with the same prefix", SessionScope::scene("intro"), {"scenes/intro2/scene.json"}, true},
        {"a project turn", SessionScope::project(), {"scenes/intro/scene.json", "components/Title.tsx"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurnRig t;
        t.versions().changed["c2"] = c.changed; // after the "Edits" checkpoint c1
        t.start(c.scope, "Go");
        const std::size_t requests = t.versions().positionRequests.size();
        t.reply({AgentEvent::text("Done.")});
        const std::vector<Shown> log = t.log(c.scope.key());
        const Shown headsUp{Kind::status, std::string(AgentTurns::sharedFilesHeadsUp), {}};
        EXPECT_EQ(log.back() == headsUp, c.headsUp);
        EXPECT_EQ(std::count(log.begin(), log.end(), headsUp), c.headsUp ? 1 : 0);
        EXPECT_EQ(t.versions().positionRequests.size(), requests + 1) << "the position is refreshed";
    }
}

TEST_F(AgentTurnTest, versionsMadeWhileOtherTurnsRunLeaveTheirScenesOut)
{
    start(SessionScope::scene("intro"), "Animate the intro");
    start(SessionScope::project(), "Tighten the timing");
    start(SessionScope::scene("outro"), "Animate the outro");
    ASSERT_EQ(rig.agents.starts.size(), 3u);
    const auto finish = [&](std::size_t turn) {
        AgentEventChannel& events = *rig.agents.starts[turn].session->turns.back();
        events.push(AgentEvent::text("Done."));
        events.finish();
        rig.advance(0ms);
    };
    finish(2);
    finish(0);
    finish(1);

    using Recorded = test::FakeVersionHistory::Recorded;
    std::vector<std::pair<std::optional<std::string>, std::vector<std::string>>> made;
    for (const Recorded& checkpoint : versions().checkpoints)
        made.emplace_back(checkpoint.scope, checkpoint.inProgress);
    using Strings = std::vector<std::string>;
    EXPECT_EQ(made, (std::vector<std::pair<std::optional<std::string>, Strings>>{
                        {std::nullopt, Strings{}},                            // before the intro's turn
                        {std::nullopt, Strings{"scene:intro"}},               // before the project's turn
                        {std::nullopt, Strings{"project", "scene:intro"}},    // before the outro's turn
                        {"scene:outro", Strings{"project", "scene:intro"}},   // the outro's own work only
                        {"scene:intro", Strings{"project"}},
                        {"project", Strings{}},
                    }));
}

TEST_F(AgentTurnTest, eachTurnsVersionTakesTheFilesItsAgentWroteAndNoneOfAnotherRunningTurn)
{
    start(SessionScope::scene("intro"), "Animate the intro");
    start(SessionScope::scene("outro"), "Animate the outro");
    ASSERT_EQ(rig.agents.starts.size(), 2u);
    AgentEventChannel& intro = *rig.agents.starts[0].session->turns.back();
    AgentEventChannel& outro = *rig.agents.starts[1].session->turns.back();
    outro.push(AgentEvent::fileChanged((project.root() / "components/Badge.tsx").string()));
    outro.push(AgentEvent::fileChanged("/elsewhere/notes.md"));
    intro.push(AgentEvent::fileChanged("scenes/intro/Motion.tsx"));
    intro.push(AgentEvent::fileChanged("components/Title.tsx"));
    rig.advance(0ms);
    // The intro ends while the outro's turn is still at work on the shared badge.
    intro.finish();
    rig.advance(0ms);
    outro.finish();
    rig.advance(0ms);

    using Strings = std::vector<std::string>;
    EXPECT_EQ(agentVersionsLeavingOut(), (std::vector<std::pair<std::string, Strings>>{
                                 {"scene:intro", Strings{"components/Badge.tsx"}}, // the outro's, for its own version
                                 {"scene:outro", Strings{}},
                             }));
    const auto& checkpoints = versions().checkpoints;
    const auto introsVersion = std::find_if(checkpoints.begin(), checkpoints.end(), [](const auto& checkpoint) {
        return checkpoint.source == Checkpoint::Source::agent;
    });
    ASSERT_NE(introsVersion, checkpoints.end());
    EXPECT_EQ(introsVersion->takenIn, (Strings{"components/Title.tsx", "scenes/intro/Motion.tsx"}));
    EXPECT_TRUE(rig.authors.authors().empty()) << "a turn's files go with it";
}

/// Two scene turns run at once; the intro's programs write files its agent
/// does not name (its write trace tells them), the outro's agent names one.
/// The folder saw the rest change while both ran. When the outro ends first:
/// `several` are the files its version leaves to a version of their own,
/// `outro` what its version takes in and `leftOut` what it leaves out.
TEST_F(AgentTurnTest, aTurnsVersionTakesWhatItsProgramsWroteAndLeavesWhatSeveralTurnsMayHaveWritten)
{
    using Strings = std::vector<std::string>;
    struct Case {
        const char* name;
        Strings traced; // by the intro's programs
        Strings seen;   // by the folder, while both turns run
        Strings several;
        Strings outro;
        Strings leftOut;
    };
    const Case cases[] = {
        {"a shared file the intro's programs wrote is the intro's",
         {"components/Badge.tsx"}, {"components/Badge.tsx"}, {}, {"components/Title.tsx"}, {"components/Badge.tsx"}},
        {"a file both turns wrote is of neither",
         {"components/Title.tsx"}, {}, {"components/Title.tsx"}, {}, {"components/Title.tsx"}},
        {"a shared file no turn wrote that the folder saw change is of neither",
         {}, {"components/Badge.tsx"}, {"components/Badge.tsx"}, {"components/Title.tsx"}, {"components/Badge.tsx"}},
        {"a file in a running scene's folder is that scene turn's",
         {}, {"scenes/intro/Motion.tsx", "scenes/outro/Motion.tsx"}, {}, {"components/Title.tsx", "scenes/outro/Motion.tsx"},
         {"scenes/intro/Motion.tsx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurnRig t;
        t.start(SessionScope::scene("intro"), "Animate the intro");
        t.start(SessionScope::scene("outro"), "Animate the outro");
        ASSERT_EQ(t.rig.agents.starts.size(), 2u);
        AgentEventChannel& intro = *t.rig.agents.starts[0].session->turns.back();
        AgentEventChannel& outro = *t.rig.agents.starts[1].session->turns.back();
        auto trace = std::make_shared<WriteTrace>(t.project.root());
        for (const std::string& file : c.traced)
            trace->note((t.project.root() / file).string());
        t.rig.authors.follow("scene:intro", trace);
        outro.push(AgentEvent::fileChanged("components/Title.tsx"));
        t.rig.advance(0ms);
        t.rig.authors.sight(std::set<std::string>(c.seen.begin(), c.seen.end()));
        outro.finish();
        t.rig.advance(0ms);

        Strings made;
        for (const test::FakeVersionHistory::Recorded& version : t.versions().checkpoints)
            if (version.source == Checkpoint::Source::agent)
                made.push_back(version.message);
        const std::string outroLabel = "Animate the outro";
        const test::FakeVersionHistory::Recorded& last = t.versions().checkpoints.back();
        if (c.several.empty()) {
            EXPECT_EQ(made, Strings{outroLabel});
        } else {
            EXPECT_EQ(made, (Strings{historytexts::severalAuthors + c.several.front(), outroLabel}));
            const auto& shared = t.versions().checkpoints.at(t.versions().checkpoints.size() - 2);
            EXPECT_EQ(shared.scope, std::nullopt);
            EXPECT_TRUE(shared.onlyTakenIn);
            EXPECT_EQ(shared.takenIn, c.several);
        }
        EXPECT_EQ(last.takenIn, c.outro);
        EXPECT_EQ(last.filesLeftOut, c.leftOut);
        const std::vector<Shown> chat = t.log("scene:outro");
        EXPECT_TRUE(std::none_of(chat.begin(), chat.end(), [](const Shown& item) { return item.kind == Kind::status; }))
            << "no heads-up";
        intro.finish();
        t.rig.advance(0ms);
    }
}

TEST_F(AgentTurnTest, aPersonsEditsOfASceneDuringItsTurnAreAVersionOfTheirOwn)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds turnEndsAfter;
    };
    const Case cases[] = {
        {"the edits go quiet while the turn runs", EditHistory::quietTime + 1ms},
        {"the turn ends first", 100ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurnRig t;
        t.start(SessionScope::scene("intro"), "Make it blue");
        AgentEventChannel& events = t.channel();
        events.push(AgentEvent::fileChanged("scenes/intro/Title.tsx"));
        t.rig.advance(0ms);
        t.rig.history.noteEdit("scene:intro", "Moved layer", t.project.root() / "scenes/intro/scene.json");
        t.rig.advance(c.turnEndsAfter);
        t.reply({AgentEvent::text("Done.")});
        t.rig.advance(EditHistory::quietTime);

        std::vector<std::string> made;
        for (const auto& checkpoint : t.versions().checkpoints)
            if (checkpoint.message != "Edits")
                made.push_back(std::string(sourceText(checkpoint.source)) + " " + checkpoint.message + " @ " +
                               checkpoint.scope.value_or("-"));
        EXPECT_EQ(made, (std::vector<std::string>{"user Moved layer @ scene:intro", "agent Make it blue @ scene:intro"}));
        const auto& personal = t.versions().checkpoints.at(1);
        EXPECT_EQ(personal.inProgress, std::vector<std::string>{"scene:intro"}) << "the agent's work waits";
        EXPECT_EQ(personal.takenIn, std::vector<std::string>{"scenes/intro/scene.json"}) << "the person's is taken in";
        EXPECT_EQ(t.versions().checkpoints.back().takenIn, std::vector<std::string>{"scenes/intro/Title.tsx"})
            << "the agent's own";
    }
}

TEST_F(AgentTurnTest, aHistoryFailureAfterTheTurnIsShown)
{
    versions().failCheckpoints = "History: fatal: index.lock exists";
    const auto result = start(SessionScope::scene("intro"), "Go");
    EXPECT_EQ(rig.history.error(), std::nullopt) << "before the turn the history is silent";
    reply({AgentEvent::text("Done.")});
    EXPECT_EQ(*result, true);
    EXPECT_EQ(rig.history.error(), "History: fatal: index.lock exists");
    EXPECT_TRUE(rig.conversation.busyScopes().empty());
}

TEST_F(AgentTurnTest, aTurnResumedAfterTheTurnsAreGoneStopsQuietly)
{
    const std::filesystem::path log = project.root() / ".zoetra/chats.json";
    const auto written = [&] {
        // A write of the log under way lands first.
        QThreadPool::globalInstance()->waitForDone();
        rig.advance(0ms);
        return std::filesystem::exists(log) ? std::optional(test::readFile(log)) : std::nullopt;
    };
    rig.turns().send("Go");
    test::FakeAgentSession& left = agent();
    const std::optional<std::string> atTheStart = written();
    rig.dropTurns();
    left.turns.back()->push(AgentEvent::text("Too late"));
    left.turns.back()->finish();
    rig.advance(0ms);
    EXPECT_EQ(written(), atTheStart) << "nothing more was written";
}

// ---- Through the model ----

/// A model with the same two-scene project open, the fake Claude Code installed
/// and a history that records checkpoints: opening another project is the
/// model's, and it cancels the work of the project it leaves.
class ModelTurnTest : public ::testing::Test {
protected:
    ModelTurnTest()
    {
        project.write(".zoetra/.keep", "");
        rig.agents.installed = {"claude-code"};
        test::runTask(model().agentAvailability().redetect());
        model().open(project.root(), false);
        rig.advance(0ms);
    }

    AppModel& model() { return rig.model(); }
    test::FakeVersionHistory& history() { return *rig.histories.back(); }
    test::FakeAgentSession& agent() { return *rig.agents.starts.back().session; }
    std::shared_ptr<std::optional<bool>> start(SessionScope scope, std::string text)
    {
        auto result = std::make_shared<std::optional<bool>>();
        detach(runAndKeep(&model().turns(), std::move(scope), std::move(text), true, std::nullopt, result));
        rig.advance(0ms);
        return result;
    }

    test::ProjectFixture project{
        {{"intro", 2000, R"([{"type":"Text","id":"title","name":"Title","props":{"text":"Hi"}}])"}, {"outro", 3000}}};
    test::ModelRig rig;
};

TEST_F(ModelTurnTest, aTurnLeftBehindByAnOpenedProjectOnlyReleasesItsScope)
{
    model().selection().selectLayer("title");
    const auto result = start(SessionScope::scene("intro"), "Make it blue");
    test::FakeAgentSession& left = agent();
    left.setSessionID("from-a");
    left.turns.back()->push(AgentEvent::text("Working on A"));
    rig.advance(0ms);

    test::ProjectFixture other{{{"intro", 1000}}};
    other.write(".zoetra/chats.json", R"({"sessionIDs":{"project":"b-id"},"chats":{}})");
    const std::string fileBefore = readWholeFile(other.root() / ".zoetra/chats.json");
    model().open(other.root(), false);
    rig.advance(0ms);
    const auto chatsBefore = model().conversation().chats();

    left.turns.back()->push(AgentEvent::sessionStarted("from-a"));
    left.turns.back()->push(AgentEvent::text("Done in A"));
    left.turns.back()->push(AgentEvent::turnComplete(2000, 0.1));
    left.turns.back()->finish();
    rig.advance(0ms);

    EXPECT_EQ(*result, false);
    EXPECT_TRUE(model().conversation().busyScopes().empty());
    EXPECT_TRUE(model().conversation().workingLayers().empty());
    EXPECT_EQ(model().conversation().chats(), chatsBefore);
    EXPECT_TRUE(model().conversation().unseenReplies().empty());
    EXPECT_EQ(model().conversation().sessionIDs(), (std::map<std::string, std::string>{{"project", "b-id"}}));
    EXPECT_TRUE(model().conversation().sessions().empty());
    EXPECT_EQ(readWholeFile(other.root() / ".zoetra/chats.json"), fileBefore);
    EXPECT_TRUE(history().checkpoints.empty()) << "B's history";
    EXPECT_EQ(history().root(), other.root());
}

} // namespace
} // namespace zoetra::agentTurnTest
