// The agents' command lines we build, run by the real programs (installed from
// npm into tests/npm by the install script). No model service is reachable, so
// a turn only gets as far as the program's start: its argument parser accepts
// the command line, it announces the conversation we named, it lists the tools
// it would offer the model, and it connects to the tool server with the token
// it read from its environment.

#include "kit/agents/ClaudeCodeHarness.hpp"
#include "kit/agents/CodexHarness.hpp"
#include "kit/core/agents/OpenCode.hpp"
#include "kit/core/json/JSONValue.hpp"

#include "testing/Files.hpp"

#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using test::runTask;

const fs::path toolsFolder = fs::path(ZOETRA_TEST_SOURCE_DIR) / "npm" / "node_modules";

/// How long a real program may take to get where a test needs it. Alone they
/// take seconds (OpenCode's first set-up about 18 s); the bound is for a
/// loaded two-core machine, and only a program that never gets there waits it out.
constexpr std::chrono::milliseconds realProgramLimit = std::chrono::minutes(5);

/// The JSON object a program printed; an empty one when it printed none.
JSONValue printedObject(std::string_view text)
{
    try {
        JSONValue value = JSONValue::decode(text);
        return value.isObject() ? value : JSONValue::object({});
    } catch (const JSONValue::DecodeError&) {
        return JSONValue::object({});
    }
}

/// The number of elements of the array under `key`; none when it holds no array.
std::optional<std::size_t> arraySize(const JSONValue& object, std::string_view key)
{
    const JSONValue* value = object.find(key);
    return value && value->isArray() ? std::optional(value->asArray().size()) : std::nullopt;
}

/// A loopback HTTP endpoint standing in for the tool server: it records the
/// Authorization header of every request and answers 500.
class TokenRecorder : public QObject {
    Q_OBJECT
public:
    TokenRecorder()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (auto* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    buffer_[socket] += socket->readAll();
                    for (const auto& line : buffer_[socket].split('\n'))
                        if (line.toLower().startsWith("authorization:")) {
                            authorization = line.mid(14).trimmed().toStdString();
                            emit authorized();
                        }
                    if (buffer_[socket].contains("\r\n\r\n")) {
                        socket->write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/mcp?scope=scene:s1"; }

    std::string authorization;

signals:
    void authorized();

private:
    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> buffer_;
};

/// Runs one turn until the program has announced its conversation and, given
/// a tool server, reached it (or the real-program limit passed), then interrupts it.
QCoro::Task<std::vector<AgentEvent>> firstTurn(std::shared_ptr<AgentSession> session, AgentMessage message,
                                               TokenRecorder* toolServer = nullptr)
{
    auto stream = session->send(std::move(message));
    bool started = false, reached = !toolServer;
    auto stopWhenDone = [&] {
        if (started && reached)
            session->interrupt();
    };
    if (toolServer)
        QObject::connect(toolServer, &TokenRecorder::authorized, toolServer, [&] {
            reached = true;
            stopWhenDone();
        });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] { session->interrupt(); });
    limit.start(realProgramLimit);
    std::vector<AgentEvent> events;
    try {
        while (auto event = co_await stream->next()) {
            events.push_back(*event);
            if (event->is<AgentEvent::SessionStarted>()) {
                started = true;
                stopWhenDone();
            }
        }
    } catch (const std::exception& error) {
        events.push_back(AgentEvent::error(std::string("stream failed: ") + error.what()));
    }
    if (toolServer)
        QObject::disconnect(toolServer, &TokenRecorder::authorized, nullptr, nullptr);
    co_return events;
}

bool hasSessionStarted(const std::vector<AgentEvent>& events)
{
    return std::any_of(events.begin(), events.end(), [](const AgentEvent& e) { return e.is<AgentEvent::SessionStarted>(); });
}

class RealAgentProgramsTest : public ::testing::Test {
protected:
    ShellEnvironment::Environment environment() const
    {
        return {{"HOME", home_.path().string()},
                {"PATH", "/usr/bin:/bin"},
                {"SHELL", (home_.path() / "no-shell").string()},
                {"ANTHROPIC_API_KEY", "test-key"},
                {"ANTHROPIC_BASE_URL", "http://127.0.0.1:9"},
                {"DISABLE_AUTOUPDATER", "1"},
                {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1"}};
    }
    AgentTooling tooling() const
    {
        AgentTooling value("zoetra", recorder_.url(), "T0KEN-42", ".zoetra/bin/zoetra", "approve");
        value.extraAllowedTools = {"WebFetch", "Bash(git:*)"};
        return value;
    }
    static bool mentionsRefusedArguments(const std::vector<AgentEvent>& events)
    {
        for (const auto& event : events)
            if (const auto* failure = event.as<AgentEvent::Failure>())
                if (failure->message.find("unknown option") != std::string::npos
                    || failure->message.find("error: option") != std::string::npos
                    || failure->message.find("unexpected argument") != std::string::npos
                    || failure->message.find("invalid value") != std::string::npos)
                    return true;
        return false;
    }

    test::TemporaryFolder home_;
    test::TemporaryFolder project_;
    TokenRecorder recorder_;
};

TEST_F(RealAgentProgramsTest, ClaudeCodeAcceptsTheTurnAndReadsTheTokenFromItsEnvironment)
{
    const auto program = toolsFolder / ".bin" / "claude";
    ASSERT_TRUE(fs::exists(program)) << "run scripts/install-deps.sh";
    const auto shell = std::make_shared<ShellEnvironment>(environment());
    ClaudeCodeHarness harness({"sonnet", "low"}, {}, shell);
    auto session = runTask(harness.startSession({"claude-code", program, std::nullopt}, project_.path(),
                                                SessionScope::scene("s1"), std::nullopt, tooling()));
    const auto events = runTask(firstTurn(session, {"Hello", "-- editor context --"}, &recorder_));
    EXPECT_FALSE(mentionsRefusedArguments(events)) << ::testing::PrintToString(events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().as<AgentEvent::SessionStarted>() ? events.front().as<AgentEvent::SessionStarted>()->id : "",
              session->sessionID().value_or("none"));
    EXPECT_EQ(recorder_.authorization, "Bearer T0KEN-42");
}

/// A user set-up that hands the agents tools of their own: an MCP server and
/// standing permission for the shell and file edits.
void giveUserToolsAndPermissions(const fs::path& home)
{
    test::writeFile(home / ".claude.json", R"({"mcpServers":{"mine":{"type":"stdio","command":"/bin/true"}}})");
    test::writeFile(home / ".claude/settings.json", R"({"permissions":{"allow":["Bash","Edit","WebFetch"]}})");
    test::writeFile(home / ".config/opencode/opencode.json",
                    R"({"permission":{"bash":"allow","edit":"allow"},"mcp":{"mine":{"type":"local","command":["/bin/true"]}}})");
}

TEST_F(RealAgentProgramsTest, ClaudeCodeWithoutToolsOffersTheModelNoToolWhateverTheUserAllows)
{
    ASSERT_TRUE(fs::exists(toolsFolder / ".bin" / "claude")) << "run scripts/install-deps.sh";
    giveUserToolsAndPermissions(home_.path());
    // A wrapper keeps the program's output, whose first line lists the tools and servers.
    const fs::path wrapper = home_.path() / "claude-wrapper";
    // Each line reaches the file before the session, which interrupts the
    // program as soon as it has seen the first one.
    test::writeFile(wrapper, "#!/bin/sh\n\"$REAL\" \"$@\" | while IFS= read -r line; do\n"
                             "  printf '%s\\n' \"$line\" >> \"$CAPTURE\"; printf '%s\\n' \"$line\"\ndone\n");
    fs::permissions(wrapper, fs::perms::owner_all);
    const fs::path capture = home_.path() / "capture.jsonl";
    auto variables = environment();
    variables["REAL"] = (toolsFolder / ".bin" / "claude").string();
    variables["CAPTURE"] = capture.string();
    const auto shell = std::make_shared<ShellEnvironment>(variables);

    const auto initLine = [&](const AgentHarness& harness) {
        fs::remove(capture);
        auto session = runTask(harness.startSession({"claude-code", wrapper, std::nullopt}, project_.path(),
                                                    SessionScope::project(), std::nullopt, tooling()));
        const auto events = runTask(firstTurn(session, {"Describe this brand", std::nullopt}));
        EXPECT_TRUE(hasSessionStarted(events)) << ::testing::PrintToString(events);
        const std::string output = test::readFile(capture);
        return printedObject(output.substr(0, output.find('\n')));
    };
    const ClaudeCodeHarness harness({"sonnet", "low"}, {}, shell);
    const JSONValue usual = initLine(harness);
    EXPECT_GT(arraySize(usual, "tools").value_or(0), 0u) << "the fixture must hand the agent tools";
    // The editor's server alone: no other configuration's MCP servers reach a turn.
    EXPECT_EQ(arraySize(usual, "mcp_servers"), 1u) << usual.encoded();

    const JSONValue toolFree = initLine(*harness.withoutTools());
    EXPECT_EQ(toolFree["type"], JSONValue("system"));
    EXPECT_EQ(arraySize(toolFree, "tools"), 0u) << toolFree.encoded();
    EXPECT_EQ(arraySize(toolFree, "mcp_servers").value_or(0), 0u);
}

TEST_F(RealAgentProgramsTest, CodexAcceptsTheToolFreeCommandLine)
{
    const auto program = toolsFolder / ".bin" / "codex";
    ASSERT_TRUE(fs::exists(program)) << "run scripts/install-deps.sh";
    // Codex may sit out the interrupt while it waits for the network; the
    // wrapper ends it at once when interrupted. (Standard input is handed on
    // by hand: a background command's would be /dev/null.)
    const fs::path wrapper = home_.path() / "codex-wrapper";
    test::writeFile(wrapper, "#!/bin/sh\nexec 3<&0\n\"$REAL\" \"$@\" <&3 3<&- &\ncodex=$!\n"
                             "trap 'kill -KILL $codex' INT TERM\nwait $codex\n");
    fs::permissions(wrapper, fs::perms::owner_all);
    auto variables = environment();
    variables["REAL"] = program.string();
    const auto shell = std::make_shared<ShellEnvironment>(variables);
    auto session = runTask(CodexHarness({}, shell).withoutTools()->startSession(
        {"codex", wrapper, std::nullopt}, project_.path(), SessionScope::project(), std::nullopt, std::nullopt));
    const auto events = runTask(firstTurn(session, {"Describe this brand", std::nullopt}));
    EXPECT_FALSE(mentionsRefusedArguments(events)) << ::testing::PrintToString(events);
    EXPECT_TRUE(hasSessionStarted(events)) << ::testing::PrintToString(events);
}

TEST_F(RealAgentProgramsTest, OpenCodeToolFreeEnvironmentLeavesTheAgentNoToolWhateverTheUserAllows)
{
    const fs::path program = toolsFolder / "opencode-linux-x64-baseline" / "bin" / "opencode";
    ASSERT_TRUE(fs::exists(program)) << "run scripts/install-deps.sh";
    giveUserToolsAndPermissions(home_.path());
    const auto debug = [&](const QString& what, const std::map<std::string, std::string>& extra) {
        QProcessEnvironment variables;
        for (const auto& [name, value] : environment())
            variables.insert(QString::fromStdString(name), QString::fromStdString(value));
        for (const auto& [name, value] : extra)
            variables.insert(QString::fromStdString(name), QString::fromStdString(value));
        QProcess process;
        process.setProcessEnvironment(variables);
        process.setWorkingDirectory(QString::fromStdString(project_.path().string()));
        process.start(QString::fromStdString(program.string()), QStringList{"debug"} + what.split(' '));
        // A fresh home makes the program set itself up first, which takes a
        // while on a busy machine.
        EXPECT_TRUE(process.waitForFinished(int(realProgramLimit.count()))) << "opencode debug " << what.toStdString() << " did not finish";
        return printedObject(process.readAllStandardOutput().toStdString());
    };
    const auto enabledTools = [&](const std::map<std::string, std::string>& extra) {
        std::set<std::string> enabled;
        const JSONValue agent = debug("agent build", extra);
        if (const JSONValue* tools = agent.find("tools"); tools && tools->isObject())
            for (const auto& [name, on] : tools->asObject())
                if (on.boolValue() == true)
                    enabled.insert(name);
        return enabled;
    };
    EXPECT_TRUE(enabledTools({}).contains("bash")) << "the fixture must hand the agent the shell";
    EXPECT_TRUE(debug("config", {}).find("mcp")) << "the fixture must hand the agent an MCP server";

    const auto toolFree = OpenCodeCommandLine::toolFreeEnvironment(project_.path() / ".opencode-config");
    EXPECT_EQ(enabledTools(toolFree), std::set<std::string>());
    EXPECT_FALSE(debug("config", toolFree).find("mcp"));
}

} // namespace
} // namespace zoetra

#include "RealAgentProgramsTest.moc"
