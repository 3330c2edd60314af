#include "kit/core/chat/ToolLabel.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Kind = ChatItem::Kind;

/// A model with a two-scene project open and the fake Claude Code installed;
/// the project chat is on screen.
class ErrorRepairTest : public ::testing::Test {
protected:
    ErrorRepairTest()
    {
        project.write(".zoetra/.keep", "");
        rig.agents.installed = {"claude-code"};
        test::runTask(model().agentAvailability().redetect());
        model().open(project.root(), false);
        rig.advance(0ms);
        model().setChatScope(ChatScope::project);
        model().setSelectedSceneID("outro");
    }

    AppModel& model() { return rig.model(); }
    std::vector<std::string> sentTexts() { return rig.agents.sentTexts(); }

    test::ProjectFixture project{{{"intro", 2000}, {"outro", 3000}}};
    test::ModelRig rig;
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
        test::ModelRig fresh;
        fresh.agents.installed = {"claude-code"};
        test::runTask(fresh.model().agentAvailability().redetect());
        fresh.model().open(project.root(), false);
        fresh.advance(0ms);
        fresh.model().setChatScope(ChatScope::project);
        for (const auto& [sceneId, error] : c.buildErrors)
            fresh.build(sceneId, error);
        for (const auto& [sceneId, error] : c.runtimeErrors)
            fresh.throwInPreview(sceneId, error);

        fresh.model().turns().fixErrors("intro");
        fresh.advance(0ms);

        EXPECT_EQ(fresh.model().windowState().chatScope(), ChatScope::scene);
        EXPECT_EQ(fresh.model().selection().sceneId(), "intro");
        EXPECT_EQ(fresh.agents.sentTexts(), std::vector<std::string>{c.sent});
        EXPECT_EQ(fresh.model().conversation().busyScopes(), std::set<std::string>{"scene:intro"});
        EXPECT_EQ(fresh.model().conversation().chats().at("scene:intro").front().text, c.sent) << "the user item holds it all";
    }
}

TEST_F(ErrorRepairTest, aSceneWithoutErrorsChangesNothing)
{
    rig.build("intro", "Expected ;");
    model().turns().fixErrors("outro");
    rig.advance(0ms);
    EXPECT_EQ(model().windowState().chatScope(), ChatScope::project);
    EXPECT_TRUE(sentTexts().empty());
    EXPECT_TRUE(model().conversation().chats().empty());
}

TEST_F(ErrorRepairTest, whileTheScenesTurnRunsTheRepairIsDropped)
{
    model().setChatScope(ChatScope::scene);
    model().setSelectedSceneID("intro");
    model().turns().send("Make it blue");
    rig.advance(0ms);
    rig.throwInPreview("intro", "x is undefined");

    model().turns().fixErrors("intro");
    rig.advance(0ms);

    EXPECT_EQ(sentTexts(), std::vector<std::string>{"Make it blue"});
    EXPECT_EQ(model().conversation().chats().at("scene:intro").size(), 1u);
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
        model().conversation().restore({{}, chats});
        EXPECT_EQ(model().conversation().progress("scene:intro"), c.expected);
        EXPECT_EQ(model().conversation().progress("project"), Conversation::TurnProgress{});
    }
}

} // namespace
} // namespace zoetra
