#include "kit/support/InotifyFileWatcher.hpp"

#include "kit/support/ProjectChangeFilter.hpp"

#include <QObject>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <limits>
#include <utility>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {

namespace fs = std::filesystem;

namespace {

/// What counts as a change of a folder's entry: it was created, written,
/// deleted or renamed.
constexpr std::uint32_t watchedEvents =
    IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

/// How much of the kernel's queue is read at a time.
constexpr std::size_t readSize = 64 * 1024;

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

/// `withLinksResolved` for a path in a watched folder, which holds no link
/// itself: only a path whose last name is a link is resolved (one `lstat`,
/// where resolving asks the disk once for every name of the path).
std::string withLastLinkResolved(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        return withLinksResolved(path);
    return path;
}

/// The folder holding `path`.
std::string folderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

} // namespace

InotifyFileWatcher::InotifyFileWatcher(fs::path root, ChangeHandler onChange)
    : root_(resolvedWatchRoot(root)), onChange_(std::move(onChange))
{
}

InotifyFileWatcher::~InotifyFileWatcher()
{
    // Nothing more will be handed over: a reader awaiting a flush goes on.
    finishFlushes(std::numeric_limits<std::uint64_t>::max());
    if (reader_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        reader_.join();
    }
    // Lists still on their way to the main thread go with their receiver.
    receiver_.reset();
    if (wake_ >= 0)
        ::close(wake_);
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
    // Watching before returning, so that every change made after the start is seen.
    watchTree(root_, nullptr);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (folders_.empty() || wake_ < 0) {
        // The root itself could not be watched: nothing will ever arrive.
        ::close(fd_);
        fd_ = -1;
        return;
    }
    receiver_ = std::make_unique<QObject>();
    reader_ = std::thread([this] { readUntilStopped(); });
}

Completion<Done> InotifyFileWatcher::flush()
{
    Completion<Done> flushed;
    std::uint64_t asked = 0;
    {
        const std::lock_guard lock(mutex_);
        if (!reader_.joinable() || readerEnded_) {
            flushed.resolve({});
            return flushed;
        }
        asked = ++flushesAsked_;
    }
    // Every change another process finished before this call is already in
    // the kernel's queue (inotify queues its event inside the writing call);
    // the thread reads that much of it, however busy the folder is, and hands
    // it over at once.
    flushes_.emplace_back(asked, flushed);
    wake();
    return flushed;
}

void InotifyFileWatcher::finishFlushes(std::uint64_t answered)
{
    const auto done = std::stable_partition(flushes_.begin(), flushes_.end(),
                                            [&](const auto& flush) { return flush.first > answered; });
    std::vector<std::pair<std::uint64_t, Completion<Done>>> finished(std::make_move_iterator(done),
                                                                     std::make_move_iterator(flushes_.end()));
    flushes_.erase(done, flushes_.end());
    // The waiters resume from the event loop, after the list was delivered.
    for (const auto& [asked, flushed] : finished)
        flushed.resolve({});
}

bool InotifyFileWatcher::seesEveryChange() const
{
    const std::lock_guard lock(mutex_);
    return reader_.joinable() && !readerEnded_ && !missedAFolder_;
}

void InotifyFileWatcher::wake() const
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
}

void InotifyFileWatcher::readUntilStopped()
{
    try {
        std::uint64_t flushesDone = 0;
        while (readOnce(flushesDone)) {
        }
    } catch (...) {
        // Out of memory: the folder is no longer followed.
    }
    const std::lock_guard lock(mutex_);
    readerEnded_ = true;
    if (!stopping_)
        // No list will answer the flushes asked.
        QMetaObject::invokeMethod(
            receiver_.get(), [this] { finishFlushes(std::numeric_limits<std::uint64_t>::max()); },
            Qt::QueuedConnection);
}

bool InotifyFileWatcher::readOnce(std::uint64_t& flushesDone)
{
    const Clock::time_point now = Clock::now();
    const auto waitUntil = [&](Clock::time_point at) {
        return static_cast<int>(std::clamp<std::int64_t>(
            std::chrono::ceil<std::chrono::milliseconds>(at - now).count(), 0, gatherTime.count()));
    };
    int timeout = handOverAt_ ? waitUntil(*handOverAt_) : -1;
    // Right after a read the queue fills for a moment before the next one.
    const bool pausing = readAgainAt_ && now < *readAgainAt_;
    if (pausing)
        timeout = timeout < 0 ? waitUntil(*readAgainAt_) : std::min(timeout, waitUntil(*readAgainAt_));
    pollfd watched[] = {{pausing ? -1 : fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (::poll(watched, 2, timeout) < 0)
        return errno == EINTR;
    if (watched[1].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(wake_, &count, sizeof count);
    }
    std::uint64_t flushesAsked = 0;
    {
        const std::lock_guard lock(mutex_);
        if (stopping_)
            return false;
        flushesAsked = flushesAsked_;
    }
    if (flushesAsked != flushesDone) {
        int queued = 0;
        if (::ioctl(fd_, FIONREAD, &queued) == 0 && queued > 0)
            readEvents(static_cast<std::size_t>(queued));
        handOver(flushesAsked);
        flushesDone = flushesAsked;
        return true;
    }
    if (watched[0].revents & POLLIN) {
        readEvents(readSize * 4);
        readAgainAt_ = Clock::now() + readPause;
    }
    if (handOverAt_ && Clock::now() >= *handOverAt_)
        handOver(std::nullopt);
    return true;
}

void InotifyFileWatcher::readEvents(std::size_t bytes)
{
    alignas(inotify_event) char buffer[readSize];
    for (std::size_t taken = 0; taken < bytes;) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break; // the queue is empty (EAGAIN)
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            handleEvent(*event);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        taken += static_cast<std::size_t>(length);
    }
}

void InotifyFileWatcher::handleEvent(const inotify_event& event)
{
    if (event.mask & IN_Q_OVERFLOW) {
        // Events were lost: the next list is what the folder holds then.
        changed_.clear();
        changedFolders_.clear();
        rescanDue_ = true;
        handOverAt_ = handOverAt_.value_or(Clock::now() + gatherTime);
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
    note(path);
    if (event.mask & IN_ISDIR)
        handleFolderEvent(event.mask, path);
}

void InotifyFileWatcher::handleFolderEvent(std::uint32_t mask, const std::string& path)
{
    if (mask & IN_MOVED_FROM) {
        // Its watches would go on reporting the old paths; a folder moved
        // within the project is watched again under its new name.
        unwatchTree(path);
    } else if (mask & (IN_CREATE | IN_MOVED_TO)) {
        if (isIgnoredFolder(path))
            return;
        std::vector<std::string> found;
        watchTree(path, rescanDue_ ? nullptr : &found);
        for (const std::string& file : found)
            note(file);
    }
}

void InotifyFileWatcher::note(const std::string& path)
{
    handOverAt_ = handOverAt_.value_or(Clock::now() + gatherTime);
    if (rescanDue_)
        return; // the rescan reports it
    if (gathersFolders_) {
        changedFolders_.insert(folderOf(path));
        if (changedFolders_.size() > heldPaths) {
            changedFolders_.clear();
            rescanDue_ = true;
        }
        return;
    }
    changed_.insert(path);
    if (changed_.size() > heldPaths)
        gatherFolders();
}

void InotifyFileWatcher::gatherFolders()
{
    gathersFolders_ = true;
    for (const std::string& path : changed_)
        changedFolders_.insert(folderOf(path));
    changed_.clear();
}

void InotifyFileWatcher::handOver(std::optional<std::uint64_t> flushesAnswered)
{
    const bool flushing = flushesAnswered.has_value();
    const bool gathered = !changed_.empty() || gathersFolders_ || rescanDue_;
    if (!gathered && !flushing)
        return;
    {
        const std::lock_guard lock(mutex_);
        if (readyPosted_ && !flushing) {
            // The main thread has not taken the last list yet: this one waits, and gathers on.
            handOverAt_ = Clock::now() + gatherTime;
            return;
        }
    }
    handOverAt_.reset();
    const bool rescanned = rescanDue_;
    std::vector<std::string> changed;
    if (rescanDue_) {
        changed = rescan();
    } else {
        changed = filesOfChangedFolders();
        for (const std::string& path : changed_)
            changed.push_back(withLastLinkResolved(path));
    }
    rescanDue_ = false;
    gathersFolders_ = false;
    changed_.clear();
    changedFolders_.clear();
    std::vector<std::string> paths = projectchanges::deliveredPaths(root_.native(), changed);
    const std::lock_guard lock(mutex_);
    if (rescanned)
        ready_.clear(); // what the folder holds now covers every change before
    ready_.insert(std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
    if (flushing) {
        // Delivered with the flush's answer, which the main thread awaits.
        readyPosted_ = true;
        QMetaObject::invokeMethod(
            receiver_.get(),
            [this, answered = *flushesAnswered] {
                finishFlushes(answered);
                deliverReady();
            },
            Qt::QueuedConnection);
        return;
    }
    if (ready_.empty() || readyPosted_)
        return;
    readyPosted_ = true;
    QMetaObject::invokeMethod(receiver_.get(), [this] { deliverReady(); }, Qt::QueuedConnection);
}

std::vector<std::string> InotifyFileWatcher::filesOfChangedFolders() const
{
    std::vector<std::string> files;
    for (const std::string& folder : changedFolders_) {
        // A folder gone, or turned into a link since, holds nothing of the project's.
        struct stat status {};
        if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        std::error_code error;
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
            std::error_code statusError;
            const fs::file_type type = entry->symlink_status(statusError).type();
            if (type == fs::file_type::symlink)
                files.push_back(withLinksResolved(entry->path().string()));
            else if (type != fs::file_type::directory)
                files.push_back(entry->path().string());
        }
    }
    return files;
}

std::vector<std::string> InotifyFileWatcher::rescan()
{
    // Start afresh from what the folder holds now.
    for (const auto& [watch, folder] : folders_)
        ::inotify_rm_watch(fd_, watch);
    folders_.clear();
    missedAFolder_ = false;
    std::vector<std::string> found;
    watchTree(root_, &found);
    return found;
}

void InotifyFileWatcher::watchTree(const fs::path& folder, std::vector<std::string>* found)
{
    // The watch comes before the listing, so that an entry created meanwhile
    // is listed or reported, or both.
    if (!watchFolder(folder.string()))
        return;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code statusError;
        const fs::file_type type = entry->symlink_status(statusError).type();
        const std::string path = entry->path().string();
        if (type != fs::file_type::directory) {
            if (found)
                found->push_back(type == fs::file_type::symlink ? withLinksResolved(path) : path);
        } else if (!isIgnoredFolder(path)) {
            watchTree(entry->path(), found);
        }
    }
}

bool InotifyFileWatcher::watchFolder(const std::string& folder)
{
    const int watch = ::inotify_add_watch(fd_, folder.c_str(), watchedEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
    // A folder already gone, unreadable or beyond the system's limit of
    // watches (ENOSPC) is not followed; the others still are.
    if (watch >= 0)
        folders_[watch] = folder;
    else if (errno == ENOENT || errno == ENOTDIR)
        return false; // gone, or a link put in its place: what it leads to is not the project's
    else
        missedAFolder_ = true;
    return true;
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

void InotifyFileWatcher::deliverReady()
{
    std::vector<std::string> paths;
    {
        const std::lock_guard lock(mutex_);
        readyPosted_ = false;
        paths.assign(ready_.begin(), ready_.end());
        ready_.clear();
    }
    if (paths.empty())
        return;
    // The handler may drop this watcher; it runs on a copy of itself.
    const ChangeHandler handler = onChange_;
    handler(std::move(paths));
}

} // namespace zoetra
