#include "kit/core/agents/Codex.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using Events = std::vector<AgentEvent>;
using Arguments = std::vector<std::string>;

TEST(CodexStreamParserTest, MapsEachOutputLine)
{
    struct Case {
        std::string line;
        Events expected;
    };
    const Case cases[] = {
        {R"({"type":"thread.started","thread_id":"T1"})", {AgentEvent::sessionStarted("T1")}},
        {R"({"type":"thread.started"})", {}},
        {R"({"type":"item.completed","item":{"type":"agent_message","text":""}})", {AgentEvent::text("")}},
        {R"({"type":"item.completed","item":{"type":"agent_message","text":"Done."}})", {AgentEvent::text("Done.")}},
        {R"({"type":"item.completed","item":{"item_type":"agent_message","text":"old"}})", {AgentEvent::text("old")}},
        {R"({"type":"item.started","item":{"type":"command_execution","command":"ls -la"}})",
         {AgentEvent::toolUse("Bash", "ls -la")}},
        {R"({"type":"item.started","item":{"type":"command_execution"}})", {AgentEvent::toolUse("Bash", "command")}},
        // The shell Codex wraps around a command is not shown.
        {R"({"type":"item.started","item":{"type":"command_execution","command":"/bin/bash -lc \"cat scenes/a/scene.json\""}})",
         {AgentEvent::toolUse("Bash", "cat scenes/a/scene.json")}},
        {R"({"type":"item.started","item":{"type":"command_execution","command":"/usr/bin/zsh -c 'ls -la'"}})",
         {AgentEvent::toolUse("Bash", "ls -la")}},
        {R"({"type":"item.started","item":{"type":"command_execution","command":"/bin/bash -lc \"echo \\\"a\\\" \\\\$HOME\""}})",
         {AgentEvent::toolUse("Bash", "echo \"a\" \\$HOME")}},
        {R"({"type":"item.started","item":{"type":"command_execution","command":"/bin/bash -lc 'echo '\\''hi'\\'''"}})",
         {AgentEvent::toolUse("Bash", "echo 'hi'")}},
        {R"({"type":"item.started","item":{"type":"command_execution","command":"/bin/bash -lc \"ls"}})",
         {AgentEvent::toolUse("Bash", "\"ls")}},
        {R"({"type":"item.started","item":{"type":"command_execution","command":"/bin/bash"}})",
         {AgentEvent::toolUse("Bash", "/bin/bash")}},
        {R"({"type":"item.started","item":{"type":"command_execution","command":"/usr/bin/python3 -c 'x'"}})",
         {AgentEvent::toolUse("Bash", "/usr/bin/python3 -c 'x'")}},
        {R"({"type":"item.completed","item":{"type":"command_execution","command":"ls"}})", {}},
        {R"({"type":"item.completed","item":{"type":"file_change","changes":[{"path":"a.tsx"},{"kind":"add"},{"path":"b.css"}]}})",
         {AgentEvent::toolUse("Edit", "a.tsx"), AgentEvent::fileChanged("a.tsx"), AgentEvent::fileChanged("b.css")}},
        {R"({"type":"item.completed","item":{"type":"file_change"}})", {AgentEvent::toolUse("Edit", "files")}},
        {R"({"type":"item.completed","item":{"type":"file_change","changes":["a.tsx"]}})",
         {AgentEvent::toolUse("Edit", "files")}},
        {R"({"type":"item.started","item":{"type":"file_change","changes":[{"path":"a"}]}})", {}},
        {R"({"type":"item.started","item":{"type":"mcp_tool_call","tool":"render_frame"}})",
         {AgentEvent::toolUse("mcp__zoetra__render_frame", "render_frame")}},
        {R"({"type":"item.started","item":{"type":"web_search","query":"easing curves"}})",
         {AgentEvent::toolUse("WebSearch", "easing curves")}},
        {R"({"type":"item.started","item":{"type":"web_search"}})", {AgentEvent::toolUse("WebSearch", "")}},
        {R"({"type":"item.started","item":{"type":"agent_message","text":"x"}})", {}},
        {R"({"type":"item.started","item":"x"})", {}},
        {R"({"type":"turn.completed","usage":{"input_tokens":5}})", {AgentEvent::turnComplete()}},
        {R"({"type":"turn.failed","error":{"message":"quota"}})", {AgentEvent::error("quota"), AgentEvent::turnComplete()}},
        {R"({"type":"error","message":"stream lost"})", {AgentEvent::error("stream lost"), AgentEvent::turnComplete()}},
        {R"({"type":"error"})", {AgentEvent::error("Codex reported an error."), AgentEvent::turnComplete()}},
        {R"J({"type":"error","message":"Reconnecting... waiting for network (1/5)"})J", {}},
        {R"({"type":"error","message":"reconnecting is not a retry"})",
         {AgentEvent::error("reconnecting is not a retry"), AgentEvent::turnComplete()}},
        {R"({"type":"turn.started"})", {}},
        {R"({"type":"something.new","item":{"type":"agent_message","text":"x"}})", {}},
        {"{", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodexStreamParser::events(c.line), c.expected) << c.line;
}

TEST(CodexStreamParserTest, RecognisesRetryNotices)
{
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {R"J({"type":"error","message":"Reconnecting... waiting for network (2/5)"})J",
         "Reconnecting... waiting for network (2/5)"},
        {R"({"type":"error","message":"stream lost"})", std::nullopt},
        {R"({"type":"turn.failed","message":"Reconnecting..."})", std::nullopt},
        {R"({"type":"error"})", std::nullopt},
        {"Reconnecting", std::nullopt},
    };
    for (const auto& [line, notice] : cases)
        EXPECT_EQ(CodexStreamParser::retryNotice(line), notice) << line;
}

TEST(CodexCommandLineTest, TurnsStartThenResumeTheThread)
{
    const Arguments session = {"-m", "gpt-5"};
    struct Case {
        Arguments sessionArguments;
        std::optional<std::string> sessionID;
        bool hasTurns;
        Arguments expected;
    };
    const Case cases[] = {
        {{}, std::nullopt, false, {"exec", "--json", "--skip-git-repo-check", "-C", "/p", "-"}},
        {session, "T", false, {"exec", "--json", "--skip-git-repo-check", "-C", "/p", "-m", "gpt-5", "-"}},
        {session, std::nullopt, true, {"exec", "--json", "--skip-git-repo-check", "-C", "/p", "-m", "gpt-5", "-"}},
        {session, "T", true,
         {"exec", "--json", "--skip-git-repo-check", "-C", "/p", "-m", "gpt-5", "resume", "T", "-"}},
    };
    for (const auto& c : cases) {
        const auto turn = CodexCommandLine::turn({"Go", "ctx"}, "/p", c.sessionArguments, c.sessionID, c.hasTurns);
        EXPECT_EQ(turn.arguments, c.expected);
        EXPECT_EQ(turn.stdinText, "<editor-context>\nctx\n</editor-context>\n\nGo");
    }
}

TEST(CodexCommandLineTest, ModelAndConfigArguments)
{
    EXPECT_EQ(CodexCommandLine::modelArguments({}), Arguments{});
    EXPECT_EQ(CodexCommandLine::modelArguments({std::nullopt, "high"}),
              (Arguments{"-c", "model_reasoning_effort=\"high\""}));
    EXPECT_EQ(CodexCommandLine::modelArguments({"gpt-5", ""}), (Arguments{"-m", "gpt-5", "-c", "model_reasoning_effort=\"\""}));

    AgentTooling tooling("zoetra", "http://127.0.0.1:4100/mcp?scope=project", "SECRET", ".zoetra/bin/zoetra");
    tooling.extraAllowedTools = {"Edit"};
    const Arguments base = {"--sandbox", "workspace-write", "-c",
                            "mcp_servers.zoetra.url=\"http://127.0.0.1:4100/mcp?scope=project\"", "-c",
                            "mcp_servers.zoetra.bearer_token_env_var=\"ZOETRA_TOOL_TOKEN\"", "-c",
                            "mcp_servers.zoetra.default_tools_approval_mode=\"approve\""};
    EXPECT_EQ(CodexCommandLine::configArguments(tooling), base);
    tooling.extraAllowedTools = {"Bash(git:*)"};
    auto withNetwork = base;
    withNetwork.insert(withNetwork.end(), {"-c", "sandbox_workspace_write.network_access=true"});
    EXPECT_EQ(CodexCommandLine::configArguments(tooling), withNetwork);
}

TEST(CodexCommandLineTest, SceneIdCannotInjectConfiguration)
{
    AgentTooling tooling("zoetra", "http://127.0.0.1:4100/mcp?scope=scene:x\"\nsandbox_mode=\"danger-full-access\\",
                         "SECRET", ".zoetra/bin/zoetra");
    const auto arguments = CodexCommandLine::configArguments(tooling);
    EXPECT_EQ(arguments[3],
              "mcp_servers.zoetra.url=\"http://127.0.0.1:4100/mcp?scope=scene:x%22%0Asandbox_mode=%22danger-full-access%5C\"");
    EXPECT_EQ(CodexCommandLine::tomlString("a\"b\\c\n"), "\"a\\\"b\\\\c\\u000A\"");
}

TEST(CodexCatalogTest, ReadsVisibleModels)
{
    const auto models = parseCodexCatalog(R"({"models":[
        {"display_name":"No slug"},
        {"slug":"hidden","visibility":"hide"},
        {"slug":"gpt-5","display_name":"GPT-5","description":"Frontier","visibility":"list",
         "supported_reasoning_levels":[{"effort":"low"},{"description":"none"},{"effort":"high"}]},
        {"slug":"mini","supported_reasoning_levels":"all"}]})");
    ASSERT_TRUE(models);
    EXPECT_EQ(*models, (std::vector<AgentModel>{{"gpt-5", "GPT-5", "Frontier", std::nullopt, {"low", "high"}},
                                                {"mini", "mini", std::nullopt, std::nullopt, {}}}));
    EXPECT_EQ(parseCodexCatalog(R"({"models":[]})"), std::vector<AgentModel>{});
    EXPECT_EQ(parseCodexCatalog(R"({"models":[1]})"), std::nullopt);
    EXPECT_EQ(parseCodexCatalog(R"({"data":[]})"), std::nullopt);
    EXPECT_EQ(parseCodexCatalog("[]"), std::nullopt);
    EXPECT_EQ(parseCodexCatalog("garbage"), std::nullopt);
}

} // namespace
} // namespace zoetra
