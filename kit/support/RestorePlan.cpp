#include "kit/support/RestorePlan.hpp"

#include "kit/core/Error.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/io/ProjectFolder.hpp"
#include "kit/core/io/ProjectLinks.hpp"

#include <cerrno>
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
    // Each change is ":<mode> <mode> <id> <id> <status>" followed by its path.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        const std::string_view header = pieces[i];
        const std::string path(pieces[i + 1]);
        const std::size_t status = header.rfind(' ');
        if (!header.starts_with(':') || status == std::string_view::npos || status + 1 >= header.size())
            continue;
        // The version is the diff's first side: a file added since is not in it.
        if (header[status + 1] == 'A')
            plan.removed.push_back(path);
        else
            plan.written.push_back(path);
    }
    return plan;
}

void RestorePlan::apply(const fs::path& root, const fs::path& staging) const
{
    // Nothing changes while a folder on the way to any file is a link; each
    // change then goes through its folder opened without following links, so
    // a folder that becomes a link meanwhile is refused as well.
    for (const std::vector<std::string>* paths : {&removed, &written})
        for (const std::string& path : *paths)
            refuseLinkOnTheWay(root, path);
    // Removals first: a folder that gives way to a file of the same name must be gone before it comes.
    for (const std::string& path : removed)
        remove(root, path);
    const fs::path stagingInside = staging.lexically_relative(root);
    for (const std::string& path : written)
        place(root, stagingInside, path);
}

} // namespace zoetra
