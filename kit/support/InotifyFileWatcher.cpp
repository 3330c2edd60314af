#include "kit/support/InotifyFileWatcher.hpp"

#include "kit/support/ProjectChangeFilter.hpp"

#include <QObject>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <utility>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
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

} // namespace

InotifyFileWatcher::InotifyFileWatcher(fs::path root, ChangeHandler onChange)
    : root_(resolvedWatchRoot(root)), onChange_(std::move(onChange))
{
}

InotifyFileWatcher::~InotifyFileWatcher()
{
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

void InotifyFileWatcher::flush()
{
    if (!reader_.joinable())
        return;
    std::unique_lock lock(mutex_);
    const std::uint64_t asked = ++flushesAsked_;
    wake();
    // Every change another process finished before this call is already in
    // the kernel's queue (inotify queues its event inside the writing call);
    // the thread reads that much of it, however busy the folder is.
    flushed_.wait(lock, [&] { return flushesDone_ >= asked || readerEnded_; });
    lock.unlock();
    deliverReady();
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
    {
        const std::lock_guard lock(mutex_);
        readerEnded_ = true;
    }
    flushed_.notify_all();
}

bool InotifyFileWatcher::readOnce(std::uint64_t& flushesDone)
{
    int timeout = -1;
    if (handOverAt_)
        timeout = static_cast<int>(std::clamp<std::int64_t>(
            std::chrono::ceil<std::chrono::milliseconds>(*handOverAt_ - Clock::now()).count(), 0, gatherTime.count()));
    pollfd watched[] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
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
        handOver(true);
        flushesDone = flushesAsked;
        {
            const std::lock_guard lock(mutex_);
            flushesDone_ = flushesDone;
        }
        flushed_.notify_all();
        return true;
    }
    if (watched[0].revents & POLLIN)
        readEvents(readSize);
    if (handOverAt_ && Clock::now() >= *handOverAt_)
        handOver(false);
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
    changed_.insert(path);
    if (changed_.size() > heldPaths) {
        changed_.clear();
        rescanDue_ = true;
    }
}

void InotifyFileWatcher::handOver(bool flushing)
{
    if (changed_.empty() && !rescanDue_)
        return;
    std::size_t waiting = 0;
    {
        const std::lock_guard lock(mutex_);
        if (readyPosted_ && !flushing) {
            // The main thread has not taken the last list yet: this one waits.
            handOverAt_ = Clock::now() + gatherTime;
            return;
        }
        waiting = ready_.size();
    }
    handOverAt_.reset();
    // The list waiting for a flush and this one together are held to the bound too.
    rescanDue_ = rescanDue_ || waiting + changed_.size() > heldPaths;
    const bool rescanned = rescanDue_;
    std::vector<std::string> changed;
    if (rescanDue_) {
        changed = rescan();
        rescanDue_ = false;
    } else {
        for (const std::string& path : changed_)
            changed.push_back(withLinksResolved(path));
    }
    changed_.clear();
    std::vector<std::string> paths = projectchanges::deliveredPaths(root_.native(), changed);
    const std::lock_guard lock(mutex_);
    if (rescanned)
        ready_.clear(); // what the folder holds now covers every change before
    ready_.insert(std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
    if (ready_.empty() || flushing || readyPosted_)
        return; // a flush delivers it at once
    readyPosted_ = true;
    QMetaObject::invokeMethod(receiver_.get(), [this] { deliverReady(); }, Qt::QueuedConnection);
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
    for (std::string& path : found)
        path = withLinksResolved(path);
    return found;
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
