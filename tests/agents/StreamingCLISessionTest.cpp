#include "kit/agents/StreamingCLISession.hpp"
#include "kit/core/Error.hpp"
#include "kit/core/agents/AgentError.hpp"
#include "kit/core/agents/OutputLineBuffer.hpp"

#include "testing/Files.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <fstream>
#include <sstream>

namespace zoetra::streamingCLISessionTest {
namespace {

using test::runTask;
using Events = std::vector<AgentEvent>;

struct Drained {
    Events events;
    std::optional<std::string> error;
};

QCoro::Task<Drained> drain(std::unique_ptr<AgentEventStream> stream)
{
    Drained result;
    try {
        while (auto event = co_await stream->next())
            result.events.push_back(*event);
    } catch (const Error& error) {
        result.error = error.description();
    }
    co_return result;
}

/// A test agent's output format: "sid X" starts session X, "done" completes the
/// turn, "error X" reports failure X, any other line is text.
std::vector<AgentEvent> parseTestLine(const std::string& line)
{
    if (line.starts_with("error "))
        return {AgentEvent::error(line.substr(6))};
    if (line.starts_with("sid "))
        return {AgentEvent::sessionStarted(line.substr(4))};
    if (line == "done")
        return {AgentEvent::turnComplete(7, 0.5)};
    return {AgentEvent::text(line)};
}

using test::readFile;

/// Sessions whose agent is /bin/sh running the script of each turn, in a
/// temporary project folder. The turn builder records what it was given.
class StreamingCLISessionTest : public ::testing::Test {
protected:
    struct BuilderCall {
        std::optional<std::string> sessionID;
        bool hasTurns;
        bool operator==(const BuilderCall&) const = default;
    };

    std::shared_ptr<StreamingCLISession> makeSession(std::optional<std::string> sessionID = std::nullopt,
                                                     bool resuming = false,
                                                     std::filesystem::path executable = "/bin/sh")
    {
        return StreamingCLISession::create(
            std::move(executable), project_.path(), {{"PATH", "/usr/bin:/bin"}, {"AGENT_MARK", "captured"}},
            std::move(sessionID), resuming,
            [this](const AgentMessage& message, const std::optional<std::string>& id, bool hasTurns) {
                calls_.push_back({id, hasTurns});
                CLITurn turn{{"-c", message.text, "agent", "first arg", "--flag"}, message.context};
                return turn;
            },
            parseTestLine);
    }

    Drained run(StreamingCLISession& session, std::string script, std::optional<std::string> input = std::nullopt)
    {
        return runTask(drain(session.send({std::move(script), std::move(input)})));
    }

    test::TemporaryFolder project_;
    std::vector<BuilderCall> calls_;
};

TEST_F(StreamingCLISessionTest, RunsInTheProjectWithTheEnvironmentArgumentsAndInput)
{
    auto session = makeSession();
    const auto result = run(*session,
                            "pwd > where.txt; printf '%s|' \"$@\" > argv.txt; echo \"$AGENT_MARK\" > env.txt; "
                            "cat > stdin.txt; echo done",
                            "the prompt\nwith two lines");
    EXPECT_EQ(result.events, Events{AgentEvent::turnComplete(7, 0.5)});
    EXPECT_FALSE(result.error);
    EXPECT_EQ(readFile(project_.path() / "where.txt"), std::filesystem::canonical(project_.path()).string() + "\n");
    EXPECT_EQ(readFile(project_.path() / "argv.txt"), "first arg|--flag|");
    EXPECT_EQ(readFile(project_.path() / "env.txt"), "captured\n");
    EXPECT_EQ(readFile(project_.path() / "stdin.txt"), "the prompt\nwith two lines");
}

TEST_F(StreamingCLISessionTest, WithoutInputTheAgentReadsEndOfInputAtOnce)
{
    auto session = makeSession();
    const auto result = run(*session, "cat > stdin.txt; echo read");
    EXPECT_EQ(result.events, (Events{AgentEvent::text("read"), AgentEvent::turnComplete()}));
    EXPECT_EQ(readFile(project_.path() / "stdin.txt"), "");
}

TEST_F(StreamingCLISessionTest, LinesAreCutAcrossChunksAndTheLastLineIsReadAtExit)
{
    auto session = makeSession();
    const auto result =
        run(*session, "printf 'one\\ntw'; sleep 0.2; printf 'o\\r\\n\\nth'; sleep 0.2; printf 'ree'; exit 0");
    EXPECT_EQ(result.events, (Events{AgentEvent::text("one"), AgentEvent::text("two\r"), AgentEvent::text(""),
                                     AgentEvent::text("three"), AgentEvent::turnComplete()}));
}

TEST_F(StreamingCLISessionTest, ALineLongerThanTheLimitIsLeftOutAndReported)
{
    auto session = makeSession();
    const std::string tooLong = AgentError::lineTooLong(OutputLineBuffer::defaultMaxLineBytes);
    // One line past the limit, then a line that is read as usual; then an endless last line cut by the exit.
    const std::size_t bytes = OutputLineBuffer::defaultMaxLineBytes + 1;
    const auto result = run(*session, "head -c " + std::to_string(bytes) + " /dev/zero | tr '\\0' x; echo; echo after; "
                                      "head -c " + std::to_string(bytes) + " /dev/zero | tr '\\0' y");
    EXPECT_EQ(result.events, (Events{AgentEvent::error(tooLong), AgentEvent::text("after"),
                                     AgentEvent::error(tooLong), AgentEvent::turnComplete()}));
}

TEST_F(StreamingCLISessionTest, AnnouncedSessionIdIsKeptAndHandedToTheNextTurn)
{
    auto session = makeSession();
    EXPECT_EQ(session->sessionID(), std::nullopt);
    const auto first = run(*session, "echo 'sid S1'; echo hello");
    EXPECT_EQ(first.events, (Events{AgentEvent::sessionStarted("S1"), AgentEvent::text("hello"),
                                    AgentEvent::turnComplete()}));
    EXPECT_EQ(session->sessionID(), "S1");
    run(*session, "echo done");
    EXPECT_EQ(calls_, (std::vector<BuilderCall>{{std::nullopt, false}, {"S1", true}}));
}

TEST_F(StreamingCLISessionTest, FailedTurnReportsTheEndOfStandardErrorAndKeepsTheFirstTurnForm)
{
    auto session = makeSession("R", false);
    const auto failed = run(*session, "echo 'half a reply'; echo boom >&2; exit 1");
    EXPECT_EQ(failed.events, (Events{AgentEvent::text("half a reply"), AgentEvent::error("boom")}));
    const auto silent = run(*session, "exit 4");
    EXPECT_EQ(silent.events, Events{AgentEvent::error("Agent exited with status 4")});
    const auto long_ = run(*session, "i=0; while [ $i -lt 2000 ]; do printf x >&2; i=$((i+1)); done; printf END >&2; exit 2");
    ASSERT_EQ(long_.events.size(), 1u);
    const auto* failure = long_.events[0].as<AgentEvent::Failure>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, std::string(597, 'x') + "END");
    EXPECT_EQ(calls_, (std::vector<BuilderCall>{{"R", false}, {"R", false}, {"R", false}}));
}

TEST_F(StreamingCLISessionTest, AgentCompletionIsNotRepeatedAndResumingStartsAsALaterTurn)
{
    auto session = makeSession("OLD", true);
    const auto result = run(*session, "echo done; exit 3");
    EXPECT_EQ(result.events, Events{AgentEvent::turnComplete(7, 0.5)});
    EXPECT_EQ(calls_, (std::vector<BuilderCall>{{"OLD", true}}));
}

TEST_F(StreamingCLISessionTest, CleanExitWithoutTheExpectedCompletionIsAFailure)
{
    auto session = StreamingCLISession::create(
        "/bin/sh", project_.path(), {}, std::nullopt, false,
        [](const AgentMessage& message, const std::optional<std::string>&, bool) {
            return CLITurn{{"-c", message.text}, std::nullopt};
        },
        parseTestLine, true);
    EXPECT_EQ(run(*session, "echo partial").events,
              (Events{AgentEvent::text("partial"), AgentEvent::error("The agent stopped before finishing its reply.")}));
    EXPECT_EQ(run(*session, "echo done").events, Events{AgentEvent::turnComplete(7, 0.5)});
}

TEST_F(StreamingCLISessionTest, SecondSendWhileATurnRunsIsRefused)
{
    auto session = makeSession();
    auto running = session->send({"echo started; sleep 0.5; echo finished", std::nullopt});
    const auto refused = runTask(drain(session->send({"echo never > never.txt", std::nullopt})));
    EXPECT_EQ(refused.events, Events{});
    EXPECT_EQ(refused.error, "The agent is still working on the previous message");
    const auto first = runTask(drain(std::move(running)));
    EXPECT_EQ(first.events, (Events{AgentEvent::text("started"), AgentEvent::text("finished"),
                                    AgentEvent::turnComplete()}));
    EXPECT_FALSE(std::filesystem::exists(project_.path() / "never.txt"));
    EXPECT_EQ(calls_.size(), 1u);
    // Idle again: the next turn runs.
    EXPECT_EQ(run(*session, "echo again").events, (Events{AgentEvent::text("again"), AgentEvent::turnComplete()}));
}

QCoro::Task<Drained> interruptAfterFirstEvent(std::unique_ptr<AgentEventStream> stream, AgentSession& session)
{
    Drained result;
    while (auto event = co_await stream->next()) {
        result.events.push_back(*event);
        if (result.events.size() == 1)
            session.interrupt();
    }
    co_return result;
}

TEST_F(StreamingCLISessionTest, InterruptStopsTheTurn)
{
    auto session = makeSession();
    session->interrupt(); // nothing runs: nothing happens
    auto stream = session->send({"echo started; exec sleep 20", std::nullopt});
    QElapsedTimer clock;
    clock.start();
    const auto result = runTask(interruptAfterFirstEvent(std::move(stream), *session));
    EXPECT_EQ(result.events, (Events{AgentEvent::text("started"), AgentEvent::error("Stopped")}));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(run(*session, "echo next").events, (Events{AgentEvent::text("next"), AgentEvent::turnComplete()}));
    EXPECT_EQ(calls_.back().hasTurns, false);
}

TEST_F(StreamingCLISessionTest, AStopTheUserAskedForReadsStoppedHoweverTheAgentEnds)
{
    // Each agent answers the interrupt its own way; the stop reads the same.
    const std::vector<std::pair<const char*, const char*>> endings = {
        {"exits with a status", "exit 1"},
        {"writes to standard error and exits", "echo 'Aborted by user' >&2; exit 130"},
        {"reports its diagnostics as a failed turn", "echo 'error [ede_diagnostic] result_type=user'; echo done; exit 0"},
        {"exits cleanly without completing", "exit 0"},
    };
    for (const auto& [name, ending] : endings) {
        auto session = makeSession();
        auto stream = session->send({std::string("trap \"") + ending + "\" INT; echo started; "
                                     "i=0; while [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done",
                                     std::nullopt});
        const auto result = runTask(interruptAfterFirstEvent(std::move(stream), *session));
        ASSERT_GE(result.events.size(), 2u) << name;
        EXPECT_EQ(result.events[0], AgentEvent::text("started")) << name;
        EXPECT_EQ(result.events[1], AgentEvent::error("Stopped")) << name;
        for (std::size_t i = 2; i < result.events.size(); ++i)
            EXPECT_FALSE(result.events[i].is<AgentEvent::Failure>()) << name;
    }
}

QCoro::Task<void> readOneEventThenStop(std::unique_ptr<AgentEventStream> stream)
{
    co_await stream->next();
    // The stream is dropped here, mid-turn.
}

TEST_F(StreamingCLISessionTest, ConsumerThatStopsReadingInterruptsTheAgent)
{
    auto session = makeSession();
    runTask(readOneEventThenStop(
        session->send({"trap 'echo interrupted > signal.txt; exit 0' INT; echo started; "
                       "i=0; while [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done",
                       std::nullopt})));
    // The turn ends on its own after the signal; then the session is idle again
    // (until then a turn is refused at once).
    Drained next;
    EXPECT_TRUE(test::waitUntil([&] {
        next = run(*session, "echo next");
        return !next.error;
    }));
    EXPECT_EQ(readFile(project_.path() / "signal.txt"), "interrupted\n");
    EXPECT_EQ(next.events, (Events{AgentEvent::text("next"), AgentEvent::turnComplete()}));
}

TEST_F(StreamingCLISessionTest, ProgramThatCannotStartEndsTheStreamWithTheLaunchError)
{
    auto session = makeSession("S", false, project_.path() / "no-such-agent");
    const auto result = run(*session, "echo hi");
    EXPECT_EQ(result.events, Events{});
    ASSERT_TRUE(result.error);
    EXPECT_NE(result.error->find("no-such-agent"), std::string::npos) << *result.error;
    // Idle again, and the turn form is unchanged.
    run(*session, "echo hi");
    EXPECT_EQ(calls_, (std::vector<BuilderCall>{{"S", false}, {"S", false}}));
}

TEST_F(StreamingCLISessionTest, ArgumentTooLongForTheSystemIsALaunchError)
{
    auto session = makeSession();
    const auto result = run(*session, "echo " + std::string(200 * 1024, 'x'));
    EXPECT_EQ(result.events, Events{});
    ASSERT_TRUE(result.error);
    EXPECT_EQ(run(*session, "echo fine").events, (Events{AgentEvent::text("fine"), AgentEvent::turnComplete()}));
}

TEST_F(StreamingCLISessionTest, LargePromptIsWrittenWithoutBlocking)
{
    // The agent reads nothing until the test, after `send` has returned, says
    // so; a `send` that wrote the whole prompt first would only return once the
    // agent gave up waiting.
    auto session = makeSession();
    const std::string prompt(4 * 1024 * 1024, 'p');
    auto stream = session->send({"i=0; while [ ! -f go ] && [ $i -lt 250 ]; do sleep 0.02; i=$((i+1)); done; "
                                 "if [ -f go ]; then wc -c; else echo blocked; fi",
                                 prompt});
    std::ofstream(project_.path() / "go") << "go";
    const auto result = runTask(drain(std::move(stream)));
    EXPECT_EQ(result.events, (Events{AgentEvent::text(std::to_string(prompt.size())), AgentEvent::turnComplete()}));
}

} // namespace
} // namespace zoetra::streamingCLISessionTest
