#include "app/export/FrameEncoder.hpp"

namespace zoetra {

FrameEncoder::FrameEncoder(const std::filesystem::path& file, const MovieWriter::Settings& settings, std::size_t capacity)
    : writer_(file, settings), capacity_(capacity), thread_([this] { encode(); })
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

bool FrameEncoder::tryPush(const QImage& frame)
{
    {
        std::lock_guard lock(mutex_);
        rethrowFailure();
        if (queue_.size() >= capacity_)
            return false;
        queue_.push_back(frame);
    }
    changed_.notify_all();
    return true;
}

void FrameEncoder::finish()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
    rethrowFailure();
}

void FrameEncoder::encode()
{
    try {
        for (;;) {
            QImage frame;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return abandoned_ || closing_ || !queue_.empty(); });
                if (abandoned_)
                    return;
                if (queue_.empty()) // closing, everything written
                    break;
                frame = std::move(queue_.front());
                queue_.pop_front();
            }
            writer_.append(frame);
        }
        writer_.finish();
    } catch (...) {
        std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
        queue_.clear();
    }
}

} // namespace zoetra
