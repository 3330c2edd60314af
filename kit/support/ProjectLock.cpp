/*
 * Gives a program its hold on a project folder, one shared by all its callers. Taking one opens
 * the lock file, identifies it by device and inode, and asks the kernel for the lock only when no
 * live hold is on record for that identity. The record keeps weak pointers, so the last holder to
 * let go ends the hold.
 */
#include "kit/support/ProjectLock.hpp"

#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/ProjectFolder.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace zoetra {
namespace {

/// The lock file in the open `.zoetra` folder, made when missing; read-only
/// where the folder cannot be written, which a lock needs no more than.
int openLockFile(const ProjectFolder& zoetra, const std::string& name)
{
    const int descriptor =
        ::openat(zoetra.descriptor(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor >= 0 || (errno != EACCES && errno != EROFS))
        return descriptor;
    // Without O_CREAT, a lock file that is missing still fails here, and the caller sees this
    // second call's errno.
    return ::openat(zoetra.descriptor(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

ProjectLock::HeldElsewhere::HeldElsewhere() : Error(std::string(openElsewhere)) {}

// Closing the descriptor also releases its flock.
ProjectLock::~ProjectLock() { ::close(descriptor_); }

const std::shared_ptr<ProjectLocks>& ProjectLocks::ofThisProgram()
{
    // Never destroyed: a history dropped late in the program's end still finds it.
    static const auto* const program = new std::shared_ptr<ProjectLocks>(std::make_shared<ProjectLocks>());
    return *program;
}

std::shared_ptr<ProjectLock> ProjectLocks::take(const std::filesystem::path& root)
{
    const std::filesystem::path shown(ProjectLock::file);
    const ProjectFolder zoetra = ProjectFolder::open(root, shown.parent_path(), ProjectFolder::Missing::create, shown);
    const std::string name = shown.filename().string();
    const int descriptor = openLockFile(zoetra, name);
    if (descriptor < 0) {
        // Kept first, as the link check may overwrite errno.
        const int error = errno;
        zoetra.refuseLinkNamed(name, shown);
        throw writeError(shown, error);
    }
    struct stat identity {};
    if (::fstat(descriptor, &identity) != 0) {
        const int error = errno;
        ::close(descriptor);
        throw writeError(shown, error);
    }
    const std::pair key(identity.st_dev, identity.st_ino);
    const std::lock_guard guard(mutex_);
    // Must come before flock, which treats a second open of the file as a rival even within one
    // program. Closing the spare descriptor leaves the first one's lock in place.
    if (std::shared_ptr<ProjectLock> ours = held_[key].lock()) {
        ::close(descriptor);
        return ours;
    }
    // LOCK_NB fails at once instead of waiting with the mutex held.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK)
            throw ProjectLock::HeldElsewhere();
        throw writeError(shown, error);
    }
    // From here the hold owns the descriptor.
    std::shared_ptr<ProjectLock> hold(new ProjectLock(descriptor));
    held_[key] = hold;
    std::erase_if(held_, [](const auto& entry) { return entry.second.expired(); });
    return hold;
}

} // namespace zoetra
