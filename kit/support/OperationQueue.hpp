#pragma once

#include <coroutine>
#include <deque>

namespace zoetra {

/// Lets coroutines run one at a time, in the order they asked, on the thread of
/// the Qt event loop. Hold the `Turn` for the length of the operation:
///
///     auto turn = co_await queue.enter();
///     ... co_await steps that must not meet another operation's ...
///
/// The next waiting coroutine is resumed from the event loop when the turn ends.
/// The queue must outlive every coroutine that waits on it.
class OperationQueue {
public:
    class Turn {
    public:
        explicit Turn(OperationQueue* queue) : queue_(queue) {}
        Turn(Turn&& other) noexcept : queue_(other.queue_) { other.queue_ = nullptr; }
        Turn& operator=(Turn&&) = delete;
        Turn(const Turn&) = delete;
        ~Turn()
        {
            if (queue_)
                queue_->leave();
        }

    private:
        OperationQueue* queue_;
    };

    class Entry {
    public:
        explicit Entry(OperationQueue& queue) : queue_(queue) {}
        bool await_ready();
        void await_suspend(std::coroutine_handle<> waiting);
        Turn await_resume() { return Turn(&queue_); }

    private:
        OperationQueue& queue_;
    };

    Entry enter() { return Entry(*this); }
    bool isBusy() const { return busy_; }

private:
    void leave();

    bool busy_ = false;
    std::deque<std::coroutine_handle<>> waiting_;
};

} // namespace zoetra
