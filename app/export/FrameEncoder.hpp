#pragma once

#include "kit/media/MovieWriter.hpp"
#include "kit/support/Completion.hpp"
#include "kit/web/CapturedFrame.hpp"
#include "kit/web/ImageRecycler.hpp"

#include <QImage>
#include <QCoro/QCoroTask>

#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace zoetra {

/// A `MovieWriter` fed from the main thread and encoding on a thread of its
/// own, through a queue of at most `capacity` frames. The main thread never
/// waits on the encoder: a full queue wakes its writer once a frame is taken,
/// and the encoder's thread is joined on a worker.
///
/// A frame that holds a JPEG's samples goes to the writer as they are.
///
///     FrameEncoder encoder(file, settings, 8);
///     for (CapturedFrame frame : frames)
///         co_await encoder.push(frame);   // waits while the queue is full
///     co_await encoder.finish();          // or `abandon()` when the export stops
class FrameEncoder {
public:
    /// Each frame goes back to `recycler`, when given, once it is written.
    FrameEncoder(const std::filesystem::path& file, const MovieWriter::Settings& settings, std::size_t capacity,
                 std::shared_ptr<ImageRecycler> recycler = {});
    /// Drops the queued frames and joins the encoder's thread unless `finish` or `abandon` did.
    ~FrameEncoder();
    FrameEncoder(const FrameEncoder&) = delete;
    FrameEncoder& operator=(const FrameEncoder&) = delete;

    /// Queues the next frame, waiting while the queue is full; rethrows the
    /// encoder's failure. One push at a time.
    QCoro::Task<void> push(CapturedFrame frame);
    /// Writes every queued frame and closes the movie; rethrows the encoder's failure.
    QCoro::Task<void> finish();
    /// Stops encoding, dropping the queued frames; the movie stays unfinished.
    QCoro::Task<void> abandon();

private:
    void encode();
    void write(const CapturedFrame& frame);
    void wakePusher();
    QCoro::Task<void> joinOnWorker();
    void rethrowFailure();

    MovieWriter writer_;
    std::size_t capacity_;
    std::shared_ptr<ImageRecycler> recycler_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<CapturedFrame> queue_;
    /// The push waiting for room, woken on the main thread.
    std::optional<Completion<Done>> room_;
    bool closing_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

} // namespace zoetra
