// The Claude Code command lines we build, run by the real program (installed from
// npm into tests/npm by the install script). No model service is reachable, so
// a turn only gets as far as the program's start: its argument parser accepts
// the command line, it announces the conversation we named, and it connects to
// the tool server with the token it read from its environment.

#include "kit/agents/ClaudeCodeHarness.hpp"

#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using test::runTask;

const fs::path toolsFolder = fs::path(ZOETRA_TEST_SOURCE_DIR) / "npm" / "node_modules";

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

/// Runs one turn until the program has both announced its conversation and
/// reached the tool server (or 40 seconds passed), then interrupts it.
QCoro::Task<std::vector<AgentEvent>> firstTurn(std::shared_ptr<AgentSession> session, TokenRecorder& recorder,
                                               AgentMessage message)
{
    auto stream = session->send(std::move(message));
    bool started = false, reached = false;
    auto stopWhenDone = [&] {
        if (started && reached)
            session->interrupt();
    };
    QObject::connect(&recorder, &TokenRecorder::authorized, &recorder, [&] {
        reached = true;
        stopWhenDone();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] { session->interrupt(); });
    limit.start(40000);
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
    QObject::disconnect(&recorder, &TokenRecorder::authorized, nullptr, nullptr);
    co_return events;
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
                    || failure->message.find("error: option") != std::string::npos)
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
    ShellEnvironment shell(environment());
    ClaudeCodeHarness harness({"sonnet", "low"}, {}, shell);
    auto session = runTask(harness.startSession({"claude-code", program, std::nullopt}, project_.path(),
                                                SessionScope::scene("s1"), std::nullopt, tooling()));
    const auto events = runTask(firstTurn(session, recorder_, {"Hello", "-- editor context --"}));
    EXPECT_FALSE(mentionsRefusedArguments(events)) << ::testing::PrintToString(events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().as<AgentEvent::SessionStarted>() ? events.front().as<AgentEvent::SessionStarted>()->id : "",
              session->sessionID().value_or("none"));
    EXPECT_EQ(recorder_.authorization, "Bearer T0KEN-42");
}

} // namespace
} // namespace zoetra

#include "RealAgentProgramsTest.moc"
