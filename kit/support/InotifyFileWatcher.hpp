#pragma once

#include "kit/support/FileWatcher.hpp"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class QObject;
struct inotify_event;

namespace zoetra {

/// The project-folder watcher on Linux: inotify, read on a thread of its own.
///
/// inotify watches single folders, so the watcher puts a watch on every folder
/// below the root (except those whose changes are never delivered, such as
/// ".git" or "node_modules") and on every folder that appears later. Files that
/// a new folder already held before its watch existed are reported as changed.
/// When the kernel's event queue overflows, every file under the root is
/// reported. When the system's limit of watches is reached, the folders that
/// got a watch are still followed.
///
/// The watcher's thread reads the events as they come and gathers the changed
/// paths in a set that holds each path once and at most `heldPaths` of them:
/// past that, it gathers the folders of the changed paths instead, and the
/// next list reports the files those folders hold then (never the whole tree,
/// so a turn that writes many files costs what those folders hold, whatever
/// the size of the project). Lists reach the handler on the main thread at
/// most every `gatherTime`, and a list waits, gathering on, until the one
/// before it has been taken; so a storm of events (a folder renamed in a
/// loop) costs the main thread a list now and then. A path's links are
/// resolved only where its last name is a link: the folders watched hold
/// none. The handler waits for quiet itself. A flush asks the thread to read
/// what the kernel's queue holds at that moment (a bounded read, however busy
/// the folder) and to hand it over at once; the main thread never waits for
/// the thread, and the flush's result is done once that list was delivered.
class InotifyFileWatcher final : public FileWatcher {
public:
    /// `root` is standardized and its symbolic links resolved, so that paths
    /// reached through a linked project folder are reported like any other.
    InotifyFileWatcher(std::filesystem::path root, ChangeHandler onChange);
    ~InotifyFileWatcher() override;
    InotifyFileWatcher(const InotifyFileWatcher&) = delete;
    InotifyFileWatcher& operator=(const InotifyFileWatcher&) = delete;

    static FileWatcher::Factory factory();

    /// How long events are gathered before they are reported together.
    static constexpr std::chrono::milliseconds gatherTime{50};
    /// How long the thread lets the kernel's queue fill after a read, so that
    /// a burst of events costs a few large reads instead of a wake-up for
    /// every event: at most what a writer makes in that time waits there,
    /// far from what the queue holds (16,384 events by default). A flush
    /// reads at once.
    static constexpr std::chrono::milliseconds readPause{5};
    /// The most changed paths gathered one by one for a list; past that their
    /// folders are gathered, and past as many folders the list is a rescan.
    static constexpr std::size_t heldPaths = 4096;

    void start() override;
    Completion<Done> flush() override;
    bool seesEveryChange() const override;

private:
    using Clock = std::chrono::steady_clock;

    // On the watcher's thread once it runs (before, on the one that starts it):
    void readUntilStopped();
    /// Waits for events, a flush or the time to hand over, and handles them;
    /// false once the watcher stops.
    bool readOnce(std::uint64_t& flushesDone);
    /// Reads and handles at most `bytes` of the kernel's queue; stops early when it is empty.
    void readEvents(std::size_t bytes);
    void handleEvent(const struct inotify_event& event);
    void handleFolderEvent(std::uint32_t mask, const std::string& path);
    /// Notes a changed path for the next list.
    void note(const std::string& path);
    /// Gathers the folders of the changed paths from now on, in place of the paths.
    void gatherFolders();
    /// Resolves what was gathered and leaves it for the main thread; a flush
    /// hands it over even while the list before waits, with the count of the
    /// flushes it answers.
    void handOver(std::optional<std::uint64_t> flushesAnswered);
    /// The files the gathered folders hold now.
    std::vector<std::string> filesOfChangedFolders() const;
    /// Watches `folder` and every folder below it; adds the files found to
    /// `found` when it is given, their links resolved.
    void watchTree(const std::filesystem::path& folder, std::vector<std::string>* found);
    /// False when `folder` is no folder (any more), so that nothing below it is listed.
    bool watchFolder(const std::string& folder);
    void unwatchTree(const std::string& folder);
    std::vector<std::string> rescan();
    /// True for a folder below the root whose changes are never delivered.
    bool isIgnoredFolder(std::string_view folder) const;
    void wake() const;

    // On the main thread:
    void deliverReady();
    /// Marks the flushes up to `answered` done.
    void finishFlushes(std::uint64_t answered);

    std::filesystem::path root_;
    ChangeHandler onChange_;
    int fd_ = -1;
    /// Wakes the watcher's thread to flush or to stop.
    int wake_ = -1;
    /// Lives on the main thread; lists are handed to it.
    std::unique_ptr<QObject> receiver_;
    std::thread reader_;

    /// The folder path of every watch, by watch descriptor.
    std::unordered_map<int, std::string> folders_;
    /// The paths changed since the last list, at most `heldPaths`.
    std::unordered_set<std::string> changed_;
    /// Past `heldPaths` changed paths: the folders of the changed paths since the last list.
    std::unordered_set<std::string> changedFolders_;
    /// Whether the folders of the changed paths are gathered, not the paths.
    bool gathersFolders_ = false;
    /// Events were lost, or too many paths changed: the next list is a rescan.
    bool rescanDue_ = false;
    /// When the gathered paths are handed over; none while nothing is gathered.
    std::optional<Clock::time_point> handOverAt_;
    /// Until when the kernel's queue is left to fill after a read.
    std::optional<Clock::time_point> readAgainAt_;
    /// A folder that is there could not be watched (the system's limit, or no access).
    std::atomic<bool> missedAFolder_ = false;

    /// The flushes asked and not done yet, by their count; main thread only.
    std::vector<std::pair<std::uint64_t, Completion<Done>>> flushes_;

    mutable std::mutex mutex_;
    /// The project-relative paths handed over and not yet delivered.
    std::set<std::string> ready_;
    /// A delivery of `ready_` is on its way to the main thread.
    bool readyPosted_ = false;
    std::uint64_t flushesAsked_ = 0;
    bool stopping_ = false;
    /// The thread has ended: the watcher stopped, or could not go on.
    bool readerEnded_ = false;
};

} // namespace zoetra
