#include "kit/support/OperationQueue.hpp"

#include <QTimer>

namespace zoetra {

bool OperationQueue::Entry::await_ready()
{
    if (queue_.busy_)
        return false;
    queue_.busy_ = true;
    return true;
}

void OperationQueue::Entry::await_suspend(std::coroutine_handle<> waiting)
{
    queue_.waiting_.push_back(waiting);
}

void OperationQueue::leave()
{
    if (waiting_.empty()) {
        busy_ = false;
        return;
    }
    // The queue stays busy: the turn passes straight to the next in line, which
    // resumes from the event loop rather than inside the ending operation.
    const std::coroutine_handle<> next = waiting_.front();
    waiting_.pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
}

} // namespace zoetra
