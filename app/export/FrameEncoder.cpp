#include "app/export/FrameEncoder.hpp"

#include "kit/media/RunOnWorker.hpp"

#include <QCoreApplication>
#include <QMetaObject>

namespace zoetra {

FrameEncoder::FrameEncoder(const std::filesystem::path& file, const MovieWriter::Settings& settings, std::size_t capacity,
                           std::shared_ptr<ImageRecycler> recycler)
    : writer_(file, settings), capacity_(capacity), recycler_(std::move(recycler)), thread_([this] { encode(); })
{
}

FrameEncoder::~FrameEncoder()
{
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void FrameEncoder::rethrowFailure()
{
    if (failure_)
        std::rethrow_exception(failure_);
}

QCoro::Task<void> FrameEncoder::push(CapturedFrame frame)
{
    for (;;) {
        Completion<Done> room;
        {
            std::lock_guard lock(mutex_);
            rethrowFailure();
            if (queue_.size() < capacity_) {
                queue_.push_back(std::move(frame));
                break;
            }
            room_ = room;
        }
        co_await room;
    }
    changed_.notify_all();
}

QCoro::Task<void> FrameEncoder::finish()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    co_await joinOnWorker();
    rethrowFailure();
}

QCoro::Task<void> FrameEncoder::abandon()
{
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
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

/// Called with the lock held, on the encoder's thread.
void FrameEncoder::wakePusher()
{
    if (!room_)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [room = *std::exchange(room_, std::nullopt)] { room.resolve(Done{}); },
        Qt::QueuedConnection);
}

void FrameEncoder::encode()
{
    try {
        for (;;) {
            CapturedFrame frame;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return abandoned_ || closing_ || !queue_.empty(); });
                if (abandoned_)
                    return;
                if (queue_.empty()) // closing, everything written
                    break;
                frame = std::move(queue_.front());
                queue_.pop_front();
                wakePusher();
            }
            write(frame);
            if (recycler_)
                recycler_->giveBack(std::move(frame).storage());
        }
        writer_.finish();
    } catch (...) {
        std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
        queue_.clear();
        wakePusher();
    }
}

void FrameEncoder::write(const CapturedFrame& frame)
{
    if (!frame.planes) {
        writer_.append(frame.image);
        return;
    }
    const JpegPlanes& planes = *frame.planes;
    writer_.append(JpegSamples{planes.width(), planes.height(), planes.stride(), planes.luma(), planes.blueDifference(),
                               planes.redDifference()});
}

} // namespace zoetra
