#include "kit/support/InotifyFileWatcher.hpp"

#include "kit/support/ProjectChangeFilter.hpp"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <utility>
#include <sys/inotify.h>
#include <unistd.h>

namespace zoetra {

namespace fs = std::filesystem;

namespace {

/// What counts as a change of a folder's entry: it was created, written,
/// deleted or renamed.
constexpr std::uint32_t watchedEvents =
    IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

fs::path resolvedWatchRoot(const fs::path& root)
{
    std::error_code error;
    fs::path absolute = fs::absolute(root, error);
    if (error)
        absolute = root;
    fs::path resolved = fs::weakly_canonical(absolute, error);
    if (error)
        resolved = absolute.lexically_normal();
    // "/projects/film/" names the same folder as "/projects/film".
    if (!resolved.has_filename() && resolved.has_relative_path())
        resolved = resolved.parent_path();
    return resolved;
}

/// The path with the symbolic links of its existing part resolved, so that a
/// link leading out of the project is seen to lie outside it.
std::string withLinksResolved(const std::string& path)
{
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

} // namespace

InotifyFileWatcher::InotifyFileWatcher(fs::path root, ChangeHandler onChange)
    : root_(resolvedWatchRoot(root)), onChange_(std::move(onChange))
{
}

InotifyFileWatcher::~InotifyFileWatcher()
{
    notifier_.reset();
    // Closing the descriptor drops every watch at once.
    if (fd_ >= 0)
        ::close(fd_);
}

FileWatcher::Factory InotifyFileWatcher::factory()
{
    return [](fs::path root, ChangeHandler onChange) -> std::unique_ptr<FileWatcher> {
        return std::make_unique<InotifyFileWatcher>(std::move(root), std::move(onChange));
    };
}

void InotifyFileWatcher::start()
{
    if (fd_ >= 0)
        return;
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return;
    watchTree(root_, nullptr);
    if (folders_.empty()) {
        // The root itself could not be watched: nothing will ever arrive.
        ::close(fd_);
        fd_ = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readEvents(); });
}

void InotifyFileWatcher::flush()
{
    if (fd_ < 0)
        return;
    // Every change another process finished before this call is already in
    // the kernel's queue: inotify queues its event inside the writing call.
    readEvents();
    if (gathering_)
        gathering_->stop();
    if (!gathered_.empty())
        deliver(std::exchange(gathered_, {}));
}

bool InotifyFileWatcher::seesEveryChange() const { return fd_ >= 0 && !missedAFolder_; }

void InotifyFileWatcher::readEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    std::vector<std::string> changed;
    for (;;) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break; // the queue is empty (EAGAIN)
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            handleEvent(*event, changed);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    gather(std::move(changed));
}

void InotifyFileWatcher::gather(std::vector<std::string> changed)
{
    if (changed.empty())
        return;
    gathered_.insert(gathered_.end(), changed.begin(), changed.end());
    if (!gathering_) {
        gathering_ = std::make_unique<QTimer>();
        gathering_->setSingleShot(true);
        QObject::connect(gathering_.get(), &QTimer::timeout, gathering_.get(),
                         [this] { deliver(std::exchange(gathered_, {})); });
    }
    if (!gathering_->isActive())
        gathering_->start(gatherTime);
}

void InotifyFileWatcher::handleEvent(const inotify_event& event, std::vector<std::string>& changed)
{
    if (event.mask & IN_Q_OVERFLOW) {
        rescan(changed);
        return;
    }
    const auto folder = folders_.find(event.wd);
    if (folder == folders_.end())
        return; // a watch already dropped
    if (event.mask & IN_IGNORED) {
        folders_.erase(folder);
        return;
    }
    if (event.len == 0)
        return; // about the watched folder itself, which its parent reports
    const std::string path = folder->second + "/" + event.name;
    changed.push_back(path);
    if (event.mask & IN_ISDIR)
        handleFolderEvent(event.mask, path, changed);
}

void InotifyFileWatcher::handleFolderEvent(std::uint32_t mask, const std::string& path,
                                           std::vector<std::string>& changed)
{
    if (mask & IN_MOVED_FROM) {
        // Its watches would go on reporting the old paths; a folder moved
        // within the project is watched again under its new name.
        unwatchTree(path);
    } else if (mask & (IN_CREATE | IN_MOVED_TO)) {
        if (!isIgnoredFolder(path))
            watchTree(path, &changed);
    }
}

void InotifyFileWatcher::rescan(std::vector<std::string>& changed)
{
    // Events were lost: start afresh from what the folder holds now.
    for (const auto& [watch, folder] : folders_)
        ::inotify_rm_watch(fd_, watch);
    folders_.clear();
    missedAFolder_ = false;
    watchTree(root_, &changed);
}

void InotifyFileWatcher::watchTree(const fs::path& folder, std::vector<std::string>* found)
{
    // The watch comes before the listing, so that an entry created meanwhile
    // is listed or reported, or both.
    watchFolder(folder.string());
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code statusError;
        const std::string path = entry->path().string();
        if (entry->symlink_status(statusError).type() != fs::file_type::directory) {
            if (found)
                found->push_back(path);
        } else if (!isIgnoredFolder(path)) {
            watchTree(entry->path(), found);
        }
    }
}

void InotifyFileWatcher::watchFolder(const std::string& folder)
{
    const int watch = ::inotify_add_watch(fd_, folder.c_str(), watchedEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
    // A folder already gone, unreadable or beyond the system's limit of
    // watches (ENOSPC) is not followed; the others still are.
    if (watch >= 0)
        folders_[watch] = folder;
    else if (errno != ENOENT && errno != ENOTDIR)
        missedAFolder_ = true;
}

void InotifyFileWatcher::unwatchTree(const std::string& folder)
{
    const std::string below = folder + "/";
    std::erase_if(folders_, [&](const auto& entry) {
        const bool inside = entry.second == folder || entry.second.starts_with(below);
        if (inside)
            ::inotify_rm_watch(fd_, entry.first);
        return inside;
    });
}

bool InotifyFileWatcher::isIgnoredFolder(std::string_view folder) const
{
    return projectchanges::isIgnoredFolder(folder.substr(root_.native().size() + 1));
}

void InotifyFileWatcher::deliver(const std::vector<std::string>& changed)
{
    std::vector<std::string> resolved;
    resolved.reserve(changed.size());
    for (const std::string& path : changed)
        resolved.push_back(withLinksResolved(path));
    std::vector<std::string> paths = projectchanges::deliveredPaths(root_.native(), resolved);
    if (paths.empty())
        return;
    // The handler may drop this watcher; it runs on a copy of itself.
    const ChangeHandler handler = onChange_;
    handler(std::move(paths));
}

} // namespace zoetra
