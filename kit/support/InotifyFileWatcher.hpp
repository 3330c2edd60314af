#pragma once

#include "kit/support/FileWatcher.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>
#include <unordered_map>

class QSocketNotifier;
class QTimer;
struct inotify_event;

namespace zoetra {

/// The project-folder watcher on Linux: inotify, read on the main thread.
///
/// inotify watches single folders, so the watcher puts a watch on every folder
/// below the root (except those whose changes are never delivered, such as
/// ".git" or "node_modules") and on every folder that appears later. Files that
/// a new folder already held before its watch existed are reported as changed.
/// When the kernel's event queue overflows, every file under the root is
/// reported. When the system's limit of watches is reached, the folders that
/// got a watch are still followed.
///
/// Events are gathered for `gatherTime` after the first of a batch and reach
/// the handler as one list; the handler waits for quiet itself. `flush` reads
/// the kernel's queue at once and delivers what was gathered without waiting.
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

    void start() override;
    void flush() override;
    bool seesEveryChange() const override;

private:
    void readEvents();
    void handleEvent(const struct inotify_event& event, std::vector<std::string>& changed);
    void handleFolderEvent(std::uint32_t mask, const std::string& path, std::vector<std::string>& changed);
    /// Watches `folder` and every folder below it; adds the files found to
    /// `found` when it is given.
    void watchTree(const std::filesystem::path& folder, std::vector<std::string>* found);
    void watchFolder(const std::string& folder);
    void unwatchTree(const std::string& folder);
    void rescan(std::vector<std::string>& changed);
    /// True for a folder below the root whose changes are never delivered.
    bool isIgnoredFolder(std::string_view folder) const;
    void gather(std::vector<std::string> changed);
    void deliver(const std::vector<std::string>& changed);

    std::filesystem::path root_;
    ChangeHandler onChange_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> gathering_;
    std::vector<std::string> gathered_;
    /// The folder path of every watch, by watch descriptor.
    std::unordered_map<int, std::string> folders_;
    /// A folder that is there could not be watched (the system's limit, or no access).
    bool missedAFolder_ = false;
};

} // namespace zoetra
