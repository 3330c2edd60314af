#include "kit/core/agents/ClaudeCode.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using Events = std::vector<AgentEvent>;
using Arguments = std::vector<std::string>;

TEST(ClaudeStreamParserTest, MapsEachOutputLine)
{
    struct Case {
        std::string line;
        Events expected;
    };
    const Case cases[] = {
        {R"({"type":"system","subtype":"init","session_id":"abc","model":"claude-opus"})",
         {AgentEvent::sessionStarted("abc", "claude-opus")}},
        {R"({"type":"system","subtype":"init","session_id":"abc","model":7})", {AgentEvent::sessionStarted("abc")}},
        {R"({"type":"system","subtype":"compact","session_id":"abc"})", {}},
        {R"({"type":"system","subtype":"init"})", {}},
        {R"({"type":"assistant","message":{"content":[{"type":"text","text":""},)"
         R"({"type":"tool_use","name":"Edit","input":{"file_path":"scenes/a/scene.tsx"}}]}})",
         {AgentEvent::toolUse("Edit", "scenes/a/scene.tsx"), AgentEvent::fileChanged("scenes/a/scene.tsx")}},
        {R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Read","input":{"file_path":"a.ts"}}]}})",
         {AgentEvent::toolUse("Read", "a.ts")}},
        {R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Bash","input":{"description":"List files","command":"ls"}}]}})",
         {AgentEvent::toolUse("Bash", "List files")}},
        {R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Bash","input":{"description":"","command":"ls"}}]}})",
         {AgentEvent::toolUse("Bash", "ls")}},
        {R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"NotebookEdit","input":{"notebook_path":"n.ipynb"}}]}})",
         {AgentEvent::toolUse("NotebookEdit", "n.ipynb"), AgentEvent::fileChanged("n.ipynb")}},
        {R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Write","input":{"file_path":3}}]}})",
         {AgentEvent::toolUse("Write", "Write")}},
        {R"({"type":"assistant","message":{"content":[{"type":"tool_use","input":[]}]}})", {AgentEvent::toolUse("tool", "tool")}},
        {R"({"type":"assistant","message":{"content":[{"type":"thinking","thinking":"hm"},{"type":"text","text":"Hi"}]}})",
         {AgentEvent::text("Hi")}},
        {R"({"type":"assistant","message":{"content":"plain"}})", {}},
        {R"({"type":"assistant","message":{"model":"<synthetic>","content":[{"type":"text","text":"API Error: 500 Overloaded"}]},)"
         R"("error":"server_error","is_api_error_message":true})",
         {AgentEvent::error("API Error: 500 Overloaded")}},
        {R"({"type":"result","subtype":"success","duration_ms":10,"total_cost_usd":0})", {AgentEvent::turnComplete(10)}},
        {R"({"type":"result","subtype":"success","duration_ms":12345,"total_cost_usd":0.25})",
         {AgentEvent::turnComplete(12345, 0.25)}},
        {R"({"type":"result","subtype":"success","duration_ms":1.5,"total_cost_usd":"x"})", {AgentEvent::turnComplete()}},
        {R"({"type":"result","is_error":true,"errors":["first","second"],"duration_ms":5})",
         {AgentEvent::error("first\nsecond"), AgentEvent::turnComplete(5)}},
        {R"({"type":"result","subtype":"error_during_execution","errors":["[ede_diagnostic] result_type=user"]})",
         {AgentEvent::error("The agent stopped before finishing (it was interrupted or crashed)."),
          AgentEvent::turnComplete()}},
        {R"({"type":"result","is_error":true,"errors":["[ede_diagnostic] x","Rate limited"]})",
         {AgentEvent::error("Rate limited"), AgentEvent::turnComplete()}},
        {R"({"type":"result","subtype":"error_max_turns"})",
         {AgentEvent::error("The agent hit its turn limit before finishing."), AgentEvent::turnComplete()}},
        {R"({"type":"result","subtype":"error_during_execution","errors":[]})",
         {AgentEvent::error("The agent stopped before finishing (it was interrupted or crashed)."),
          AgentEvent::turnComplete()}},
        {R"({"type":"result","subtype":"error_other"})", {AgentEvent::error("error_other"), AgentEvent::turnComplete()}},
        {R"({"type":"result","is_error":true,"result":"API down"})", {AgentEvent::error("API down"), AgentEvent::turnComplete()}},
        {R"({"type":"result","is_error":true})",
         {AgentEvent::error("The agent reported an error."), AgentEvent::turnComplete()}},
        {R"({"type":"user","message":{"content":[{"type":"tool_result"}]}})", {}},
        {R"({"type":5})", {}},
        {R"(["type"])", {}},
        {"not json", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClaudeStreamParser().events(c.line), c.expected) << c.line;
}

TEST(ClaudeCodeCommandLineTest, TurnsCreateThenResumeTheConversation)
{
    const Arguments session = {"--model", "sonnet"};
    struct Case {
        AgentMessage message;
        bool hasTurns;
        Arguments expected;
    };
    const Case cases[] = {
        {{"Hello", "Scene s1"}, false,
         {"-p", "--output-format", "stream-json", "--verbose", "--permission-mode", "acceptEdits", "--session-id",
          "0b7c6a5e-1111-4222-8333-444455556666", "--append-system-prompt", "Scene s1", "--system-prompt-snapshot",
          "off", "--model", "sonnet"}},
        {{"Hello", std::nullopt}, true,
         {"-p", "--output-format", "stream-json", "--verbose", "--permission-mode", "acceptEdits", "--resume",
          "0b7c6a5e-1111-4222-8333-444455556666", "--system-prompt-snapshot", "off", "--model", "sonnet"}},
        {{"Hello", ""}, true,
         {"-p", "--output-format", "stream-json", "--verbose", "--permission-mode", "acceptEdits", "--resume",
          "0b7c6a5e-1111-4222-8333-444455556666", "--append-system-prompt", "", "--system-prompt-snapshot", "off",
          "--model", "sonnet"}},
    };
    for (const auto& c : cases) {
        const auto turn =
            ClaudeCodeCommandLine::turn(c.message, "0b7c6a5e-1111-4222-8333-444455556666", c.hasTurns, session);
        EXPECT_EQ(turn.arguments, c.expected);
        EXPECT_EQ(turn.stdinText, "Hello");
    }
}

TEST(ClaudeCodeCommandLineTest, ModelArgumentsFollowWhatTheChoiceHolds)
{
    EXPECT_EQ(ClaudeCodeCommandLine::modelArguments({}), Arguments{});
    EXPECT_EQ(ClaudeCodeCommandLine::modelArguments({"sonnet", std::nullopt}), (Arguments{"--model", "sonnet"}));
    EXPECT_EQ(ClaudeCodeCommandLine::modelArguments({"opus", "high"}),
              (Arguments{"--model", "opus", "--effort", "high"}));
    EXPECT_EQ(ClaudeCodeCommandLine::modelArguments({std::nullopt, ""}), (Arguments{"--effort", ""}));
}

TEST(ClaudeCodeCommandLineTest, ToolingKeepsTheTokenOffTheCommandLine)
{
    AgentTooling tooling("zoetra", "http://127.0.0.1:4100/mcp?scope=scene:s1", "SECRET-TOKEN", ".zoetra/bin/zoetra",
                         "approve");
    tooling.extraAllowedTools = {"WebFetch", "Bash(npm run build:*)"};
    const auto arguments = ClaudeCodeCommandLine::toolingArguments(tooling);
    EXPECT_EQ(arguments,
              (Arguments{"--mcp-config",
                         R"({"mcpServers":{"zoetra":{"headers":{"Authorization":"Bearer ${ZOETRA_TOOL_TOKEN}"},)"
                         R"("type":"http","url":"http://127.0.0.1:4100/mcp?scope=scene:s1"}}})",
                         "--allowedTools", "mcp__zoetra,Bash(.zoetra/bin/zoetra:*),WebFetch,Bash(npm run build:*)",
                         "--permission-prompt-tool", "mcp__zoetra__approve"}));
    for (const auto& argument : arguments)
        EXPECT_EQ(argument.find("SECRET-TOKEN"), std::string::npos);
    EXPECT_EQ(ClaudeCodeCommandLine::toolingEnvironment(tooling),
              (std::map<std::string, std::string>{{"ZOETRA_TOOL_TOKEN", "SECRET-TOKEN"}}));

    tooling.permissionTool.reset();
    EXPECT_EQ(ClaudeCodeCommandLine::toolingArguments(tooling).size(), 4u);
}

TEST(ClaudeCodeCommandLineTest, FixedModelList)
{
    const auto models = ClaudeCodeCommandLine::models();
    ASSERT_EQ(models.size(), 4u);
    EXPECT_EQ(models[0], (AgentModel{"fable", "Fable", "Anthropic's newest frontier model", std::nullopt,
                                     {"low", "medium", "high", "xhigh", "max"}}));
    EXPECT_EQ(models[2].detail, "Fast and capable \xE2\x80\x94 great for most videos");
    EXPECT_EQ(models[3], (AgentModel{"haiku", "Haiku", "Quickest, for small edits", std::nullopt, {}}));
}

} // namespace
} // namespace zoetra
