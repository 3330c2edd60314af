// The agent sessions of the turns alone, over their concerns on fakes: one
// session per scope, kept while its settings stay, resumed in a new one when
// they change, and all dropped when the user switches agents.
#include "app/conversation/PersistedChats.hpp"
#include "tests/testing/AgentTurnsRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/RunningTurns.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace zoetra::agentSessionsTest {
namespace {

/// The turns with a project loaded and the fake Claude Code and Codex
/// installed, Claude Code selected by default; its sessions come from recording fakes.
class AgentSessionsTest : public ::testing::Test {
protected:
    AgentSessionsTest()
    {
        project.write(".zoetra/.keep", "");
        rig.openProject.reload(project.root());
        rig.agents.installed = {"claude-code", "codex"};
        rig.detectAgents();
    }

    const std::vector<test::FakeAgents::Start>& starts() const { return rig.agents.starts; }

    std::shared_ptr<AgentSession> session(SessionScope scope)
    {
        return test::runTask(
            rig.turns().session(std::move(scope), *rig.agentAvailability.installation(), project.root()));
    }

    test::ProjectFixture project;
    test::AgentTurnsRig rig;
};

TEST_F(AgentSessionsTest, detectionTakesTheSelectedAgentsInstallation)
{
    EXPECT_EQ(rig.agentAvailability.installation(), test::FakeAgents::installation("claude-code"));
    rig.agents.installed = {"codex"};
    rig.detectAgents();
    EXPECT_EQ(rig.agentAvailability.installation(), test::FakeAgents::installation("codex"));
    rig.agents.installed = {};
    rig.detectAgents();
    EXPECT_EQ(rig.agentAvailability.installation(), std::nullopt);
}

TEST_F(AgentSessionsTest, unchangedSettingsReuseOneSession)
{
    const auto first = session(SessionScope::project());
    const auto second = session(SessionScope::project());
    EXPECT_EQ(first, second);
    ASSERT_EQ(starts().size(), 1u);
    const test::FakeAgents::Start& start = starts().front();
    EXPECT_EQ(start.harnessId, "claude-code");
    EXPECT_EQ(start.installation, test::FakeAgents::installation("claude-code"));
    EXPECT_EQ(start.project, project.root());
    EXPECT_EQ(start.scopeKey, "project");
    EXPECT_EQ(start.resumeID, std::nullopt);
    EXPECT_EQ(start.tooling, std::nullopt) << "no tool server, no tooling";
    EXPECT_EQ(rig.conversation.sessionConfigs().at("project"),
              (SessionConfig{rig.permissions.revision(), AgentModelChoice{}}));

    // Another scope has a session of its own.
    EXPECT_NE(session(SessionScope::scene("intro")), first);
    EXPECT_EQ(starts().size(), 2u);
}

TEST_F(AgentSessionsTest, aReusedSessionStaysKeptForTheNextTurnsAndForStop)
{
    const auto first = session(SessionScope::project());
    for (int turn = 2; turn <= 3; ++turn)
        EXPECT_EQ(session(SessionScope::project()), first) << "turn " << turn;
    EXPECT_EQ(rig.conversation.sessions().at("project"), first);
    EXPECT_EQ(starts().size(), 1u);
}

TEST_F(AgentSessionsTest, aStoredConversationIdIsResumedByTheFirstSession)
{
    rig.conversation.noteSessionID("scene:intro", "from-chats-json", "claude-code");
    session(SessionScope::scene("intro"));
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts().front().resumeID, "from-chats-json");
}

TEST_F(AgentSessionsTest, anAgentChosenWhileTheAppWasClosedStartsAFreshConversation)
{
    project.write(".zoetra/chats.json", R"({"sessionIDs":{"scene:intro":"claude-thread"},"chats":{},)"
                                        R"("sessionAgents":{"scene:intro":"claude-code"}})");
    rig.agentChoice.setSelectedID("codex");
    rig.conversation.open(project.root());

    session(SessionScope::scene("intro"));
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts().front().harnessId, "codex");
    EXPECT_EQ(starts().front().resumeID, std::nullopt) << "Codex cannot resume Claude Code's conversation";
}

TEST_F(AgentSessionsTest, aNewEffortResumesTheReplacedSessionsConversation)
{
    rig.conversation.noteSessionID("project", "stored", "claude-code");
    const auto first = std::static_pointer_cast<test::FakeAgentSession>(session(SessionScope::project()));
    first->setSessionID("reported-by-the-agent");
    // A turn of the first session still holds it.
    auto turn = first->send(AgentMessage{"Hi", std::nullopt});

    rig.agentChoice.setChoice({std::nullopt, "high"}, "claude-code");
    const auto second = session(SessionScope::project());
    EXPECT_NE(second, first);
    ASSERT_EQ(starts().size(), 2u);
    EXPECT_EQ(starts().back().resumeID, "reported-by-the-agent");
    EXPECT_EQ(starts().back().model, (AgentModelChoice{std::nullopt, "high"}));
    EXPECT_EQ(rig.conversation.sessionConfigs().at("project").model, (AgentModelChoice{std::nullopt, "high"}));
    EXPECT_EQ(rig.conversation.sessions().at("project"), second);
    EXPECT_EQ(first->interrupts, 0) << "the replaced session is let go, not stopped";
    EXPECT_EQ(session(SessionScope::project()), second);
}

TEST_F(AgentSessionsTest, anyPermissionsRevisionStartsNewSessionsInEveryScope)
{
    const auto whole = session(SessionScope::project());
    const auto scene = session(SessionScope::scene("intro"));
    rig.permissions.setWebAccess(rig.permissions.webAccess()); // saves, so the revision moves
    EXPECT_NE(session(SessionScope::project()), whole);
    EXPECT_NE(session(SessionScope::scene("intro")), scene);
    ASSERT_EQ(starts().size(), 4u);
    EXPECT_EQ(starts().at(2).resumeID, whole->sessionID());
    EXPECT_EQ(starts().at(3).resumeID, scene->sessionID());
}

TEST_F(AgentSessionsTest, aRunningToolServerGivesToolingWithTheAllowedTools)
{
    test::runTask(rig.toolHost.start(ToolContext{}));
    rig.permissions.setRemembered({"Bash:git"});
    session(SessionScope::scene("intro"));
    ASSERT_TRUE(starts().front().tooling);
    EXPECT_EQ(starts().front().tooling->mcpURL, "http://127.0.0.1:4242/mcp?scope=scene:intro");
    EXPECT_EQ(starts().front().tooling->extraAllowedTools, rig.permissions.allowedTools());
    EXPECT_FALSE(starts().front().tooling->extraAllowedTools.empty());
}

TEST_F(AgentSessionsTest, aFailedStartChangesNothingAndTheNextTurnTriesAgain)
{
    const auto first = session(SessionScope::project());
    rig.agentChoice.setChoice({"opus", std::nullopt}, "claude-code");
    rig.agents.failStart = "The agent could not start.";
    EXPECT_THROW(session(SessionScope::project()), Error);
    EXPECT_EQ(rig.conversation.sessions().at("project"), first);
    EXPECT_EQ(rig.conversation.sessionConfigs().at("project").model, AgentModelChoice{});

    rig.agents.failStart.reset();
    session(SessionScope::project());
    EXPECT_EQ(starts().back().resumeID, first->sessionID());
}

TEST_F(AgentSessionsTest, withoutASelectedAgentClaudeCodeStartsWithItsDefaults)
{
    rig.agents.installed = {};
    rig.detectAgents();
    const auto started = test::runTask(rig.turns().session(
        SessionScope::project(), test::FakeAgents::installation("claude-code"), project.root()));
    ASSERT_TRUE(started);
    EXPECT_TRUE(starts().empty()) << "not one of the offered agents";
    // Claude Code names a fresh conversation itself, in lower case.
    EXPECT_TRUE(std::regex_match(started->sessionID().value_or(""), std::regex("[0-9a-f-]{36}")));
}

TEST_F(AgentSessionsTest, aCustomAgentSetUpAfterTheSearchIsInstalledOnceChosenAndFollowsItsSetUp)
{
    // The search at launch ran before the user set the custom agent up.
    rig.agents.kinds = {"claude-code", "custom"};
    rig.detectAgents();
    test::TemporaryFolder programs;
    const auto program = [&](const std::string& name) {
        const std::filesystem::path path = programs.path() / name;
        test::writeFile(path, "#!/bin/sh\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    };
    const auto setUp = [&](const std::filesystem::path& executable) {
        CustomAgentConfig custom = rig.agentChoice.custom();
        custom.executable = executable.string();
        rig.agentChoice.setCustom(std::move(custom));
    };
    const auto installed = [&]() -> std::optional<std::filesystem::path> {
        const auto& installation = rig.agentAvailability.installation();
        if (!installation || installation->harnessID != "custom")
            return std::nullopt;
        return installation->executable;
    };

    // Onboarding: the custom card is chosen before its program is named, and
    // "You're all set" confirms it.
    rig.turns().useAgent("custom");
    EXPECT_TRUE(test::waitUntil([&] { return !rig.agentAvailability.installation(); }));
    const std::filesystem::path mine = program("my-agent");
    setUp(mine);
    ASSERT_TRUE(test::waitUntil([&] { return installed() == mine; })) << "no restart, no Search Again";
    rig.turns().useAgent("custom");
    EXPECT_EQ(installed(), mine);

    // Settings › Agent: another program, then one that is not there.
    const std::filesystem::path other = program("other-agent");
    setUp(other);
    EXPECT_TRUE(test::waitUntil([&] { return installed() == other; }));
    setUp(programs.path() / "gone");
    EXPECT_TRUE(test::waitUntil([&] { return !rig.agentAvailability.installation(); }));
}

TEST_F(AgentSessionsTest, anAgentInstalledAfterTheSearchIsFoundWhenChosen)
{
    ASSERT_EQ(rig.agentChoice.selected()->id(), "claude-code");
    rig.agents.kinds = {"claude-code", "codex", "opencode"};
    rig.detectAgents();
    rig.agents.installed.push_back("opencode");
    rig.turns().useAgent("opencode");
    EXPECT_TRUE(test::waitUntil(
        [&] { return rig.agentAvailability.installation() == test::FakeAgents::installation("opencode"); }));
}

/// Two scopes with sessions, ids and logs; "scene:intro" is busy with a
/// pending approval.
class UseAgentTest : public AgentSessionsTest {
protected:
    UseAgentTest()
    {
        projectSession = session(SessionScope::project());
        sceneSession = std::static_pointer_cast<test::FakeAgentSession>(session(SessionScope::scene("intro")));
        rig.conversation.noteSessionID("project", "p", "claude-code");
        rig.conversation.noteSessionID("scene:intro", "s", "claude-code");
        rig.conversation.append(ChatItem::make(ChatItem::Kind::user, "Hi"), "scene:intro");
        test::runTurnsIn(rig.conversation, {"scene:intro"});
        approval = rig.approvals.requestApproval("Edit", JSONValue::object({}), "scene:intro");
    }

    std::shared_ptr<AgentSession> projectSession;
    std::shared_ptr<test::FakeAgentSession> sceneSession;
    std::optional<QCoro::Task<bool>> approval;
};

TEST_F(UseAgentTest, confirmingTheStoredAgentChangesNothing)
{
    rig.agentChoice.setSelectedID("claude-code");
    rig.turns().useAgent("claude-code");
    EXPECT_EQ(sceneSession->interrupts, 0);
    EXPECT_EQ(rig.conversation.sessions().size(), 2u);
    EXPECT_EQ(rig.conversation.sessionIDs().size(), 2u);
    EXPECT_EQ(rig.approvals.pendingApprovals().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(PersistedChats::location(project.root())));
}

TEST_F(UseAgentTest, confirmingTheDefaultAgentWithoutAStoredChoiceIsASwitch)
{
    ASSERT_EQ(rig.agentChoice.selectedID(), std::nullopt);
    rig.turns().useAgent("claude-code");
    EXPECT_EQ(rig.agentChoice.selectedID(), "claude-code");
    EXPECT_EQ(rig.agentAvailability.installation(), test::FakeAgents::installation("claude-code"));
    EXPECT_EQ(sceneSession->interrupts, 1) << "the busy scope's agent is stopped";
    EXPECT_FALSE(test::runTask(std::move(*approval))) << "and its request denied";
    EXPECT_TRUE(rig.conversation.sessions().empty());
    EXPECT_TRUE(rig.conversation.sessionIDs().empty());
    EXPECT_EQ(rig.conversation.sessionConfigs().size(), 2u) << "configurations stay";
    const PersistedChats written = readPersistedChats(project.root());
    EXPECT_TRUE(written.sessionIDs.empty());
    EXPECT_EQ(written.chats, rig.conversation.chats()) << "the logs stay";
}

TEST_F(UseAgentTest, switchingToAnotherAgentTakesItsInstallationAndFreshConversations)
{
    rig.agentChoice.setSelectedID("claude-code");
    rig.turns().useAgent("codex");
    EXPECT_EQ(rig.agentAvailability.installation(), test::FakeAgents::installation("codex"));
    EXPECT_EQ(sceneSession->interrupts, 1);
    EXPECT_TRUE(rig.conversation.sessions().empty());

    session(SessionScope::scene("intro"));
    EXPECT_EQ(starts().back().harnessId, "codex");
    EXPECT_EQ(starts().back().resumeID, std::nullopt);
}

} // namespace
} // namespace zoetra::agentSessionsTest
