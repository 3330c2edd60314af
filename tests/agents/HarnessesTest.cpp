/*
 * Drives the agent harnesses through whole turns against one shell script installed under each
 * program's name. prepare() lays down the reply and exit status for turn N; send() starts the
 * script through a session, the script records its arguments, input and environment under N, and
 * the parsed events come back. The tests then check those events along with argv() and recorded().
 * N is the number of turns already recorded in the temporary folder, so it counts on across all
 * sessions and programs of one test, and turns must run one after another.
 */
#include "kit/agents/ClaudeCodeHarness.hpp"
#include "kit/agents/CodexHarness.hpp"
#include "kit/agents/CustomHarness.hpp"
#include "kit/agents/OpenCodeHarness.hpp"
#include "kit/core/Error.hpp"

#include "testing/Files.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using test::runTask;
using Events = std::vector<AgentEvent>;
using Arguments = std::vector<std::string>;

// Takes the stream over, so it lives in the coroutine until the last event is read. An error
// raised by next() passes on to the test.
QCoro::Task<Events> drain(std::unique_ptr<AgentEventStream> stream)
{
    Events events;
    while (auto event = co_await stream->next())
        events.push_back(*event);
    co_return events;
}

using test::readFile;

/// Fake agent programs on a temporary PATH. Every run records its arguments
/// (NUL-separated), standard input and tool token as turn N, then prints the
/// prepared reply N and exits with the prepared status N.
class HarnessesTest : public ::testing::Test {
protected:
    HarnessesTest() : shell_(std::make_shared<ShellEnvironment>(environment())) {}

    ShellEnvironment::Environment environment() const
    {
        // The system folders are needed because the script calls ls, grep and cat. RECORD tells it
        // where to read and write; the codex-home folder exists only in tests that create it.
        return {{"PATH", (root_.path() / "bin").string() + ":/usr/bin:/bin"},
                {"SHELL", (root_.path() / "no-shell").string()},
                {"RECORD", (root_.path() / "record").string()},
                {"CODEX_HOME", (root_.path() / "codex-home").string()}};
    }

    void SetUp() override
    {
        fs::create_directories(root_.path() / "record");
        fs::create_directories(project());
        for (const char* name : {"claude", "codex", "opencode", "custom-agent"})
            makeProgram(name);
    }

    void makeProgram(const std::string& name) const
    {
        fs::create_directories(root_.path() / "bin");
        const auto path = root_.path() / "bin" / name;
        // The three branches that answer a version or model query exit before n is worked out, so
        // they use up no turn number. n counts the argv files already there: 0 on the first turn,
        // 1 on the second. A turn without a prepared reply prints nothing, and without a prepared
        // status it exits with 0. The config record joins two variables with a bar, so a lone bar
        // means that both are unset or empty.
        std::ofstream(path) << R"SH(#!/bin/sh
if [ "$1" = "--version" ]; then echo "  9.8.7 (fake)"; exit 0; fi
if [ "$1 $2" = "debug models" ]; then cat "$RECORD/catalog" 2>/dev/null; exit 0; fi
if [ "$1" = "models" ]; then printf 'Models:\nprov/one\nprov/two extra\n'; exit 0; fi
n=$(ls "$RECORD" | grep -c '^argv-')
for a in "$@"; do printf '%s\0' "$a"; done > "$RECORD/argv-$n"
cat > "$RECORD/stdin-$n"
printf '%s' "$ZOETRA_TOOL_TOKEN" > "$RECORD/token-$n"
printf '%s|%s' "$XDG_CONFIG_HOME" "$OPENCODE_CONFIG_CONTENT" > "$RECORD/config-$n"
cat "$RECORD/reply-$n" 2>/dev/null
exit $(cat "$RECORD/status-$n" 2>/dev/null || echo 0)
)SH";
        fs::permissions(path, fs::perms::owner_all);
    }

    // Call it before the turn it is meant for, with turn counted from 0 over the whole test.
    void prepare(int turn, const std::string& reply, int status = 0) const
    {
        std::ofstream(root_.path() / "record" / ("reply-" + std::to_string(turn))) << reply;
        std::ofstream(root_.path() / "record" / ("status-" + std::to_string(turn))) << status;
    }

    Arguments argv(int turn) const
    {
        const std::string text = readFile(root_.path() / "record" / ("argv-" + std::to_string(turn)));
        Arguments arguments;
        std::size_t start = 0;
        // Each argument ends with a NUL, so an empty one is kept: the letter a followed by two
        // NULs gives a and an empty argument. Text after the last NUL is left out.
        for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            arguments.push_back(text.substr(start, end - start));
        return arguments;
    }
    std::string recorded(const std::string& what, int turn) const
    {
        return readFile(root_.path() / "record" / (what + "-" + std::to_string(turn)));
    }

    fs::path project() const { return root_.path() / "project"; }
    fs::path program(const std::string& name) const { return root_.path() / "bin" / name; }

    static AgentTooling tooling(std::vector<std::string> extra = {})
    {
        AgentTooling value("zoetra", "http://127.0.0.1:4100/mcp?scope=project", "T0KEN", ".zoetra/bin/zoetra", "approve");
        value.extraAllowedTools = std::move(extra);
        return value;
    }

    Events send(AgentSession& session, AgentMessage message) { return runTask(drain(session.send(std::move(message)))); }

    test::TemporaryFolder root_;
    std::shared_ptr<ShellEnvironment> shell_;
};

TEST_F(HarnessesTest, DetectionFindsEachProgramWithItsVersion)
{
    ClaudeCodeHarness claude({}, {}, shell_);
    CodexHarness codex({}, shell_);
    OpenCodeHarness opencode({}, shell_);
    // The script prints two spaces before the version; they are trimmed, and the rest of the line
    // is kept.
    EXPECT_EQ(runTask(claude.detect()), (AgentInstallation{"claude-code", program("claude"), "9.8.7 (fake)"}));
    EXPECT_EQ(runTask(codex.detect()), (AgentInstallation{"codex", program("codex"), "9.8.7 (fake)"}));
    EXPECT_EQ(runTask(opencode.detect()), (AgentInstallation{"opencode", program("opencode"), "9.8.7 (fake)"}));
    // The same harness looks afresh, so a program removed after the first call is no longer found.
    fs::remove(program("codex"));
    EXPECT_EQ(runTask(codex.detect()), std::nullopt);
}

TEST_F(HarnessesTest, ClaudeCodeCreatesThenResumesItsConversation)
{
    ClaudeCodeHarness harness({"sonnet", std::nullopt}, {}, shell_);
    const AgentInstallation installation{"claude-code", program("claude"), std::nullopt};
    auto session = runTask(harness.startSession(installation, project(), SessionScope::project(), std::nullopt,
                                                tooling({"WebFetch"})));
    // The harness picks the id itself before a turn has run: 32 hex digits and 4 hyphens make 36
    // characters, in lower case. The reply below has to repeat it, so it is prepared only now.
    const std::string id = session->sessionID().value_or("");
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id.find_first_of("ABCDEF"), std::string::npos) << id;

    prepare(0, R"({"type":"system","subtype":"init","session_id":")" + id + R"(","model":"claude-sonnet"})" "\n"
               R"({"type":"result","subtype":"success","duration_ms":10,"total_cost_usd":0.5})" "\n");
    EXPECT_EQ(send(*session, {"Make it blue", "Scene s1"}),
              (Events{AgentEvent::sessionStarted(id, "claude-sonnet"), AgentEvent::turnComplete(10, 0.5)}));
    // Options shared by both turns. The token stands here only as a variable reference; its value
    // T0KEN travels in the environment, so it does not show in the arguments.
    const Arguments tail = {"--system-prompt-snapshot", "off", "--model", "sonnet", "--mcp-config",
                            R"({"mcpServers":{"zoetra":{"headers":{"Authorization":"Bearer ${ZOETRA_TOOL_TOKEN}"},)"
                            R"("type":"http","url":"http://127.0.0.1:4100/mcp?scope=project"}}})",
                            "--allowedTools", "mcp__zoetra,Bash(.zoetra/bin/zoetra:*),WebFetch",
                            "--permission-prompt-tool", "mcp__zoetra__approve"};
    Arguments first = {"-p", "--output-format", "stream-json", "--verbose", "--permission-mode", "acceptEdits",
                       "--session-id", id, "--append-system-prompt", "Scene s1"};
    first.insert(first.end(), tail.begin(), tail.end());
    EXPECT_EQ(argv(0), first);
    EXPECT_EQ(recorded("stdin", 0), "Make it blue");
    EXPECT_EQ(recorded("token", 0), "T0KEN");

    // The output ends without its result line: a failed turn, not a success.
    prepare(1, R"({"type":"assistant","message":{"content":[{"type":"text","text":"Half"}]}})" "\n");
    EXPECT_EQ(send(*session, {"Again", std::nullopt}),
              (Events{AgentEvent::text("Half"), AgentEvent::error("The agent stopped before finishing its reply.")}));
    // The first turn has created the conversation, so this one resumes it by the same id. Without
    // context the system prompt option is left out.
    Arguments second = {"-p", "--output-format", "stream-json", "--verbose", "--permission-mode", "acceptEdits",
                        "--resume", id};
    second.insert(second.end(), tail.begin(), tail.end());
    EXPECT_EQ(argv(1), second);
}

TEST_F(HarnessesTest, ClaudeCodeTurnThatFailsKeepsCreatingTheConversation)
{
    ClaudeCodeHarness harness({}, {"--extra"}, shell_);
    const AgentInstallation installation{"claude-code", program("claude"), std::nullopt};
    auto session = runTask(harness.startSession(installation, project(), SessionScope::scene("s1"), std::nullopt, std::nullopt));
    const std::string id = *session->sessionID();
    std::ofstream(root_.path() / "record" / "status-0") << 1;
    EXPECT_EQ(send(*session, {"Hi", std::nullopt}), Events{AgentEvent::error("Agent exited with status 1")});
    send(*session, {"Hi", std::nullopt});
    // Both turns use --session-id with the same id: after a failed first turn there may be no
    // conversation to resume.
    const Arguments expected = {"-p", "--output-format", "stream-json", "--verbose", "--permission-mode",
                                "acceptEdits", "--session-id", id, "--system-prompt-snapshot", "off", "--extra"};
    EXPECT_EQ(argv(0), expected);
    EXPECT_EQ(argv(1), expected);
    EXPECT_EQ(recorded("token", 0), "");

    auto resumed = runTask(harness.startSession(installation, project(), SessionScope::scene("s1"), "OLD", std::nullopt));
    EXPECT_EQ(resumed->sessionID(), "OLD");
    send(*resumed, {"Hi", std::nullopt});
    const Arguments third = argv(2);
    // Six fixed arguments come first, from -p to acceptEdits, so the pair sits at 6 and 7. The
    // check stops the test before the iterators could leave the list.
    ASSERT_GE(third.size(), 8u);
    EXPECT_EQ(Arguments(third.begin() + 6, third.begin() + 8), (Arguments{"--resume", "OLD"}));
}

TEST_F(HarnessesTest, CodexResumesItsThreadAndReadsTheTokenFromTheEnvironment)
{
    CodexHarness harness({"gpt-5", "high"}, shell_);
    const AgentInstallation installation{"codex", program("codex"), std::nullopt};
    auto session = runTask(
        harness.startSession(installation, project(), SessionScope::project(), std::nullopt, tooling({"Bash(git:*)"})));
    // Codex names the thread itself: T1 is known only from this line, and the next turn passes it
    // to resume.
    prepare(0, R"({"type":"thread.started","thread_id":"T1"})" "\n" R"({"type":"turn.completed"})" "\n");
    EXPECT_EQ(send(*session, {"Go", "ctx"}), (Events{AgentEvent::sessionStarted("T1"), AgentEvent::turnComplete()}));
    send(*session, {"Again", std::nullopt});
    // Options come before the resume word. Strings given to -c carry their own quotes, and the
    // token is named by its variable, not by its value.
    const Arguments common = {"exec", "--json", "--skip-git-repo-check", "-C", project().string(), "-m", "gpt-5", "-c",
                              "model_reasoning_effort=\"high\"", "--sandbox", "workspace-write", "-c",
                              "mcp_servers.zoetra.url=\"http://127.0.0.1:4100/mcp?scope=project\"", "-c",
                              "mcp_servers.zoetra.bearer_token_env_var=\"ZOETRA_TOOL_TOKEN\"", "-c",
                            "mcp_servers.zoetra.default_tools_approval_mode=\"approve\"", "-c",
                              "sandbox_workspace_write.network_access=true"};
    Arguments first = common, second = common;
    first.push_back("-");
    second.insert(second.end(), {"resume", "T1", "-"});
    EXPECT_EQ(argv(0), first);
    EXPECT_EQ(argv(1), second);
    // The context goes in front of the message in a tagged block, on standard input; without
    // context the message goes in alone.
    EXPECT_EQ(recorded("stdin", 0), "<editor-context>\nctx\n</editor-context>\n\nGo");
    EXPECT_EQ(recorded("stdin", 1), "Again");
    EXPECT_EQ(recorded("token", 0), "T0KEN");
}

TEST_F(HarnessesTest, CodexRetryNoticesEndATurnOnlyWhenNoResultFollows)
{
    CodexHarness harness({}, shell_);
    const AgentInstallation installation{"codex", program("codex"), std::nullopt};
    auto session =
        runTask(harness.startSession(installation, project(), SessionScope::project(), std::nullopt, std::nullopt));
    // The J in the raw string is needed because the text holds a round bracket followed by a
    // quote, which would end a plain one.
    const std::string notice1 = R"J({"type":"error","message":"Reconnecting... waiting for network (1/5)"})J" "\n";
    const std::string notice2 = R"J({"type":"error","message":"Reconnecting... waiting for network (2/5)"})J" "\n";
    prepare(0, notice1 + notice2 +
                   R"({"type":"item.completed","item":{"type":"agent_message","text":"Done"}})" "\n"
                   R"({"type":"turn.completed"})" "\n");
    EXPECT_EQ(send(*session, {"Go", std::nullopt}), (Events{AgentEvent::text("Done"), AgentEvent::turnComplete()}));

    // No result follows and the status is 1: the last notice becomes the one error, in place of
    // both notices and of the message about the status.
    prepare(1, notice1 + notice2, 1);
    EXPECT_EQ(send(*session, {"Again", std::nullopt}),
              (Events{AgentEvent::error("Reconnecting... waiting for network (2/5)")}));
}

TEST_F(HarnessesTest, CodexModelsComeFromTheCatalogueElseFromItsCommand)
{
    CodexHarness harness({}, shell_);
    const AgentInstallation installation{"codex", program("codex"), std::nullopt};
    std::ofstream(root_.path() / "record" / "catalog") << R"({"models":[{"slug":"from-command"}]})";
    EXPECT_EQ(runTask(harness.models(installation)),
              (std::vector<AgentModel>{{"from-command", "from-command", std::nullopt, std::nullopt, {}}}));
    fs::create_directories(root_.path() / "codex-home");
    std::ofstream(root_.path() / "codex-home" / "models_cache.json") << R"({"models":[]})";
    // A cache without models counts as no cache, so the command is asked; one with a model wins
    // over the command and needs no program at all. With neither, the list is empty and no error
    // is raised.
    EXPECT_EQ(runTask(harness.models(installation)).front().id, "from-command");
    std::ofstream(root_.path() / "codex-home" / "models_cache.json") << R"({"models":[{"slug":"cached"}]})";
    EXPECT_EQ(runTask(harness.models(installation)).front().id, "cached");
    EXPECT_EQ(runTask(harness.models({"codex", root_.path() / "missing", std::nullopt})).front().id, "cached");
    fs::remove(root_.path() / "codex-home" / "models_cache.json");
    EXPECT_EQ(runTask(harness.models({"codex", root_.path() / "missing", std::nullopt})), std::vector<AgentModel>{});
}

TEST_F(HarnessesTest, OpenCodeContinuesItsSessionAndListsModels)
{
    OpenCodeHarness harness({"prov/one", "high"}, shell_);
    const AgentInstallation installation{"opencode", program("opencode"), std::nullopt};
    auto session = runTask(harness.startSession(installation, project(), SessionScope::project(), std::nullopt, tooling()));
    prepare(0, R"({"type":"text","sessionID":"S9","part":{"text":"Hi"}})" "\n");
    // The message begins with a dash; the double dash in front of it keeps it from being read as
    // an option. The output has no closing line, and exit status 0 is enough to complete the turn.
    EXPECT_EQ(send(*session, {"-m evil", std::nullopt}),
              (Events{AgentEvent::sessionStarted("S9"), AgentEvent::text("Hi"), AgentEvent::turnComplete()}));
    send(*session, {"Next", std::nullopt});
    EXPECT_EQ(argv(0), (Arguments{"run", "--format", "json", "--model", "prov/one", "--", "-m evil"}));
    EXPECT_EQ(argv(1), (Arguments{"run", "--format", "json", "--session", "S9", "--model", "prov/one", "--", "Next"}));
    // The prompt travels as an argument, so standard input is empty. The token is not passed on,
    // though tooling was given.
    EXPECT_EQ(recorded("stdin", 0), "");
    EXPECT_EQ(recorded("token", 0), "");

    // The script prints three lines, but only prov/one is taken: the heading has no slash and
    // prov/two is followed by another word. The part before the slash is the provider, the part
    // after it the name.
    EXPECT_EQ(runTask(harness.models(installation)),
              (std::vector<AgentModel>{{"prov/one", "one", std::nullopt, "prov", {}}}));
}

TEST_F(HarnessesTest, WithoutToolsNeitherTheAgentsOwnToolsNorTheEditorsReachTheTurn)
{
    // Tooling with an extra rule is passed all the same, so its absence below is due to
    // withoutTools(). Each call is one turn: claude 0, codex 1, opencode 2.
    const auto firstTurn = [&](const AgentHarness& harness, const std::string& name) {
        const AgentInstallation installation{harness.id(), program(name), std::nullopt};
        auto session = runTask(harness.withoutTools()->startSession(installation, project(), SessionScope::project(),
                                                                   std::nullopt, tooling({"Bash(git:*)"})));
        send(*session, {"Describe", std::nullopt});
    };
    // Looks for the parts side by side and in order, so an option is checked with its value, as in
    // --tools followed by an empty argument.
    const auto contains = [](const Arguments& arguments, const Arguments& part) {
        return std::search(arguments.begin(), arguments.end(), part.begin(), part.end()) != arguments.end();
    };

    firstTurn(ClaudeCodeHarness({"haiku", std::nullopt}, {}, shell_), "claude");
    EXPECT_TRUE(contains(argv(0), {"--model", "haiku", "--tools", "", "--strict-mcp-config"})) << ::testing::PrintToString(argv(0));
    EXPECT_FALSE(contains(argv(0), {"--mcp-config"}));
    EXPECT_FALSE(contains(argv(0), {"--allowedTools"}));

    firstTurn(CodexHarness({}, shell_), "codex");
    EXPECT_TRUE(contains(argv(1), {"--ignore-user-config", "--sandbox", "read-only"})) << ::testing::PrintToString(argv(1));
    EXPECT_TRUE(contains(argv(1), {"-c", "features.shell_tool=false"}));
    EXPECT_FALSE(contains(argv(1), {"workspace-write"}));
    EXPECT_EQ(recorded("token", 1), "");

    firstTurn(OpenCodeHarness({}, shell_), "opencode");
    EXPECT_EQ(recorded("config", 2), (project() / ".opencode-config").string() + R"(|{"permission":"deny"})");
    EXPECT_EQ(recorded("config", 0), "|") << "other agents keep the user's configuration";
}

TEST_F(HarnessesTest, CustomAgentPutsTheProjectIntoThePromptArgumentButNotIntoStandardInput)
{
    // Quotes group words into one argument and are removed. A {project} inside the message is
    // replaced too once the message stands in the argument, while standard input carries the
    // message untouched.
    CustomAgentConfig config{"Mine", "custom-agent", "-p \"{prompt}\" --cwd {project}",
                             CustomAgentConfig::OutputFormat::text, true};
    CustomHarness harness(config, shell_);
    EXPECT_EQ(harness.name(), "Mine");
    const auto installation = runTask(harness.detect());
    ASSERT_TRUE(installation);
    EXPECT_EQ(*installation, (AgentInstallation{"custom", program("custom-agent"), std::nullopt}));
    auto session = runTask(harness.startSession(*installation, project(), SessionScope::project(), "R", tooling()));
    // The empty line gives no event, while the line of two spaces does.
    prepare(0, "line one\n\n  \n");
    EXPECT_EQ(send(*session, {"mention {project} here", std::nullopt}),
              (Events{AgentEvent::text("line one"), AgentEvent::text("  "), AgentEvent::turnComplete()}));
    EXPECT_EQ(argv(0), (Arguments{"-p", "mention " + project().string() + " here", "--cwd", project().string()}));
    EXPECT_EQ(recorded("stdin", 0), "mention {project} here");
    EXPECT_EQ(recorded("token", 0), "");
}

TEST_F(HarnessesTest, CustomAgentWorksInTheProjectWhereverTheApplicationWasStarted)
{
    // Like OpenCode, this agent takes its working folder from PWD and resolves
    // relative paths against it.
    const fs::path agent = program("pwd-agent");
    // Perl is used because a shell sets PWD for itself at its start and would hide a wrong value.
    // The OLDPWD line is printed only when the variable reached the program.
    std::ofstream(agent) << R"PL(#!/usr/bin/perl
use File::Spec;
print "$ENV{PWD}\n";
print "OLDPWD=$ENV{OLDPWD}\n" if defined $ENV{OLDPWD};
open(my $notes, '>', File::Spec->rel2abs('notes.md', $ENV{PWD})) or die "cannot write: $!";
print $notes "written\n";
)PL";
    fs::permissions(agent, fs::perms::owner_all);
    ShellEnvironment::Environment started = environment();
    // The environment claims another folder than the project. The single text event below shows
    // that PWD was replaced and OLDPWD was removed.
    started["PWD"] = root_.path().string();
    started["OLDPWD"] = "/";
    CustomHarness harness({"Here", agent.string(), "", CustomAgentConfig::OutputFormat::text, false},
                          std::make_shared<ShellEnvironment>(started));
    const auto installation = runTask(harness.detect());
    ASSERT_TRUE(installation);
    auto session = runTask(harness.startSession(*installation, project(), SessionScope::project(), std::nullopt, std::nullopt));
    EXPECT_EQ(send(*session, {"hello", std::nullopt}), (Events{AgentEvent::text(project().string()), AgentEvent::turnComplete()}));
    EXPECT_EQ(readFile(project() / "notes.md"), "written\n");
    EXPECT_FALSE(fs::exists(root_.path() / "notes.md"));
}

TEST_F(HarnessesTest, CustomAgentDetection)
{
    const auto plain = root_.path() / "plain-file";
    std::ofstream(plain) << "not a program";
    struct Case {
        std::string executable;
        std::optional<fs::path> expected;
    };
    // A bare name is looked up on the PATH and a full path is taken as it stands. The plain file
    // has no execute bit, so it is refused like an unknown or empty name.
    const Case cases[] = {
        {"custom-agent", program("custom-agent")},
        {program("custom-agent").string(), program("custom-agent")},
        {plain.string(), std::nullopt},
        {"no-such-program", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        CustomHarness harness({"A", c.executable, "", CustomAgentConfig::OutputFormat::text, true}, shell_);
        const auto found = runTask(harness.detect());
        EXPECT_EQ(found ? std::optional(found->executable) : std::nullopt, c.expected) << c.executable;
    }
}

TEST_F(HarnessesTest, CustomAgentUsesTheParserOfItsOutputFormat)
{
    const AgentInstallation installation{"custom", program("custom-agent"), std::nullopt};
    const std::string line = R"({"type":"thread.started","thread_id":"T"})" "\n";
    struct Case {
        CustomAgentConfig::OutputFormat format;
        Events expected;
    };
    // The same line goes through three parsers. Codex JSON reads a session start and completes the
    // turn at exit status 0; Claude's format needs a result line and reports an error without it;
    // text passes the line on without its line break.
    const Case cases[] = {
        {CustomAgentConfig::OutputFormat::codexJSON, {AgentEvent::sessionStarted("T"), AgentEvent::turnComplete()}},
        {CustomAgentConfig::OutputFormat::claudeStreamJSON,
         {AgentEvent::error("The agent stopped before finishing its reply.")}},
        {CustomAgentConfig::OutputFormat::text, {AgentEvent::text(line.substr(0, line.size() - 1)), AgentEvent::turnComplete()}},
    };
    int turn = 0;
    for (const auto& c : cases) {
        CustomHarness harness({"A", "custom-agent", "", c.format, false}, shell_);
        auto session = runTask(harness.startSession(installation, project(), SessionScope::project(), std::nullopt, std::nullopt));
        prepare(turn++, line);
        EXPECT_EQ(send(*session, {"x", std::nullopt}), c.expected);
    }
}

} // namespace
} // namespace zoetra
