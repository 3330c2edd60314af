#include "app/export/FrameEncoder.hpp"

#include "kit/media/RunOnWorker.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

namespace zoetra {

FrameEncoder::FrameEncoder(const std::filesystem::path& file, const MovieWriter::Settings& settings, std::size_t capacity,
                           std::shared_ptr<ImageRecycler> recycler)
    : shared_(std::make_shared<Shared>(file, settings, capacity, std::move(recycler))),
      thread_([shared = shared_] { shared->encode(); })
{
}

FrameEncoder::Shared::Shared(const std::filesystem::path& file, const MovieWriter::Settings& settings,
                             std::size_t capacity, std::shared_ptr<ImageRecycler> recycler)
    : writer(file, settings), capacity(capacity), recycler(std::move(recycler))
{
}

FrameEncoder::~FrameEncoder()
{
    if (!thread_.joinable())
        return;
    shared_->stop();
    auto thread = std::make_shared<std::thread>(std::move(thread_));
    QThreadPool::globalInstance()->start([thread] { thread->join(); });
}

void FrameEncoder::Shared::stop()
{
    {
        std::lock_guard lock(mutex);
        abandoned = true;
    }
    changed.notify_all();
}

void FrameEncoder::Shared::rethrowFailure()
{
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> FrameEncoder::push(CapturedFrame frame)
{
    for (;;) {
        Completion<Done> room;
        {
            std::lock_guard lock(shared_->mutex);
            shared_->rethrowFailure();
            if (shared_->queue.size() < shared_->capacity) {
                shared_->queue.push_back(std::move(frame));
                break;
            }
            shared_->room = room;
        }
        co_await room;
    }
    shared_->changed.notify_all();
}

QCoro::Task<void> FrameEncoder::finish()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closing = true;
    }
    shared_->changed.notify_all();
    co_await joinOnWorker();
    std::lock_guard lock(shared_->mutex);
    shared_->rethrowFailure();
}

QCoro::Task<void> FrameEncoder::abandon()
{
    shared_->stop();
    co_await joinOnWorker();
}

QCoro::Task<void> FrameEncoder::joinOnWorker()
{
    // Named, not a temporary inside the co_await: GCC 12 mishandles those.
    auto join = [this] {
        thread_.join();
        return true;
    };
    co_await runOnWorker(std::move(join));
}

void FrameEncoder::Shared::wakePusher()
{
    if (!room)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiting = *std::exchange(room, std::nullopt)] { waiting.resolve(Done{}); },
        Qt::QueuedConnection);
}

void FrameEncoder::Shared::encode()
{
    try {
        for (;;) {
            CapturedFrame frame;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return abandoned || closing || !queue.empty(); });
                if (abandoned)
                    return;
                if (queue.empty()) // closing, everything written
                    break;
                frame = std::move(queue.front());
                queue.pop_front();
                wakePusher();
            }
            write(frame);
            if (recycler)
                recycler->giveBack(std::move(frame).storage());
        }
        writer.finish();
    } catch (...) {
        std::lock_guard lock(mutex);
        failure = std::current_exception();
        queue.clear();
        wakePusher();
    }
}

void FrameEncoder::Shared::write(const CapturedFrame& frame)
{
    if (!frame.planes) {
        writer.append(frame.image);
        return;
    }
    const JpegPlanes& planes = *frame.planes;
    writer.append(JpegSamples{planes.width(), planes.height(), planes.stride(), planes.luma(), planes.blueDifference(),
                               planes.redDifference()});
}

} // namespace zoetra
