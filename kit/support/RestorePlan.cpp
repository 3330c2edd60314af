#include "kit/support/RestorePlan.hpp"

#include "kit/core/Error.hpp"
#include "kit/core/history/HistoryExclusions.hpp"
#include "kit/core/history/NestedRepositories.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/ProjectFolder.hpp"
#include "kit/core/io/ProjectLinks.hpp"

#include <algorithm>
#include <cerrno>
#include <set>
#include <system_error>
#include <fcntl.h>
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

Error placingError(const fs::path& path, const std::string& reason)
{
    return Error("Couldn't restore " + path.string() + ": " + reason);
}

/// The error for `path`, which cannot be placed for the system's reason `errorNumber`, found before anything changed.
Error unplaceable(const std::string& path, int errorNumber)
{
    return placingError(path, std::generic_category().message(errorNumber) + "; nothing was changed");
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

void remove(const fs::path& root, const std::string& path)
{
    std::error_code missing;
    if (!fs::exists(fs::symlink_status(root / path, missing)))
        return;
    const fs::path file(path);
    placing(path, [&] {
        const ProjectFolder folder = ProjectFolder::open(root, file.parent_path(), ProjectFolder::Missing::refuse, file);
        if (::unlinkat(folder.descriptor(), file.filename().c_str(), 0) != 0 && errno != ENOENT)
            throw writeError(file, errno);
        removeEmptyFolders(root, file.parent_path());
    });
}

void place(const fs::path& root, const fs::path& staging, const std::string& path)
{
    const fs::path file(path);
    placing(path, [&] {
        const ProjectFolder from =
            ProjectFolder::open(root, staging / file.parent_path(), ProjectFolder::Missing::refuse, file);
        const ProjectFolder to = ProjectFolder::open(root, file.parent_path(), ProjectFolder::Missing::create, file);
        const std::string name = file.filename().string();
        if (::renameat(from.descriptor(), name.c_str(), to.descriptor(), name.c_str()) != 0)
            throw writeError(file, errno);
    });
}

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
}

void RestorePlan::apply(const fs::path& root, const fs::path& staging) const
{
    // Nothing changes unless every file can be placed; each change then goes
    // through its folder opened without following links, so a folder that
    // becomes a link meanwhile is refused as well.
    check(root);
    // Removals first: a folder that gives way to a file of the same name must be gone before it comes.
    for (const std::string& path : removed)
        remove(root, path);
    const fs::path stagingInside = staging.lexically_relative(root);
    for (const std::string& path : written)
        place(root, stagingInside, path);
}

} // namespace zoetra
