#pragma once

#include "kit/core/agents/AgentEvent.hpp"

#include <QPointer>

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zoetra {

/// The producer end of one turn's events. Any thread may push; the buffer has
/// no limit, so the producer never waits. Once the stream has ended, or its
/// consumer has gone, further pushes are dropped.
class AgentEventChannel {
public:
    void push(AgentEvent event);
    /// Ends the stream normally.
    void finish();
    /// Ends the stream with `error`, which the consumer's next read raises.
    void fail(std::exception_ptr error);
    /// Runs once, on the consumer's thread, when the consumer cancels a stream
    /// that has not ended yet.
    void setCancellationHandler(std::function<void()> handler);

private:
    friend class AgentEventStream;

    /// Wakes a waiting consumer on its own thread. Call with `mutex_` released.
    void wake(std::coroutine_handle<> waiter, QPointer<QObject> context);
    void end(std::exception_ptr error);

    std::mutex mutex_;
    std::deque<AgentEvent> queue_;
    bool ended_ = false;
    bool cancelled_ = false;
    std::exception_ptr error_;
    std::coroutine_handle<> waiter_;
    QPointer<QObject> waiterContext_;
    std::function<void()> cancellationHandler_;
};

/// The consumer end of one turn's events: `co_await stream.next()` gives the
/// next event, none at the normal end, and raises the stream's error at an
/// error end. Destroying it before the end cancels the stream.
class AgentEventStream {
public:
    explicit AgentEventStream(std::shared_ptr<AgentEventChannel> channel) : channel_(std::move(channel)) {}
    ~AgentEventStream() { cancel(); }
    AgentEventStream(const AgentEventStream&) = delete;
    AgentEventStream& operator=(const AgentEventStream&) = delete;

    class NextAwaiter {
    public:
        explicit NextAwaiter(AgentEventChannel& channel) : channel_(channel) {}
        bool await_ready();
        bool await_suspend(std::coroutine_handle<> waiter);
        std::optional<AgentEvent> await_resume();

    private:
        AgentEventChannel& channel_;
    };

    /// Awaits the next event. Only one read may be pending at a time.
    NextAwaiter next() { return NextAwaiter(*channel_); }

    /// Stops consuming: pending and later events are dropped, and a stream that
    /// has not ended runs its cancellation handler.
    void cancel();

private:
    std::shared_ptr<AgentEventChannel> channel_;
};

} // namespace zoetra
