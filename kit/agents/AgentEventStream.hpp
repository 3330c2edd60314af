#pragma once

#include "kit/core/agents/AgentEvent.hpp"

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zoetra {

class WriteTrace;

/// The producer end of one turn's events, used on the main thread. The buffer
/// has no limit, so the producer never waits. Once the stream has ended, or its
/// consumer has gone, further pushes are dropped.
class AgentEventChannel : public std::enable_shared_from_this<AgentEventChannel> {
public:
    void push(AgentEvent event);
    /// Ends the stream normally.
    void finish();
    /// Ends the stream with `error`, which the consumer's next read raises.
    void fail(std::exception_ptr error);
    /// Runs once when the consumer cancels a stream that has not ended yet.
    void setCancellationHandler(std::function<void()> handler);
    /// The record of the files the turn's programs write (`AgentEventStream::writes`).
    void setWrites(std::shared_ptr<WriteTrace> writes) { writes_ = std::move(writes); }

private:
    friend class AgentEventStream;

    /// Whether a read would not wait.
    bool ready() const { return !queue_.empty() || ended_ || cancelled_; }
    /// Resumes a waiting consumer from the event loop, never from inside the
    /// producer's call: the consumer may end the turn as it reads.
    void wakeLater();
    void end(std::exception_ptr error);

    std::deque<AgentEvent> queue_;
    bool ended_ = false;
    bool cancelled_ = false;
    std::exception_ptr error_;
    std::coroutine_handle<> waiter_;
    bool wakeScheduled_ = false;
    std::function<void()> cancellationHandler_;
    std::shared_ptr<WriteTrace> writes_;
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
        bool await_ready() const;
        void await_suspend(std::coroutine_handle<> waiter);
        std::optional<AgentEvent> await_resume();

    private:
        AgentEventChannel& channel_;
    };

    /// Awaits the next event. Only one read may be pending at a time.
    NextAwaiter next() { return NextAwaiter(*channel_); }

    /// The events already there, taken without waiting (none after a cancel):
    /// a consumer that follows `next()` with it handles a burst at once.
    std::vector<AgentEvent> takeReady();

    /// Stops consuming: pending and later events are dropped, and a stream that
    /// has not ended runs its cancellation handler.
    void cancel();

    /// The files the turn's programs wrote so far, whatever the agent reports
    /// of them; null when they cannot be followed.
    std::shared_ptr<WriteTrace> writes() const { return channel_->writes_; }

private:
    std::shared_ptr<AgentEventChannel> channel_;
};

} // namespace zoetra
