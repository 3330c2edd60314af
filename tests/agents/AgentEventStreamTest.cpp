#include "kit/agents/AgentEventStream.hpp"
#include "kit/core/agents/AgentError.hpp"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <thread>

namespace zoetra {
namespace {

struct Drained {
    std::vector<AgentEvent> events;
    std::optional<std::string> error;
};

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

TEST(AgentEventStreamTest, DeliversEventsPushedFromAnotherThreadInOrder)
{
    auto channel = std::make_shared<AgentEventChannel>();
    AgentEventStream stream(channel);
    std::thread producer([channel] {
        for (int i = 0; i < 200; ++i)
            channel->push(AgentEvent::text(std::to_string(i)));
        channel->finish();
        channel->push(AgentEvent::text("after the end"));
    });
    const auto result = QCoro::waitFor(drain(stream));
    producer.join();
    ASSERT_EQ(result.events.size(), 200u);
    EXPECT_EQ(result.events.back(), AgentEvent::text("199"));
    EXPECT_FALSE(result.error);
}

TEST(AgentEventStreamTest, ErrorEndIsRaisedAfterTheBufferedEvents)
{
    auto channel = std::make_shared<AgentEventChannel>();
    AgentEventStream stream(channel);
    channel->push(AgentEvent::text("a"));
    channel->fail(std::make_exception_ptr(AgentError::turnInProgress()));
    const auto result = QCoro::waitFor(drain(stream));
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
        stream.cancel();
    }
    EXPECT_EQ(cancelled, 1);
}

} // namespace
} // namespace zoetra
