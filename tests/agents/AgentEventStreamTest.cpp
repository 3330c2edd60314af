/*
 * Checks how agent events pass from a channel, where the producer pushes them, to a stream, where
 * a coroutine awaits them one by one. finish() or fail() closes the channel, and next() then gives
 * none or raises the error once the buffer is read. Waiting readers are woken through the event
 * loop, so results show only after runTask() or processEvents(). Dropping or cancelling a stream
 * before the end runs the channel's cancellation handler.
 */
#include "kit/agents/AgentEventStream.hpp"
#include "kit/core/agents/AgentError.hpp"

#include "testing/RunTask.hpp"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

struct Drained {
    std::vector<AgentEvent> events;
    std::optional<std::string> error;
};

// Starts at once and suspends at the first empty next(). It holds the stream by reference, so the
// stream has to outlive the reading unless a test destroys it on purpose.
QCoro::Task<Drained> drain(AgentEventStream& stream)
{
    Drained result;
    try {
        while (auto event = co_await stream.next())
            result.events.push_back(*event);
    } catch (const Error& error) {
        result.error = error.description();
    }
    co_return result;
}

TEST(AgentEventStreamTest, DeliversEventsPushedWhileTheReaderWaitsInOrder)
{
    auto channel = std::make_shared<AgentEventChannel>();
    AgentEventStream stream(channel);
    auto reading = drain(stream); // waits: nothing pushed yet
    for (int i = 0; i < 200; ++i)
        channel->push(AgentEvent::text(std::to_string(i)));
    channel->finish();
    // Dropped, as the channel is already finished: the last event stays 199.
    channel->push(AgentEvent::text("after the end"));
    const auto result = test::runTask(std::move(reading));
    ASSERT_EQ(result.events.size(), 200u);
    EXPECT_EQ(result.events.front(), AgentEvent::text("0"));
    EXPECT_EQ(result.events.back(), AgentEvent::text("199"));
    EXPECT_FALSE(result.error);
}

TEST(AgentEventStreamTest, ReaderResumesFromTheEventLoopNotInsideThePush)
{
    auto channel = std::make_shared<AgentEventChannel>();
    AgentEventStream stream(channel);
    auto reading = drain(stream);
    channel->push(AgentEvent::text("a"));
    channel->finish();
    // Both calls above have returned and no event loop has run, so a reader resumed inside push()
    // would be ready here.
    EXPECT_FALSE(reading.isReady());
    EXPECT_EQ(test::runTask(std::move(reading)).events, std::vector<AgentEvent>{AgentEvent::text("a")});
}

TEST(AgentEventStreamTest, ReaderDestroyedWhileWaitingIsNotResumed)
{
    auto channel = std::make_shared<AgentEventChannel>();
    int cancelled = 0;
    channel->setCancellationHandler([&] { ++cancelled; });
    {
        auto stream = std::make_unique<AgentEventStream>(channel);
        auto reading = drain(*stream);
        channel->push(AgentEvent::text("a")); // the wake-up is queued...
        stream.reset();                       // ...and the reader goes first
    }
    EXPECT_EQ(cancelled, 1);
    // Gives the queued wake-up its turn after the stream is gone; it must find no reader to
    // resume.
    QCoreApplication::processEvents();
}

TEST(AgentEventStreamTest, ErrorEndIsRaisedAfterTheBufferedEvents)
{
    auto channel = std::make_shared<AgentEventChannel>();
    AgentEventStream stream(channel);
    channel->push(AgentEvent::text("a"));
    channel->fail(std::make_exception_ptr(AgentError::turnInProgress()));
    const auto result = test::runTask(drain(stream));
    EXPECT_EQ(result.events, std::vector<AgentEvent>{AgentEvent::text("a")});
    EXPECT_EQ(result.error, "The agent is still working on the previous message");
}

TEST(AgentEventStreamTest, CancellingRunsTheHandlerOnlyBeforeTheEnd)
{
    int cancelled = 0;
    {
        auto channel = std::make_shared<AgentEventChannel>();
        channel->setCancellationHandler([&] { ++cancelled; });
        AgentEventStream stream(channel);
        channel->push(AgentEvent::text("a"));
    } // dropped mid-turn
    EXPECT_EQ(cancelled, 1);
    {
        auto channel = std::make_shared<AgentEventChannel>();
        channel->setCancellationHandler([&] { ++cancelled; });
        AgentEventStream stream(channel);
        channel->finish();
        // Neither this call nor the destructor that follows runs the handler, since the turn has
        // ended; the count stays 1.
        stream.cancel();
    }
    EXPECT_EQ(cancelled, 1);
}

} // namespace
} // namespace zoetra
