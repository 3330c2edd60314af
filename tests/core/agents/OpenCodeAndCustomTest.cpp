#include "kit/core/agents/AgentModel.hpp"
#include "kit/core/agents/CustomAgentConfig.hpp"
#include "kit/core/agents/OpenCode.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using Events = std::vector<AgentEvent>;
using Arguments = std::vector<std::string>;

TEST(OpenCodeStreamParserTest, MapsLinesAndKeepsSessionAndCostState)
{
    OpenCodeStreamParser parser;
    struct Step {
        std::string line;
        Events expected;
    };
    const Step steps[] = {
        {R"({"type":"step_start","sessionID":"S1","part":{}})", {AgentEvent::sessionStarted("S1")}},
        {R"({"type":"text","sessionID":"S2","part":{"text":""}})", {}},
        {R"({"type":"text","part":{"text":"Hello"}})", {AgentEvent::text("Hello")}},
        {R"({"type":"tool_use","part":{"tool":"bash","state":{"input":{"command":"ls"}}}})", {AgentEvent::toolUse("Bash", "ls")}},
        {R"({"type":"tool_use","part":{"tool":"bash","state":{"input":{"description":5,"command":"ls"}}}})",
         {AgentEvent::toolUse("Bash", "bash")}},
        {R"({"type":"tool_use","part":{"tool":"apply_patch"}})", {AgentEvent::toolUse("Edit", "apply_patch")}},
        {R"({"type":"tool_use","part":{"tool":"read","state":{"input":{"filePath":"a.ts"}}}})", {AgentEvent::toolUse("Read", "a.ts")}},
        {R"({"type":"tool_use","part":{"tool":"webfetch","state":{"input":{"url":"https://x.test"}}}})",
         {AgentEvent::toolUse("WebFetch", "https://x.test")}},
        {R"({"type":"tool_use","part":{"tool":"glob","state":{"input":{"pattern":"*"}}}})", {AgentEvent::toolUse("glob", "glob")}},
        {R"({"type":"tool_use","part":{}})", {AgentEvent::toolUse("tool", "tool")}},
        {R"({"type":"step_finish","part":{"reason":"tool-calls","cost":0.01}})", {}},
        {R"({"type":"step_finish","part":{"reason":"stop","cost":0.02}})", {AgentEvent::turnComplete(std::nullopt, 0.03)}},
        {R"({"type":"step_finish","part":{"reason":"stop","cost":0}})", {AgentEvent::turnComplete()}},
        {R"({"type":"error","error":{"name":"X","data":{"message":"M"},"message":"E"}})", {AgentEvent::error("M")}},
        {R"({"type":"error","error":{"message":"E"}})", {AgentEvent::error("E")}},
        {R"({"type":"error"})", {AgentEvent::error("OpenCode reported an error.")}},
        {R"({"type":"unknown","part":{"text":"x"}})", {}},
        {R"({"sessionID":"S3"})", {}},
        {"not json", {}},
    };
    for (const auto& step : steps)
        EXPECT_EQ(parser.events(step.line), step.expected) << step.line;
}

TEST(OpenCodeCommandLineTest, PromptIsTheLastArgumentAfterTheEndOfOptions)
{
    struct Case {
        std::optional<std::string> sessionID, model;
        Arguments expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, {"run", "--format", "json", "--", "--version"}},
        {std::nullopt, "anthropic/claude", {"run", "--format", "json", "--model", "anthropic/claude", "--", "--version"}},
        {"S", "anthropic/claude",
         {"run", "--format", "json", "--session", "S", "--model", "anthropic/claude", "--", "--version"}},
    };
    for (const auto& c : cases) {
        const auto turn = OpenCodeCommandLine::turn({"--version", std::nullopt}, c.sessionID, c.model);
        EXPECT_EQ(turn.arguments, c.expected);
        EXPECT_EQ(turn.stdinText, std::nullopt);
    }
    EXPECT_EQ(OpenCodeCommandLine::turn({"Go", "ctx"}, std::nullopt, std::nullopt).arguments.back(),
              "<editor-context>\nctx\n</editor-context>\n\nGo");
}

// The project folder's own configuration is switched off, and the project's
// notes are named among the instructions of the configuration the run is given,
// whatever else that configuration (the person's own, in their environment) holds.
TEST(OpenCodeCommandLineTest, ProjectConfigurationIsLeftOutAndItsNotesAddedToTheGivenConfiguration)
{
    using Environment = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        std::optional<std::string> given; // OPENCODE_CONFIG_CONTENT before
        std::string expected;             // after
    };
    const Case cases[] = {
        {"none given", std::nullopt, R"({"instructions":["/videos/Launch/AGENTS.md"]})"},
        {"the person's own", R"({"model":"a/b","instructions":["~/style.md"]})",
         R"({"instructions":["~/style.md","/videos/Launch/AGENTS.md"],"model":"a/b"})"},
        {"instructions that are no list", R"({"instructions":"x"})", R"({"instructions":["/videos/Launch/AGENTS.md"]})"},
        {"no JSON object: left as it is", R"(["x"])", R"(["x"])"},
        {"no JSON: left as it is", "{model: a/b}", "{model: a/b}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Environment environment{{"HOME", "/home/p"}};
        if (c.given)
            environment["OPENCODE_CONFIG_CONTENT"] = *c.given;
        OpenCodeCommandLine::excludeProjectConfiguration(environment, "/videos/Launch");
        EXPECT_EQ(environment, (Environment{{"HOME", "/home/p"}, {"OPENCODE_DISABLE_PROJECT_CONFIG", "1"},
                                            {"OPENCODE_CONFIG_CONTENT", c.expected}}));
    }
}

TEST(OpenCodeModelsTest, KeepsProviderSlashModelLines)
{
    const auto models = parseOpenCodeModels("Available models:\r\n  anthropic/claude-sonnet  \n"
                                            "openai/gpt-5 (default)\n\nopenrouter/meta/llama\x0B"
                                            "x/y\xE2\x80\xA8z/w");
    EXPECT_EQ(models, (std::vector<AgentModel>{{"anthropic/claude-sonnet", "claude-sonnet", std::nullopt, "anthropic", {}},
                                               {"openrouter/meta/llama", "meta/llama", std::nullopt, "openrouter", {}},
                                               {"x/y", "y", std::nullopt, "x", {}},
                                               {"z/w", "w", std::nullopt, "z", {}}}));
}

TEST(CustomAgentConfigTest, SplitsTheTemplateAndFillsPlaceholdersInOnePass)
{
    struct Case {
        std::string arguments, prompt;
        Arguments expected;
    };
    const Case cases[] = {
        {"--cwd {project} --dangerously-skip-permissions", "hi", {"--cwd", "/p", "--dangerously-skip-permissions"}},
        {"-p \"{prompt}\"  --verbose", "hello world", {"-p", "hello world", "--verbose"}},
        {"it's", "", {"its"}},
        {"\"it's\"", "", {"it's"}},
        {"a\"\"b", "", {"ab"}},
        {"\"\"", "", {}},
        {"", "", {}},
        {"a\\ b", "", {"a\\", "b"}},
        {"a\tb", "", {"a\tb"}},
        {"{prompt}", "", {""}},
        {"--message={prompt}", "use {project} and {prompt}", {"--message=use /p and {prompt}"}},
        {"{project}{prompt}", "{pro", {"/p{pro"}},
        {"{prompt}ject}", "{pro", {"/p"}},
        {"'{project}/x' {prompt}{project}", "p", {"/p/x", "p/p"}},
    };
    for (const auto& c : cases) {
        CustomAgentConfig config{"Agent", "agent", c.arguments, CustomAgentConfig::OutputFormat::text, false};
        EXPECT_EQ(config.argumentsFor(c.prompt, "/p"), c.expected) << c.arguments;
    }
}

TEST(CustomAgentConfigTest, JsonFormNeedsAllFiveMembers)
{
    const CustomAgentConfig config{"Mine", "~/bin/agent", "-p {prompt}", CustomAgentConfig::OutputFormat::codexJSON, true};
    EXPECT_EQ(CustomAgentConfig::fromJSON(config.toJSON()), config);
    EXPECT_EQ(JSONValue::decode(config.toJSON())["output"], JSONValue("codex-json"));
    const char* rejected[] = {
        R"({"name":"a","executable":"b","arguments":"c","output":"text"})",
        R"({"name":"a","executable":"b","arguments":"c","output":"yaml","promptOnStdin":true})",
        R"({"name":"a","executable":"b","arguments":1,"output":"text","promptOnStdin":true})",
        R"({"name":"a","executable":"b","arguments":"c","output":"text","promptOnStdin":"yes"})",
        "[]", "",
    };
    for (const char* text : rejected)
        EXPECT_EQ(CustomAgentConfig::fromJSON(text), std::nullopt) << text;
    for (auto format : CustomAgentConfig::allOutputFormats)
        EXPECT_EQ(CustomAgentConfig::outputFormat(CustomAgentConfig::rawValue(format)), format);
}

TEST(CustomAgentConfigTest, TextOutputMakesOneTextPerNonEmptyLine)
{
    EXPECT_EQ(plainTextEvents("hello"), Events{AgentEvent::text("hello")});
    EXPECT_EQ(plainTextEvents("  "), Events{AgentEvent::text("  ")});
    EXPECT_EQ(plainTextEvents(""), Events{});
}

TEST(AgentModelChoiceTest, JsonFormWritesOnlyPresentMembers)
{
    EXPECT_EQ(toJSON(AgentModelChoice{"sonnet", std::nullopt}).encoded(), R"({"model":"sonnet"})");
    EXPECT_EQ(toJSON(AgentModelChoice{}).encoded(), "{}");
    EXPECT_EQ(modelChoiceFromJSON(JSONValue::decode("{}")), AgentModelChoice{});
    EXPECT_EQ(modelChoiceFromJSON(JSONValue::decode(R"({"model":null,"effort":"high"})")),
              (AgentModelChoice{std::nullopt, "high"}));
    EXPECT_EQ(modelChoiceFromJSON(JSONValue::decode(R"({"model":3})")), std::nullopt);
}

} // namespace
} // namespace zoetra
