#pragma once

#include "app/conversation/PersistedChats.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"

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
/// Writes made soon go one at a time: a request while one is under way asks
/// for one more write once it is done, of the state the log has then, so a
/// burst of rows costs at most two writes and the memory of one copy. A write
/// never lands over a later one, and once the writer is gone every write it
/// started has landed: a session of the same project opened next reads the
/// log as this one left it, and no write of this one lands over its own.
/// Failed writes are dropped: the next carries the whole log. Confined to the
/// main thread but for the worker's write.
class ChatLogWriter {
public:
    /// What to write and where, asked for just before a write starts; none: nothing.
    using Snapshot = std::function<std::optional<std::pair<std::filesystem::path, PersistedChats>>()>;

    explicit ChatLogWriter(Snapshot snapshot);
    ChatLogWriter(const ChatLogWriter&) = delete;
    ChatLogWriter& operator=(const ChatLogWriter&) = delete;
    /// Waits for the write under way on the worker, if any (it is one file).
    ~ChatLogWriter();

    /// Writes the snapshot now, on the calling thread. A write under way on
    /// the worker finishes first (it is one file); none started earlier lands after it.
    void writeNow();
    /// Writes the snapshot soon, on a worker thread.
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
    std::shared_ptr<Landed> landed_ = std::make_shared<Landed>();
    std::uint64_t issued_ = 0;
    bool underWay_ = false;
    bool wantedAgain_ = false;
    TaskSlot lifetime_;
    TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
