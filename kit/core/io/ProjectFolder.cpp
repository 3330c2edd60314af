/*
 * Reaches a folder below a project root by descending one component at a time, each opened
 * relative to the descriptor of the one before it, with links refused. The class owns a single
 * descriptor, -1 meaning none, and a move hands it on so that it is closed once. Writing a project
 * file opens its parent this way, refuses a link under the file's own name, then writes atomically
 * through the same descriptor.
 */
#include "kit/core/io/ProjectFolder.hpp"

#include "kit/core/io/AtomicFile.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zoetra {
namespace {

[[noreturn]] void refuseLink(const std::filesystem::path& shown, const std::filesystem::path& part,
                             std::string_view kind)
{
    throw FileWriteError(shown, part.string() + " is a link, not a " + std::string(kind) + " inside the project");
}

// A name that is missing or cannot be examined counts as no link.
bool isLinkIn(int folder, const char* name)
{
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

/// Whether a folder's open that failed with `error` (O_NOFOLLOW, O_DIRECTORY)
/// met a link: one there now, or a folder there now where a moment ago the
/// open found something else, which a folder swapped for a link leaves.
bool metLink(int folder, const char* name, int error)
{
    // A refused link shows up as one of these two errors, but ENOTDIR also comes from a plain
    // file, so the entry is looked at again.
    if (error != ELOOP && error != ENOTDIR)
        return false;
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && (S_ISLNK(info.st_mode) || S_ISDIR(info.st_mode));
}

/// The folder `name` in `folder`, never through a link; made first when missing and asked for.
int openChild(int folder, const std::string& name, ProjectFolder::Missing missing)
{
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int child = ::openat(folder, name.c_str(), flags);
    if (child < 0 && errno == ENOENT && missing == ProjectFolder::Missing::create) {
        // EEXIST means the folder appeared between the two calls; the second open uses the same
        // flags, so a link put there is still refused.
        if (::mkdirat(folder, name.c_str(), 0777) != 0 && errno != EEXIST)
            return -1;
        child = ::openat(folder, name.c_str(), flags);
    }
    return child;
}

} // namespace

ProjectFolder ProjectFolder::open(const std::filesystem::path& root, const std::filesystem::path& folder,
                                  Missing missing, const std::filesystem::path& shown)
{
    ProjectFolder current(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (current.descriptor_ < 0)
        throw writeError(shown, errno);
    if (folder.is_absolute())
        throw FileWriteError(shown, folder.string() + " is not inside the project");
    std::filesystem::path partial;
    for (const std::filesystem::path& component : folder) {
        partial /= component;
        const std::string name = component.string();
        // A trailing slash gives an empty last component, which names no further folder.
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
            throw FileWriteError(shown, partial.string() + " is not inside the project");
        // For "scenes/intro" the first round opens "scenes" from the root and the second opens
        // "intro" from "scenes".
        ProjectFolder next(openChild(current.descriptor_, name, missing));
        if (next.descriptor_ < 0) {
            // Saved first, since the link test makes a system call that may overwrite errno.
            const int error = errno;
            if (metLink(current.descriptor_, name.c_str(), error))
                refuseLink(shown, partial, "folder");
            throw writeError(shown, error);
        }
        // The parent's descriptor is closed here, once the child is open, so at most two are held
        // during the descent.
        current = std::move(next);
    }
    return current;
}

ProjectFolder::ProjectFolder(ProjectFolder&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

ProjectFolder& ProjectFolder::operator=(ProjectFolder&& other) noexcept
{
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        // Leaving -1 behind keeps the other object's destructor from closing the descriptor now
        // owned here.
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

ProjectFolder::~ProjectFolder()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void ProjectFolder::refuseLinkNamed(std::string_view name, const std::filesystem::path& shown) const
{
    if (isLinkIn(descriptor_, std::string(name).c_str()))
        refuseLink(shown, shown, "file");
}

void writeProjectFile(const std::filesystem::path& root, const std::filesystem::path& relative, std::string_view bytes,
                      ProjectFolder::Missing missing, std::optional<std::filesystem::perms> mode)
{
    const ProjectFolder folder = ProjectFolder::open(root, relative.parent_path(), missing, relative);
    const std::string name = relative.filename().string();
    // The rename would replace a link rather than write through it, so the link is refused
    // beforehand and stays in place.
    folder.refuseLinkNamed(name, relative);
    writeFileAtomicallyIn(folder.descriptor(), name, bytes, mode, relative);
}

} // namespace zoetra
