#include "kit/agents/AgentEventStream.hpp"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QThread>

namespace zoetra {

void AgentEventChannel::push(AgentEvent event)
{
    std::unique_lock lock(mutex_);
    if (ended_ || cancelled_)
        return;
    queue_.push_back(std::move(event));
    auto waiter = std::exchange(waiter_, nullptr);
    auto context = waiterContext_;
    lock.unlock();
    wake(waiter, context);
}

void AgentEventChannel::finish() { end(nullptr); }

void AgentEventChannel::fail(std::exception_ptr error) { end(std::move(error)); }

void AgentEventChannel::end(std::exception_ptr error)
{
    std::unique_lock lock(mutex_);
    if (ended_)
        return;
    ended_ = true;
    error_ = std::move(error);
    cancellationHandler_ = nullptr;
    auto waiter = std::exchange(waiter_, nullptr);
    auto context = waiterContext_;
    lock.unlock();
    wake(waiter, context);
}

void AgentEventChannel::setCancellationHandler(std::function<void()> handler)
{
    std::lock_guard lock(mutex_);
    if (!ended_)
        cancellationHandler_ = std::move(handler);
}

void AgentEventChannel::wake(std::coroutine_handle<> waiter, QPointer<QObject> context)
{
    if (!waiter)
        return;
    if (context)
        QMetaObject::invokeMethod(context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    else
        waiter.resume();
}

bool AgentEventStream::NextAwaiter::await_ready()
{
    std::lock_guard lock(channel_.mutex_);
    return !channel_.queue_.empty() || channel_.ended_ || channel_.cancelled_;
}

bool AgentEventStream::NextAwaiter::await_suspend(std::coroutine_handle<> waiter)
{
    std::lock_guard lock(channel_.mutex_);
    if (!channel_.queue_.empty() || channel_.ended_ || channel_.cancelled_)
        return false;
    channel_.waiter_ = waiter;
    // Resume the reader on its own thread's event loop, whichever thread produced.
    channel_.waiterContext_ = QAbstractEventDispatcher::instance(QThread::currentThread());
    return true;
}

std::optional<AgentEvent> AgentEventStream::NextAwaiter::await_resume()
{
    std::lock_guard lock(channel_.mutex_);
    if (!channel_.queue_.empty() && !channel_.cancelled_) {
        AgentEvent event = std::move(channel_.queue_.front());
        channel_.queue_.pop_front();
        return event;
    }
    if (channel_.error_ && !channel_.cancelled_)
        std::rethrow_exception(channel_.error_);
    return std::nullopt;
}

void AgentEventStream::cancel()
{
    std::unique_lock lock(channel_->mutex_);
    if (channel_->cancelled_)
        return;
    channel_->cancelled_ = true;
    channel_->queue_.clear();
    channel_->waiter_ = nullptr;
    auto handler = std::exchange(channel_->cancellationHandler_, nullptr);
    lock.unlock();
    if (handler)
        handler();
}

} // namespace zoetra
