#pragma once

#include "kit/core/Error.hpp"
#include "kit/support/OperationQueue.hpp"

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

namespace zoetra {

/// One program's hold on a project folder: while it lasts, no other Reelcraft
/// can take the folder, so that one program at a time writes the project's
/// history (and its chats, guides and tool files). It is a lock the kernel
/// keeps on `.zoetra/instance.lock` for an open file, and drops with it
/// however the program ends: a program that crashed holds nothing.
///
/// Within one program the folder has one hold, shared by every holder
/// (`ProjectLocks::take`): a project opened again while its earlier session
/// still ends, and every history of the folder. Those histories run their git
/// commands one at a time, in the hold's `queue`, so that while a history's
/// operation runs, no git of this program runs on the repository, and no
/// other program's either.
class ProjectLock {
public:
    /// Another program holds the project.
    class HeldElsewhere : public Error {
    public:
        HeldElsewhere();
    };

    /// What the window says when the project is open in another Reelcraft.
    static constexpr std::string_view openElsewhere =
        "This project is open in another Reelcraft window. Close it there to open it here.";

    /// The lock file, relative to the project folder.
    static constexpr std::string_view file = ".zoetra/instance.lock";

    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;
    /// Lets go of the folder: another program can take it.
    ~ProjectLock();

    /// Where the git commands of every history of the folder in this program wait for their turn.
    OperationQueue& queue() { return queue_; }
    /// True the first time only, for the first turn taken in the queue: the
    /// one to clear what the program that held the folder before left behind.
    bool firstTurn() { return !std::exchange(turnTaken_, true); }

private:
    friend class ProjectLocks;
    explicit ProjectLock(int descriptor) : descriptor_(descriptor) {}

    int descriptor_;
    OperationQueue queue_;
    bool turnTaken_ = false;
};

/// The holds one program has on project folders. The program has one
/// (`ofThisProgram`); a test stands in for a second program with another.
class ProjectLocks {
public:
    /// This program's holds.
    static const std::shared_ptr<ProjectLocks>& ofThisProgram();

    /// The hold on the project at `root`: the one this program has already, or
    /// a new one. Makes `.zoetra` and the lock file when missing, never through
    /// a link. Throws `ProjectLock::HeldElsewhere` when another program holds
    /// the folder, and a `FileWriteError` when the lock file cannot be opened.
    std::shared_ptr<ProjectLock> take(const std::filesystem::path& root);

private:
    std::mutex mutex_;
    /// By the lock file's device and inode, which any path to the folder leads to.
    std::map<std::pair<dev_t, ino_t>, std::weak_ptr<ProjectLock>> held_;
};

} // namespace zoetra
