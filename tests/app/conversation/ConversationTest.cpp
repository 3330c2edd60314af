#include "app/conversation/Conversation.hpp"

#include "app/conversation/PersistedChats.hpp"
#include "kit/core/chat/ToolLabel.hpp"
#include "tests/testing/FakeAgentHarness.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/SignalLog.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace zoetra {
namespace {

using Kind = ChatItem::Kind;
using Names = std::set<std::string>;
using Ids = std::map<std::string, std::string>;

/// What a log shows, without the items' random ids.
std::vector<std::pair<Kind, std::string>> shownItems(const std::vector<ChatItem>& log)
{
    std::vector<std::pair<Kind, std::string>> shown;
    for (const ChatItem& item : log)
        shown.emplace_back(item.kind, item.text);
    return shown;
}

/// A conversation of a project folder that has its `.zoetra` folder; the
/// project can be closed by emptying `openRoot`.
class ConversationTest : public ::testing::Test {
protected:
    ConversationTest() { test::writeFile(folder.path() / ".zoetra" / ".keep", ""); }

    std::filesystem::path root() const { return folder.path(); }
    PersistedChats written() const { return readPersistedChats(root()); }

    test::TemporaryFolder folder;
    std::optional<std::filesystem::path> openRoot = folder.path();
    ChangeAuthors authors{[this] { return openRoot; }};
    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    Conversation conversation{[this] { return openRoot; }, authors, timers};
};

TEST_F(ConversationTest, theLogsAndConversationIdsComeBackWhenTheProjectOpensAgain)
{
    const ChatItem ask = ChatItem::make(Kind::user, "Make the title bigger", "Title");
    conversation.append(ask, "scene:intro");
    conversation.handle(AgentEvent::sessionStarted("intro-1"), "scene:intro", "codex");
    conversation.handle(AgentEvent::text("Done."), "scene:intro", "codex");
    conversation.append(ChatItem::make(Kind::error, "Stopped"), "project");
    conversation.noteSessionID("project", "project-1", "claude-code");
    EXPECT_FALSE(std::filesystem::exists(PersistedChats::location(root()))) << "nothing is written unasked";
    conversation.persistChats();

    std::optional<std::filesystem::path> otherRoot = root();
    Conversation reopened([&] { return otherRoot; }, authors, timers);
    test::SignalLog log(reopened);
    reopened.open(root());
    EXPECT_EQ(reopened.chats(), conversation.chats());
    EXPECT_EQ(reopened.sessionIDs(), (Ids{{"project", "project-1"}, {"scene:intro", "intro-1"}}));
    EXPECT_EQ(reopened.sessionAgents(), (Ids{{"project", "claude-code"}, {"scene:intro", "codex"}}));
    EXPECT_EQ(reopened.chats().at("scene:intro").front().layer, "Title");
    EXPECT_EQ(log.fired(), Names{"chatsChanged"});

    log.clear();
    reopened.open(root());
    EXPECT_EQ(log.fired(), Names{}) << "the same logs again change nothing on screen";
}

TEST_F(ConversationTest, withoutAProjectOrItsFolderNothingIsWrittenAndTheLogsStay)
{
    openRoot.reset();
    conversation.append(ChatItem::make(Kind::user, "Hi"), "project");
    EXPECT_EQ(conversation.persistenceURL(), std::nullopt);
    EXPECT_NO_THROW(conversation.persistChats());

    test::TemporaryFolder bare;
    openRoot = bare.path() / "gone";
    EXPECT_EQ(conversation.persistenceURL(), bare.path() / "gone" / ".zoetra" / "chats.json");
    EXPECT_NO_THROW(conversation.persistChats());
    EXPECT_FALSE(std::filesystem::exists(bare.path() / "gone"));
    EXPECT_EQ(conversation.chats().at("project").size(), 1u);

    openRoot = root();
    conversation.persistChats();
    EXPECT_EQ(written().chats, conversation.chats()) << "the next write carries what failed before";
}

TEST_F(ConversationTest, openingAnotherProjectStartsItsConversationsAfreshButKeepsTheRunningTurns)
{
    auto session = std::make_shared<test::FakeAgentSession>("a-1");
    conversation.keepSession("project", session, {});
    conversation.noteSessionID("project", "a-1", "claude-code");
    conversation.append(ChatItem::make(Kind::assistant, "Finished in A"), "scene:intro");
    conversation.noteUnseenReply("scene:intro", false);
    conversation.beginTurn("scene:outro", "title");
    conversation.noteLiveEdits({"scenes/outro/scene.json"});

    test::TemporaryFolder other;
    test::writeFile(PersistedChats::location(other.path()), R"({"sessionIDs":{"project":"b-1"},"chats":{}})");
    conversation.open(other.path());

    EXPECT_TRUE(conversation.chats().empty());
    EXPECT_EQ(conversation.sessionIDs(), (Ids{{"project", "b-1"}}));
    EXPECT_TRUE(conversation.sessions().empty());
    EXPECT_TRUE(conversation.unseenReplies().empty()) << "a reply of the project left behind";
    EXPECT_EQ(session->interrupts, 0) << "a session let go is not stopped";
    EXPECT_EQ(conversation.busyScopes(), Names{"scene:outro"}) << "the turn releases its own mark";
    EXPECT_EQ(conversation.workingLayers(), (Ids{{"scene:outro", "title"}}));
    EXPECT_EQ(conversation.liveEditedScenes(), Names{"outro"});
}

TEST_F(ConversationTest, eachAgentEventAddsWhatTheChatShows)
{
    struct Case {
        const char* name;
        AgentEvent event;
        std::vector<std::pair<Kind, std::string>> log;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {"a conversation id", AgentEvent::sessionStarted("abc"), {}, "abc"},
        {"text", AgentEvent::text("Looking."), {{Kind::assistant, "Looking."}}, std::nullopt},
        {"a tool step, by file name", AgentEvent::toolUse("Edit", "/p/scenes/intro/Title.tsx"),
         {{Kind::tool, "Edit \xC2\xB7 Title.tsx"}}, std::nullopt},
        {"a completion with its cost", AgentEvent::turnComplete(12'400, 0.05), {{Kind::status, "12s \xC2\xB7 $0.05"}},
         std::nullopt},
        {"an empty completion", AgentEvent::turnComplete(), {}, std::nullopt},
        {"a changed file", AgentEvent::fileChanged("/p/a.tsx"), {}, std::nullopt},
        {"a failure", AgentEvent::error("Stopped"), {{Kind::error, "Stopped"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conversation fresh([] { return std::nullopt; }, authors, timers);
        fresh.handle(c.event, "project", "claude-code");
        const auto log = fresh.chats().find("project");
        EXPECT_EQ(log == fresh.chats().end() ? decltype(c.log){} : shownItems(log->second), c.log);
        EXPECT_EQ(fresh.sessionIDs().contains("project") ? std::optional(fresh.sessionIDs().at("project"))
                                                         : std::nullopt,
                  c.id);
    }
}

TEST_F(ConversationTest, theUnseenReplyIsTheLatestAnswerOrError)
{
    const auto item = [](Kind kind, std::string text) { return ChatItem::make(kind, std::move(text)); };
    struct Case {
        const char* name;
        std::vector<ChatItem> log;
        std::optional<std::string> unseen;
    };
    const Case cases[] = {
        {"the answer", {item(Kind::user, "Go"), item(Kind::assistant, "First"), item(Kind::assistant, "Done")}, "Done"},
        {"an error ends the turn",
         {item(Kind::user, "Go"), item(Kind::assistant, "On it"), item(Kind::error, "Failed")}, "Failed"},
        {"steps and status after the answer",
         {item(Kind::assistant, "Done"), item(Kind::tool, "Bash \xC2\xB7 ls"), item(Kind::status, "3s")}, "Done"},
        {"an earlier turn's answer still counts", {item(Kind::assistant, "Old"), item(Kind::user, "Again")}, "Old"},
        {"no answer at all", {item(Kind::user, "Go"), item(Kind::tool, "Edit \xC2\xB7 a.tsx")}, std::nullopt},
        {"an empty log", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conversation fresh([] { return std::nullopt; }, authors, timers);
        fresh.restore({{}, {{"scene:intro", c.log}}});
        fresh.noteUnseenReply("scene:intro", false);
        fresh.noteUnseenReply("project", false);
        const Ids expected = c.unseen ? Ids{{"scene:intro", *c.unseen}} : Ids{};
        EXPECT_EQ(fresh.unseenReplies(), expected) << "a scope without a log has none";
    }
}

TEST_F(ConversationTest, anUnseenReplyGoesWhenSeenOrWhenItsScopeTalksAgain)
{
    for (const char* scope : {"project", "scene:intro", "scene:outro"}) {
        conversation.append(ChatItem::make(Kind::assistant, std::string("Reply in ") + scope), scope);
        conversation.noteUnseenReply(scope, false);
    }
    test::SignalLog log(conversation);
    conversation.markReplySeen("scene:intro");
    EXPECT_EQ(conversation.unseenReplies(),
              (Ids{{"project", "Reply in project"}, {"scene:outro", "Reply in scene:outro"}}));
    EXPECT_EQ(log.fired(), Names{"unseenRepliesChanged"});

    log.clear();
    conversation.markReplySeen("scene:intro");
    conversation.markReplySeen("scene:other");
    EXPECT_EQ(log.fired(), Names{}) << "nothing unseen there";

    conversation.beginTurn("project", std::nullopt);
    EXPECT_EQ(conversation.unseenReplies(), (Ids{{"scene:outro", "Reply in scene:outro"}}));
}

TEST_F(ConversationTest, aScopeRunsOneTurnAtATimeAboutItsLayer)
{
    test::SignalLog log(conversation);
    EXPECT_TRUE(conversation.beginTurn("scene:intro", "title"));
    EXPECT_EQ(log.fired(), (Names{"busyScopesChanged", "workingLayersChanged"}));
    EXPECT_TRUE(conversation.beginTurn("project", std::nullopt));
    EXPECT_EQ(conversation.busyScopes(), (Names{"project", "scene:intro"}));
    EXPECT_EQ(conversation.workingLayers(), (Ids{{"scene:intro", "title"}}));

    log.clear();
    EXPECT_FALSE(conversation.beginTurn("scene:intro", "logo")) << "a second turn of a busy scope";
    EXPECT_EQ(conversation.workingLayers(), (Ids{{"scene:intro", "title"}}));
    EXPECT_EQ(log.fired(), Names{});

    conversation.endTurn("scene:intro");
    EXPECT_EQ(conversation.busyScopes(), Names{"project"});
    EXPECT_TRUE(conversation.workingLayers().empty());
    log.clear();
    conversation.endTurn("scene:intro");
    EXPECT_EQ(log.fired(), Names{}) << "a scope without a turn";
}

TEST_F(ConversationTest, liveEditsAreNotedOnlyWhileATurnRunsAndGoWithTheLastTurn)
{
    const std::set<std::string> changes = {"scenes/intro/Title.tsx", "scenes/outro/scene.json",
                                           "components/Logo.tsx", "timeline.json"};
    conversation.noteLiveEdits(changes);
    EXPECT_TRUE(conversation.liveEditedScenes().empty()) << "no turn runs";

    conversation.beginTurn("project", std::nullopt);
    conversation.beginTurn("scene:intro", std::nullopt);
    conversation.noteLiveEdits(changes);
    EXPECT_EQ(conversation.liveEditedScenes(), (Names{"intro", "outro"}));

    conversation.endTurn("scene:intro");
    EXPECT_EQ(conversation.liveEditedScenes(), (Names{"intro", "outro"})) << "a turn still runs";
    std::vector<Names> editedWhenIdle;
    QObject::connect(&conversation, &Conversation::busyScopesChanged, &conversation, [&] {
        if (conversation.busyScopes().empty())
            editedWhenIdle.push_back(conversation.liveEditedScenes());
    });
    conversation.endTurn("project");
    EXPECT_EQ(editedWhenIdle, std::vector<Names>{{}}) << "no scene edited live with no turn running";
}

TEST_F(ConversationTest, progressCountsTheStepsOfTheTurnAsTheyArrive)
{
    using Progress = Conversation::TurnProgress;
    const std::string edit = "Edit \xC2\xB7 Title.tsx";
    const std::string bash = "Bash \xC2\xB7 npm test";
    const std::pair<std::function<void()>, Progress> steps[] = {
        {[] {}, {}},
        {[&] { conversation.append(ChatItem::make(Kind::user, "Go"), "scene:intro"); }, {}},
        {[&] { conversation.handle(AgentEvent::toolUse("Edit", "/p/Title.tsx"), "scene:intro", "claude-code"); },
         {1, ToolLabel::describe(edit)}},
        {[&] { conversation.handle(AgentEvent::text("Checking."), "scene:intro", "claude-code"); }, {1, ToolLabel::describe(edit)}},
        {[&] { conversation.handle(AgentEvent::toolUse("Bash", "npm test"), "scene:intro", "claude-code"); },
         {2, ToolLabel::describe(bash)}},
        {[&] { conversation.append(ChatItem::make(Kind::user, "Again"), "scene:intro"); }, {}},
    };
    for (const auto& [step, expected] : steps) {
        step();
        EXPECT_EQ(conversation.progress("scene:intro"), expected);
        EXPECT_EQ(conversation.progress("project"), Progress{}) << "another scope";
    }
}

TEST_F(ConversationTest, aSessionIsReusedOnlyWithTheSettingsItStartedWith)
{
    const SessionConfig started{3, AgentModelChoice{"opus", "high"}};
    struct Case {
        const char* name;
        std::optional<std::string> ownId;
        SessionConfig wanted;
        bool reused;
        std::optional<std::string> resumed;
    };
    const Case cases[] = {
        {"the same settings", "own", started, true, "own"},
        {"other permissions", "own", {4, started.model}, false, "own"},
        {"another model", "own", {3, AgentModelChoice{"sonnet", "high"}}, false, "own"},
        {"a session that has no id yet resumes the kept one", std::nullopt, {4, started.model}, false, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conversation fresh([] { return std::nullopt; }, authors, timers);
        EXPECT_EQ(fresh.reusableSession("project", c.wanted), nullptr);
        EXPECT_EQ(fresh.resumeID("project", "claude-code"), std::nullopt) << "a fresh conversation";
        fresh.noteSessionID("project", "kept", "claude-code");
        EXPECT_EQ(fresh.resumeID("project", "claude-code"), "kept");

        auto session = std::make_shared<test::FakeAgentSession>(c.ownId);
        fresh.keepSession("project", session, started);
        EXPECT_EQ(fresh.reusableSession("project", c.wanted), c.reused ? session : nullptr);
        EXPECT_EQ(fresh.resumeID("project", "claude-code"), c.resumed);
        EXPECT_EQ(fresh.reusableSession("scene:intro", started), nullptr) << "another scope";
    }
}

TEST_F(ConversationTest, aKeptConversationIsResumedOnlyByTheAgentThatHoldsIt)
{
    struct Case {
        const char* name;
        std::string file;
        std::optional<std::string> byClaude, byCodex;
    };
    const Case cases[] = {
        {"held by Claude Code", R"({"sessionIDs":{"project":"c-1"},"chats":{},"sessionAgents":{"project":"claude-code"}})",
         "c-1", std::nullopt},
        {"held by Codex", R"({"sessionIDs":{"project":"x-1"},"chats":{},"sessionAgents":{"project":"codex"}})",
         std::nullopt, "x-1"},
        {"kept before the agents were", R"({"sessionIDs":{"project":"old-1"},"chats":{}})", std::nullopt,
         std::nullopt},
        {"an agent that is no text", R"({"sessionIDs":{"project":"c-1"},"chats":{},"sessionAgents":{"project":7}})",
         std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(PersistedChats::location(root()), c.file);
        conversation.open(root());
        EXPECT_EQ(conversation.sessionIDs().size(), 1u) << "the file stays readable";
        EXPECT_EQ(conversation.resumeID("project", "claude-code"), c.byClaude);
        EXPECT_EQ(conversation.resumeID("project", "codex"), c.byCodex);
    }

    conversation.noteSessionID("project", "x-2", "codex");
    conversation.persistChats();
    EXPECT_EQ(written().sessionAgents, (Ids{{"project", "codex"}}));
}

TEST_F(ConversationTest, clearingAChatForgetsItsConversationAndKeepsTheOthers)
{
    auto scene = std::make_shared<test::FakeAgentSession>("s-1");
    auto project = std::make_shared<test::FakeAgentSession>("p-1");
    const ChatItem kept = ChatItem::make(Kind::user, "Project message");
    conversation.append(kept, "project");
    conversation.append(ChatItem::make(Kind::user, "Scene message"), "scene:intro");
    conversation.keepSession("scene:intro", scene, {});
    conversation.keepSession("project", project, {});
    conversation.noteSessionID("scene:intro", "s-1", "claude-code");
    conversation.noteSessionID("project", "p-1", "claude-code");

    conversation.clearChat("scene:intro");
    EXPECT_EQ(scene->interrupts, 1);
    EXPECT_EQ(project->interrupts, 0);
    EXPECT_EQ(conversation.reusableSession("scene:intro", {}), nullptr);
    EXPECT_EQ(conversation.resumeID("scene:intro", "claude-code"), std::nullopt) << "its next turn starts afresh";
    EXPECT_EQ(conversation.reusableSession("project", {}), project);
    EXPECT_EQ(written(), (PersistedChats{{{"project", "p-1"}}, {{"project", {kept}}, {"scene:intro", {}}},
                                         {{"project", "claude-code"}}}));

    conversation.forgetSessions();
    EXPECT_EQ(project->interrupts, 0) << "forgetting stops nothing";
    EXPECT_TRUE(conversation.sessions().empty());
    EXPECT_EQ(written(), (PersistedChats{{}, {{"project", {kept}}, {"scene:intro", {}}}})) << "the logs stay";
}

} // namespace
} // namespace zoetra
