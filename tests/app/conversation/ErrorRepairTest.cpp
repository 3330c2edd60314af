// A failing scene's errors sent to its chat with one click, by the turns
// alone over their concerns on fakes, and the progress a running turn shows.
#include "kit/core/chat/ToolLabel.hpp"
#include "tests/testing/AgentTurnsRig.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"

#include <gtest/gtest.h>

namespace zoetra::errorRepairTest {
namespace {

using namespace std::chrono_literals;
using Kind = ChatItem::Kind;

/// The turns with `project` open, its `.zoetra` folder made, and the fake
/// Claude Code installed; the project chat is on screen.
struct RepairRig : test::AgentTurnsRig {
    explicit RepairRig(test::ProjectFixture& project)
    {
        project.write(".zoetra/.keep", "");
        agents.installed = {"claude-code"};
        detectAgents();
        open(project.root());
        windowState.showChat(ChatScope::project);
    }
};

class ErrorRepairTest : public ::testing::Test {
protected:
    ErrorRepairTest() { rig.selection.selectScene("outro"); }

    std::vector<std::string> sentTexts() { return rig.agents.sentTexts(); }

    test::ProjectFixture project{{{"intro", 2000}, {"outro", 3000}}};
    RepairRig rig{project};
};

TEST_F(ErrorRepairTest, sendsTheScenesErrorsToItsChat)
{
    const std::string prompt(AgentTurns::fixErrorsPrompt);
    struct Case {
        const char* name;
        std::map<std::string, std::string> buildErrors;
        std::map<std::string, std::string> runtimeErrors;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {"both, build error first", {{"intro", "Expected ;"}}, {{"intro", "x is undefined"}},
         prompt + "Expected ;\n\nx is undefined"},
        {"runtime error alone", {{"outro", "other scene"}}, {{"intro", "x is undefined"}}, prompt + "x is undefined"},
        {"build error alone", {{"intro", "Expected ;"}}, {}, prompt + "Expected ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A project of its own: the chat log of the case before is no part of this one.
        test::ProjectFixture own{{{"intro", 2000}, {"outro", 3000}}};
        RepairRig fresh(own);
        for (const auto& [sceneId, error] : c.buildErrors)
            fresh.buildFailing(sceneId, error);
        for (const auto& [sceneId, error] : c.runtimeErrors)
            fresh.builds.noteRuntimeError(sceneId, error);

        fresh.turns().fixErrors("intro");
        fresh.advance(0ms);

        EXPECT_EQ(fresh.windowState.chatScope(), ChatScope::scene);
        EXPECT_EQ(fresh.selection.sceneId(), "intro");
        EXPECT_EQ(fresh.agents.sentTexts(), std::vector<std::string>{c.sent});
        EXPECT_EQ(fresh.conversation.busyScopes(), std::set<std::string>{"scene:intro"});
        EXPECT_EQ(fresh.conversation.chats().at("scene:intro").front().text, c.sent) << "the user item holds it all";
    }
}

TEST_F(ErrorRepairTest, aSceneWithoutErrorsChangesNothing)
{
    rig.buildFailing("intro", "Expected ;");
    rig.turns().fixErrors("outro");
    rig.advance(0ms);
    EXPECT_EQ(rig.windowState.chatScope(), ChatScope::project);
    EXPECT_TRUE(sentTexts().empty());
    EXPECT_TRUE(rig.conversation.chats().empty());
}

TEST_F(ErrorRepairTest, whileTheScenesTurnRunsTheRepairIsDropped)
{
    rig.windowState.showChat(ChatScope::scene);
    rig.selection.selectScene("intro");
    rig.turns().send("Make it blue");
    rig.advance(0ms);
    rig.builds.noteRuntimeError("intro", "x is undefined");

    rig.turns().fixErrors("intro");
    rig.advance(0ms);

    EXPECT_EQ(sentTexts(), std::vector<std::string>{"Make it blue"});
    EXPECT_EQ(rig.conversation.chats().at("scene:intro").size(), 1u);
}

TEST_F(ErrorRepairTest, progressCountsTheToolStepsSinceTheLastUserMessage)
{
    auto item = [](Kind kind, std::string text) { return ChatItem::make(kind, std::move(text)); };
    struct Case {
        const char* name;
        std::vector<ChatItem> chat;
        Conversation::TurnProgress expected;
    };
    const std::vector<Case> cases = {
        {"no chat", {}, {}},
        {"no user message", {item(Kind::tool, "Edit · a.tsx"), item(Kind::assistant, "Hi")}, {}},
        {"no tool step yet", {item(Kind::user, "Go"), item(Kind::assistant, "On it")}, {}},
        {"steps of the earlier turn do not count",
         {item(Kind::user, "First"), item(Kind::tool, "Read · a.tsx"), item(Kind::user, "Second"),
          item(Kind::assistant, "Sure"), item(Kind::tool, "Edit · a.tsx"), item(Kind::tool, "Bash · ls")},
         {2, ToolLabel::describe("Bash · ls")}},
        {"one step", {item(Kind::user, "Go"), item(Kind::tool, "Edit · scene.tsx")},
         {1, ToolLabel::describe("Edit · scene.tsx")}},
        {"the closing status item is no step",
         {item(Kind::user, "Go"), item(Kind::assistant, "On it"), item(Kind::tool, "Read · a.tsx"),
          item(Kind::tool, "Bash · ls"), item(Kind::tool, "Edit · scene.tsx"), item(Kind::status, "12s")},
         {3, ToolLabel::describe("Edit · scene.tsx")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::vector<ChatItem>> chats;
        if (!c.chat.empty())
            chats["scene:intro"] = c.chat;
        rig.conversation.restore({{}, chats});
        EXPECT_EQ(rig.conversation.progress("scene:intro"), c.expected);
        EXPECT_EQ(rig.conversation.progress("project"), Conversation::TurnProgress{});
    }
}

// The model shows the scene's chat, with the scene selected, before the turns send its errors there.
TEST(ModelErrorRepair, theScenesChatIsShownBeforeItsErrorsAreSent)
{
    test::ProjectFixture project{{{"intro", 2000}, {"outro", 3000}}};
    project.write(".zoetra/.keep", "");
    test::ModelRig rig;
    rig.agents.installed = {"claude-code"};
    test::runTask(rig.model().agentAvailability().redetect());
    rig.model().open(project.root(), false);
    rig.advance(0ms);
    rig.model().setChatScope(ChatScope::project);
    rig.model().setSelectedSceneID("outro");
    rig.build("intro", "Expected ;");

    rig.model().turns().fixErrors("intro");
    rig.advance(0ms);

    EXPECT_EQ(rig.model().windowState().chatScope(), ChatScope::scene);
    EXPECT_EQ(rig.model().selection().sceneId(), "intro");
    EXPECT_EQ(rig.model().conversation().busyScopes(), std::set<std::string>{"scene:intro"});
}

} // namespace
} // namespace zoetra::errorRepairTest
