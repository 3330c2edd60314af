#pragma once

#include "app/conversation/PersistedChats.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace zoetra {

/// Writes the project's chat log file, atomically: at once when asked
/// (`writeNow`), or soon on a worker thread (`writeSoon`) while a turn runs, so
/// that a log growing row by row costs the window no write.
///
/// Writes made soon go one at a time, and start at least `spacing` apart: a
/// request while one is under way or too close to the last asks for one more
/// write once it may start, of the state the log has then, so that a turn
/// that writes thousands of files costs the main thread a snapshot of the log
/// per `spacing` at most, and a burst of rows the memory of one copy. A write
/// never lands over a later one, and once the writer is gone every write it
/// started has landed: a session of the same project opened next reads the
/// log as this one left it, and no write of this one lands over its own.
/// Failed writes are dropped: the next carries the whole log. Confined to the
/// main thread but for the worker's write.
class ChatLogWriter {
public:
    /// What to write and where, asked for just before a write starts; none: nothing.
    using Snapshot = std::function<std::optional<std::pair<std::filesystem::path, PersistedChats>>()>;

    /// The least time from the start of one write made soon to the next.
    static constexpr std::chrono::milliseconds spacing{500};

    /// `timers` spaces the writes made soon.
    ChatLogWriter(Snapshot snapshot, std::shared_ptr<TimerSource> timers);
    ChatLogWriter(const ChatLogWriter&) = delete;
    ChatLogWriter& operator=(const ChatLogWriter&) = delete;
    /// Waits for the write under way on the worker, if any (it is one file).
    ~ChatLogWriter();

    /// Writes the snapshot now, on the calling thread. A write under way on
    /// the worker finishes first (it is one file); none started earlier lands after it.
    void writeNow();
    /// Writes the snapshot soon, on a worker thread: at once unless one is
    /// under way or the last started less than `spacing` ago.
    void writeSoon();

private:
    struct Landed {
        std::mutex mutex;
        /// The number of the latest write that reached the file.
        std::uint64_t number = 0;
        /// Whether a write started on the worker has not ended yet.
        bool onWorker = false;
        std::condition_variable ended;
    };
    /// Writes `chats` to `file` as write number `number`, unless a later one has landed.
    static void write(Landed& landed, std::uint64_t number, const std::filesystem::path& file,
                      const PersistedChats& chats);
    GuardedTask<> writeOnWorker(std::filesystem::path file, PersistedChats chats, std::uint64_t number,
                                TaskGuard alive);

    Snapshot snapshot_;
    std::shared_ptr<TimerSource> timers_;
    std::shared_ptr<Landed> landed_ = std::make_shared<Landed>();
    std::uint64_t issued_ = 0;
    bool underWay_ = false;
    bool wantedAgain_ = false;
    /// When the last write made soon started; none before the first.
    std::optional<TimerSource::Duration> lastStart_;
    /// The wait for `spacing` to pass before the write wanted meanwhile.
    std::unique_ptr<TimerSource::Scheduled> spaced_;
    TaskSlot lifetime_;
    TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
