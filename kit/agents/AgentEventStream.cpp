#include "kit/agents/AgentEventStream.hpp"

#include <QCoreApplication>
#include <QMetaObject>

namespace zoetra {

void AgentEventChannel::push(AgentEvent event)
{
    if (ended_ || cancelled_)
        return;
    queue_.push_back(std::move(event));
    wakeLater();
}

void AgentEventChannel::finish() { end(nullptr); }

void AgentEventChannel::fail(std::exception_ptr error) { end(std::move(error)); }

void AgentEventChannel::end(std::exception_ptr error)
{
    if (ended_)
        return;
    ended_ = true;
    error_ = std::move(error);
    cancellationHandler_ = nullptr;
    wakeLater();
}

void AgentEventChannel::setCancellationHandler(std::function<void()> handler)
{
    if (!ended_)
        cancellationHandler_ = std::move(handler);
}

void AgentEventChannel::wakeLater()
{
    if (!waiter_ || wakeScheduled_)
        return;
    wakeScheduled_ = true;
    // The consumer may cancel, or be destroyed, before the event loop gets
    // here: then the waiter is gone and nothing resumes.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = weak_from_this()] {
            const auto channel = weak.lock();
            if (!channel)
                return;
            channel->wakeScheduled_ = false;
            if (channel->waiter_ && channel->ready())
                std::exchange(channel->waiter_, nullptr).resume();
        },
        Qt::QueuedConnection);
}

bool AgentEventStream::NextAwaiter::await_ready() const { return channel_.ready(); }

void AgentEventStream::NextAwaiter::await_suspend(std::coroutine_handle<> waiter) { channel_.waiter_ = waiter; }

std::optional<AgentEvent> AgentEventStream::NextAwaiter::await_resume()
{
    if (!channel_.queue_.empty() && !channel_.cancelled_) {
        AgentEvent event = std::move(channel_.queue_.front());
        channel_.queue_.pop_front();
        return event;
    }
    if (channel_.error_ && !channel_.cancelled_)
        std::rethrow_exception(channel_.error_);
    return std::nullopt;
}

std::vector<AgentEvent> AgentEventStream::takeReady()
{
    std::vector<AgentEvent> events(std::make_move_iterator(channel_->queue_.begin()),
                                   std::make_move_iterator(channel_->queue_.end()));
    channel_->queue_.clear();
    return events;
}

void AgentEventStream::cancel()
{
    if (channel_->cancelled_)
        return;
    channel_->cancelled_ = true;
    channel_->queue_.clear();
    channel_->waiter_ = nullptr;
    if (auto handler = std::exchange(channel_->cancellationHandler_, nullptr))
        handler();
}

} // namespace zoetra
