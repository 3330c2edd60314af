#pragma once

#include "kit/media/MovieWriter.hpp"

#include <QImage>

#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

namespace zoetra {

/// A `MovieWriter` fed from the main thread and encoding on a thread of its
/// own, through a queue of at most `capacity` frames.
class FrameEncoder {
public:
    FrameEncoder(const std::filesystem::path& file, const MovieWriter::Settings& settings, std::size_t capacity);
    ~FrameEncoder();
    FrameEncoder(const FrameEncoder&) = delete;
    FrameEncoder& operator=(const FrameEncoder&) = delete;

    /// Queues the next frame; false (nothing queued) while the queue is full.
    /// Rethrows the encoder's failure.
    bool tryPush(const QImage& frame);
    /// Waits until every queued frame is written and the movie is closed;
    /// rethrows the encoder's failure.
    void finish();

private:
    void encode();
    void rethrowFailure();

    MovieWriter writer_;
    std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QImage> queue_;
    bool closing_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

} // namespace zoetra
