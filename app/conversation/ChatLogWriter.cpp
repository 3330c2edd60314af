/*
 * Gets the chat log onto disk, either on the calling thread or through a coroutine that hands the
 * file work to a worker. Both paths take a snapshot, draw the next number from issued_ and meet in
 * write, where the mutex in landed_ and that number keep the file in order. The flags underWay_,
 * spaced_ and wantedAgain_ fold requests that come too early into one later write.
 */
#include "app/conversation/ChatLogWriter.hpp"

#include "kit/core/io/AtomicFile.hpp"
#include "kit/media/RunOnWorker.hpp"
#include "kit/support/CaughtFailure.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QScopeGuard>

namespace zoetra {

ChatLogWriter::ChatLogWriter(Snapshot snapshot, std::shared_ptr<TimerSource> timers)
    : snapshot_(std::move(snapshot)), timers_(std::move(timers))
{
}

ChatLogWriter::~ChatLogWriter()
{
    std::unique_lock lock(landed_->mutex);
    landed_->ended.wait(lock, [this] { return !landed_->onWorker; });
}

void ChatLogWriter::write(Landed& landed, std::uint64_t number, const std::filesystem::path& file,
                          const PersistedChats& chats)
{
    const std::string bytes = chats.encoded();
    const std::lock_guard lock(landed.mutex);
    // Say write 4 is still on the worker when writeNow lands 5: write 4 then finds 4 < 5 and
    // leaves the file alone.
    if (number < landed.number)
        return;
    try {
        writeFileAtomically(file, bytes);
        landed.number = number;
    } catch (const std::exception&) {
        // The logs stay in memory; the next write carries them.
    }
}

void ChatLogWriter::writeNow()
{
    // This write carries what the one waiting would have.
    if (std::exchange(spaced_, nullptr))
        wantedAgain_ = false;
    if (auto snapshot = snapshot_())
        write(*landed_, ++issued_, snapshot->first, snapshot->second);
}

void ChatLogWriter::writeSoon()
{
    if (underWay_ || spaced_) {
        wantedAgain_ = true;
        return;
    }
    const TimerSource::Duration now = timers_->now();
    if (lastStart_ && now - *lastStart_ < spacing) {
        // With the last start at 1000 ms and a request at 1200 ms, the wait is 500 - 200 = 300 ms.
        spaced_ = timers_->schedule(spacing - (now - *lastStart_), [this] {
            spaced_.reset();
            if (std::exchange(wantedAgain_, false))
                writeSoon();
        });
        wantedAgain_ = true;
        return;
    }
    auto snapshot = snapshot_();
    if (!snapshot)
        return;
    lastStart_ = now;
    underWay_ = true;
    {
        // Set before the task starts, so that the destructor also waits for a write the worker has
        // not picked up yet.
        const std::lock_guard lock(landed_->mutex);
        landed_->onWorker = true;
    }
    detach(writeOnWorker(std::move(snapshot->first), std::move(snapshot->second), ++issued_, alive_).plain());
}

GuardedTask<> ChatLogWriter::writeOnWorker(std::filesystem::path file, PersistedChats chats, std::uint64_t number,
                                           TaskGuard)
{
    // The worker's part shares landed_ and uses nothing else of the writer.
    auto writing = [landed = landed_, number, file = std::move(file), chats = std::move(chats)] {
        const auto ended = qScopeGuard([&landed] {
            const std::lock_guard lock(landed->mutex);
            landed->onWorker = false;
            landed->ended.notify_all();
        });
        write(*landed, number, file, chats);
        return true;
    };
    // Named, not a temporary inside the co_await: GCC 12 mishandles those.
    QCoro::Task<bool> written = runOnWorker(std::move(writing));
    try {
        co_await written;
    } catch (...) {
        dropCaughtFailure();
    }
    underWay_ = false;
    // underWay_ is cleared first, or this writeSoon would only note the wish again.
    if (std::exchange(wantedAgain_, false))
        writeSoon();
}

} // namespace zoetra
