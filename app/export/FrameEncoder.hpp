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
/// and the encoder's thread is joined on a worker, also when the encoder is
/// dropped mid-movie (the thread then ends after the frame it is writing).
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
    /// Drops the queued frames; unless `finish` or `abandon` joined the
    /// encoder's thread, hands it to a worker to join, without waiting.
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
    /// What the encoder's thread uses, kept alive by that thread until it ends.
    struct Shared {
        Shared(const std::filesystem::path& file, const MovieWriter::Settings& settings, std::size_t capacity,
               std::shared_ptr<ImageRecycler> recycler);

        MovieWriter writer;
        std::size_t capacity;
        std::shared_ptr<ImageRecycler> recycler;
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<CapturedFrame> queue;
        /// The push waiting for room, woken on the main thread.
        std::optional<Completion<Done>> room;
        bool closing = false;
        bool abandoned = false;
        std::exception_ptr failure;

        /// The encoder's thread.
        void encode();
        void write(const CapturedFrame& frame);
        /// Called with the lock held.
        void wakePusher();
        /// Called with the lock held.
        void rethrowFailure();
        /// Stops the encoder's thread after the frame it is writing.
        void stop();
    };

    QCoro::Task<void> joinOnWorker();

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace zoetra
