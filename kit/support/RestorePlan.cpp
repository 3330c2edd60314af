#include "kit/support/RestorePlan.hpp"

#include "kit/core/Error.hpp"
#include "kit/core/history/HistoryExclusions.hpp"
#include "kit/core/history/NestedRepositories.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/ProjectFolder.hpp"
#include "kit/core/io/ProjectLinks.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {
namespace fs = std::filesystem;

namespace {

/// The NUL-separated fields of `text`.
std::vector<std::string_view> fields(std::string_view text)
{
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

constexpr const char* nothingChanged = "; nothing was changed";

Error placingError(const fs::path& path, const std::string& reason)
{
    return Error("Couldn't restore " + path.string() + ": " + reason);
}

/// The error for `path`, which cannot be placed for the system's reason `errorNumber`, found before anything changed.
Error unplaceable(const std::string& path, int errorNumber)
{
    return placingError(path, std::generic_category().message(errorNumber) + nothingChanged);
}

bool isRealFolder(const fs::path& path)
{
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type() == fs::file_type::directory;
}

/// True when the removals `gone` (work-tree paths) leave the folder at the
/// work-tree path `folder` without anything, so that it goes with them: it
/// holds something, and everything it holds goes.
bool goesAway(const fs::path& root, const fs::path& folder, const std::set<std::string>& gone)
{
    std::error_code error;
    bool holdsSomething = false;
    for (fs::directory_iterator entry(root / folder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path inside = folder / entry->path().filename();
        const bool goes = isRealFolder(entry->path()) ? goesAway(root, inside, gone) : gone.contains(inside.generic_string());
        if (!goes)
            return false;
        holdsSomething = true;
    }
    return holdsSomething && !error;
}

/// True when `path` lies inside one of the work-tree folders `folders`.
bool liesIn(const std::string& path, const std::vector<std::string>& folders)
{
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
        return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
    });
}

/// Throws `placingError` when a folder on the way to `path` is a link (a file
/// that is one is replaced or removed as any other).
void refuseLinkOnTheWay(const fs::path& root, const std::string& path)
{
    try {
        projectLinks::refuseLinkedFolder(root, fs::path(path).parent_path().string());
    } catch (const Error& link) {
        throw placingError(path, link.description());
    }
}

/// Runs `place`, throwing its failure to write as the failure to restore `path`.
template <class Place>
void placing(const std::string& path, Place place)
{
    try {
        place();
    } catch (const FileWriteError& failure) {
        throw placingError(path, failure.reason());
    }
}

/// Removes the empty folders from `folder` up to, not including, the root.
void removeEmptyFolders(const fs::path& root, fs::path folder)
{
    for (; !folder.empty(); folder = folder.parent_path()) {
        const ProjectFolder parent = ProjectFolder::open(root, folder.parent_path(), ProjectFolder::Missing::refuse, folder);
        if (::unlinkat(parent.descriptor(), folder.filename().c_str(), AT_REMOVEDIR) != 0)
            return;
    }
}

/// The first folder on the way to the work-tree path `path` that is not there
/// yet (the folders a placing of it makes); empty when all are.
fs::path firstMissingFolder(const fs::path& root, const std::string& path)
{
    fs::path missing;
    for (fs::path way = fs::path(path).parent_path(); !way.empty(); way = way.parent_path()) {
        std::error_code ignored;
        if (fs::symlink_status(root / way, ignored).type() == fs::file_type::not_found)
            missing = way;
    }
    return missing;
}

bool existsIn(const ProjectFolder& folder, const std::string& name)
{
    struct stat ignored {};
    return ::fstatat(folder.descriptor(), name.c_str(), &ignored, AT_SYMLINK_NOFOLLOW) == 0;
}

/// The changes of one restore, each of which can be taken back: a removed file
/// is moved aside, a replaced one swapped with the version's, until the whole
/// restore has gone through. A failure takes back every change made so far,
/// newest first.
class Changes {
public:
    /// `staging` holds the version's files; displaced files go to `aside`
    /// (both relative to `root`), which must not exist yet.
    Changes(fs::path root, fs::path staging, fs::path aside)
        : root_(std::move(root)), staging_(std::move(staging)), aside_(std::move(aside))
    {
    }

    /// Moves the file `path` aside, then removes the folders it leaves empty.
    void remove(const std::string& path)
    {
        const fs::path file(path);
        placing(path, [&] {
            const ProjectFolder folder = ProjectFolder::open(root_, file.parent_path(), ProjectFolder::Missing::refuse, file);
            const ProjectFolder aside = ProjectFolder::open(root_, aside_, ProjectFolder::Missing::create, file);
            const std::string kept = std::to_string(taken_.size());
            if (::renameat(folder.descriptor(), file.filename().c_str(), aside.descriptor(), kept.c_str()) != 0)
                throw writeError(file, errno);
            taken_.push_back({Taken::movedAside, path, kept, {}});
            removeEmptyFolders(root_, file.parent_path());
        });
    }

    /// Puts the version's file `path` in its place: swapped with the file
    /// there, which stays behind in the staging folder, or renamed into a
    /// place where nothing is.
    void place(const std::string& path)
    {
        const fs::path file(path);
        const std::string name = file.filename().string();
        placing(path, [&] {
            const ProjectFolder from =
                ProjectFolder::open(root_, staging_ / file.parent_path(), ProjectFolder::Missing::refuse, file);
            const fs::path made = firstMissingFolder(root_, path);
            const ProjectFolder to = ProjectFolder::open(root_, file.parent_path(), ProjectFolder::Missing::create, file);
            if (!existsIn(to, name)) {
                if (::renameat2(from.descriptor(), name.c_str(), to.descriptor(), name.c_str(), RENAME_NOREPLACE) != 0) {
                    const int failure = errno;
                    removeFoldersMade(file.parent_path(), made);
                    throw writeError(file, failure);
                }
                taken_.push_back({Taken::placed, path, {}, made});
                return;
            }
            if (::renameat2(from.descriptor(), name.c_str(), to.descriptor(), name.c_str(), RENAME_EXCHANGE) == 0) {
                taken_.push_back({Taken::swapped, path, {}, {}});
                return;
            }
            if (errno != EINVAL && errno != ENOSYS)
                throw writeError(file, errno);
            // A file system that cannot swap: the file there goes aside first.
            const ProjectFolder aside = ProjectFolder::open(root_, aside_, ProjectFolder::Missing::create, file);
            const std::string kept = std::to_string(taken_.size());
            if (::renameat(to.descriptor(), name.c_str(), aside.descriptor(), kept.c_str()) != 0)
                throw writeError(file, errno);
            taken_.push_back({Taken::movedAside, path, kept, {}});
            if (::renameat(from.descriptor(), name.c_str(), to.descriptor(), name.c_str()) != 0)
                throw writeError(file, errno);
        });
    }

    /// Takes back every change, newest first. Returns the paths that could not
    /// be put back as they were (their files are then kept aside).
    std::vector<std::string> takeBack()
    {
        std::vector<std::string> notBack;
        for (auto change = taken_.rbegin(); change != taken_.rend(); ++change) {
            try {
                takeBack(*change);
            } catch (const Error&) {
                notBack.push_back(change->path);
            }
        }
        taken_.clear();
        if (notBack.empty())
            removeAside();
        return notBack;
    }

    /// The restore went through: the displaced files go.
    void removeAside() const
    {
        std::error_code ignored;
        fs::remove_all(root_ / aside_, ignored);
    }

private:
    struct Taken {
        enum Kind { movedAside, swapped, placed } kind;
        std::string path;
        /// `movedAside`: the file's name in the aside folder.
        std::string kept;
        /// `placed`: the first folder the placing made.
        fs::path made;
    };

    void takeBack(const Taken& change)
    {
        const fs::path file(change.path);
        const std::string name = file.filename().string();
        switch (change.kind) {
        case Taken::movedAside: {
            const ProjectFolder aside = ProjectFolder::open(root_, aside_, ProjectFolder::Missing::refuse, file);
            const ProjectFolder to = ProjectFolder::open(root_, file.parent_path(), ProjectFolder::Missing::create, file);
            if (::renameat(aside.descriptor(), change.kept.c_str(), to.descriptor(), name.c_str()) != 0)
                throw writeError(file, errno);
            return;
        }
        case Taken::swapped: {
            const ProjectFolder from =
                ProjectFolder::open(root_, staging_ / file.parent_path(), ProjectFolder::Missing::refuse, file);
            const ProjectFolder to = ProjectFolder::open(root_, file.parent_path(), ProjectFolder::Missing::refuse, file);
            if (::renameat2(from.descriptor(), name.c_str(), to.descriptor(), name.c_str(), RENAME_EXCHANGE) != 0)
                throw writeError(file, errno);
            return;
        }
        case Taken::placed: {
            const ProjectFolder to = ProjectFolder::open(root_, file.parent_path(), ProjectFolder::Missing::refuse, file);
            if (::unlinkat(to.descriptor(), name.c_str(), 0) != 0)
                throw writeError(file, errno);
            removeFoldersMade(file.parent_path(), change.made);
            return;
        }
        }
    }

    /// Removes the empty folders from `folder` up to `made`, the first one a placing made.
    void removeFoldersMade(fs::path folder, const fs::path& made) const
    {
        if (made.empty())
            return;
        for (; !folder.empty(); folder = folder.parent_path()) {
            const ProjectFolder parent =
                ProjectFolder::open(root_, folder.parent_path(), ProjectFolder::Missing::refuse, folder);
            if (::unlinkat(parent.descriptor(), folder.filename().c_str(), AT_REMOVEDIR) != 0 || folder == made)
                return;
        }
    }

    fs::path root_;
    fs::path staging_;
    fs::path aside_;
    std::vector<Taken> taken_;
};

} // namespace

RestorePlan RestorePlan::fromRawDiff(std::string_view raw)
{
    RestorePlan plan;
    const std::vector<std::string_view> pieces = fields(raw);
    // Each change is ":<mode> <mode> <id> <id> <status>" followed by its path;
    // the version is the diff's first side.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        const std::string_view header = pieces[i];
        const std::string path(pieces[i + 1]);
        const std::size_t status = header.rfind(' ');
        if (!header.starts_with(':') || status == std::string_view::npos || status + 1 >= header.size())
            continue;
        if (historyExclusions::leavesOutFile(path))
            continue;
        if (header.substr(1).starts_with(nestedRepositories::gitlinkMode))
            plan.kept.push_back(path);
        else if (header[status + 1] == 'A') // added since: not in the version
            plan.removed.push_back(path);
        else
            plan.written.push_back(path);
    }
    std::erase_if(plan.removed, [&](const std::string& path) { return liesIn(path, plan.kept); });
    return plan;
}

void RestorePlan::check(const fs::path& root) const
{
    for (const std::vector<std::string>* paths : {&removed, &written})
        for (const std::string& path : *paths)
            refuseLinkOnTheWay(root, path);
    const std::set<std::string> gone(removed.begin(), removed.end());
    for (const std::string& path : removed)
        if (isRealFolder(root / path))
            throw unplaceable(path, EISDIR);
    for (const std::string& path : written) {
        for (fs::path way = fs::path(path).parent_path(); !way.empty(); way = way.parent_path()) {
            std::error_code missing;
            const fs::file_type type = fs::symlink_status(root / way, missing).type();
            if (type != fs::file_type::not_found && type != fs::file_type::directory && !gone.contains(way.generic_string()))
                throw unplaceable(path, ENOTDIR);
        }
        if (isRealFolder(root / path) && !goesAway(root, path, gone))
            throw unplaceable(path, ENOTEMPTY);
    }
    // A file to remove that is gone since the plan was made: the plan no longer holds.
    for (const std::string& path : removed) {
        std::error_code missing;
        if (!fs::exists(fs::symlink_status(root / path, missing)))
            throw unplaceable(path, ENOENT);
    }
}

void RestorePlan::apply(const fs::path& root, const fs::path& staging) const
{
    // Nothing changes unless every file can be placed; each change then goes
    // through its folder opened without following links, so a folder that
    // becomes a link meanwhile is refused as well.
    check(root);
    const fs::path stagingInside = staging.lexically_relative(root);
    Changes changes(root, stagingInside, stagingInside.parent_path() / (stagingInside.filename().string() + "-aside"));
    changes.removeAside();
    try {
        // Removals first: a folder that gives way to a file of the same name must be gone before it comes.
        for (const std::string& path : removed)
            changes.remove(path);
        for (const std::string& path : written)
            changes.place(path);
    } catch (const Error& failure) {
        const std::vector<std::string> notBack = changes.takeBack();
        if (notBack.empty())
            throw Error(failure.description() + nothingChanged);
        std::string kept;
        for (const std::string& path : notBack)
            kept += (kept.empty() ? "" : ", ") + path;
        throw Error(failure.description() + "; these could not be put back as they were: " + kept);
    }
    changes.removeAside();
}

} // namespace zoetra
