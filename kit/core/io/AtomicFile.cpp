/*
 * Replaces a file's content by filling a temporary file in the destination's own folder, flushing
 * it and renaming it over the old name. The path-based writer opens that folder and hands the
 * descriptor to the folder-based one, whose later steps all go through it, so the folder's path is
 * resolved once. The writability check shares the folder opening and the temporary file's creation
 * but writes no content. Failures carry the caller's path, not the temporary name, with the
 * system's text for the errno value.
 */
#include "kit/core/io/AtomicFile.hpp"

#include "kit/core/io/TemporaryName.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {
namespace {

[[noreturn]] void failWriting(const std::filesystem::path& path, int error)
{
    throw writeError(path, error);
}

void writeAll(int fd, std::string_view bytes, const std::filesystem::path& path)
{
    while (!bytes.empty()) {
        // A write may take fewer bytes than offered: of 10 bytes with 4 taken, the next round
        // offers the last 6.
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failWriting(path, errno);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// The existing file's permission bits (a link is followed), else those a plain creation would get:
// a umask of 022 turns 0666 into 0644.
mode_t modeFor(int folder, const std::string& name)
{
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, 0) == 0)
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

/// A descriptor of the folder `path` lies in; fails with the text for `path`.
int openFolderOf(const std::filesystem::path& path)
{
    const std::filesystem::path folder = path.parent_path();
    // A bare name such as "a.txt" has an empty parent, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        failWriting(path, errno);
    return fd;
}

/// A new empty owner-only file in `folder`, its name in `name` on return; fails with the text for `shown`.
int createTemporaryIn(int folder, std::string& name, const std::filesystem::path& shown)
{
    for (;;) {
        name = temporaryName::make();
        // O_EXCL refuses a name already taken, even by a link, so no existing file is opened; the
        // loop then asks for another name.
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            failWriting(shown, errno);
    }
}

} // namespace

FileWriteError writeError(const std::filesystem::path& path, int errorNumber)
{
    return FileWriteError(path, std::strerror(errorNumber));
}

void checkFileWritable(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        failWriting(path, EISDIR);
    const int folder = openFolderOf(path);
    std::string probe;
    try {
        ::close(createTemporaryIn(folder, probe, path));
    } catch (...) {
        ::close(folder);
        throw;
    }
    ::unlinkat(folder, probe.c_str(), 0);
    const long longestName = ::fpathconf(folder, _PC_NAME_MAX);
    ::close(folder);
    // The probe had a name of its own, so the destination's length is compared here; a limit of -1
    // (none known) skips the test.
    if (longestName > 0 && path.filename().native().size() > static_cast<std::size_t>(longestName))
        failWriting(path, ENAMETOOLONG);
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode)
{
    const int folder = openFolderOf(path);
    try {
        writeFileAtomicallyIn(folder, path.filename().string(), bytes, mode, path);
    } catch (...) {
        ::close(folder);
        throw;
    }
    ::close(folder);
}

void writeFileAtomicallyIn(int folder, const std::string& name, std::string_view bytes,
                           std::optional<std::filesystem::perms> mode, const std::filesystem::path& shown)
{
    const mode_t permissions = mode ? static_cast<mode_t>(*mode) & 07777 : modeFor(folder, name);
    std::string temporary;
    // The temporary file starts owner-only and takes its final mode while
    // still empty: a narrow mode is never widened, even for a moment.
    const int fd = createTemporaryIn(folder, temporary, shown);
    // A failed flush is kept here instead of thrown, so that the descriptor is closed in one place
    // below and the first error is the one reported.
    int error = 0;
    try {
        if (::fchmod(fd, permissions) != 0)
            failWriting(shown, errno);
        writeAll(fd, bytes, shown);
        if (::fsync(fd) != 0)
            error = errno;
    } catch (...) {
        ::close(fd);
        ::unlinkat(folder, temporary.c_str(), 0);
        throw;
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // Renaming only after a clean flush and close keeps the old file in place on any earlier
    // failure.
    if (error == 0 && ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(folder, temporary.c_str(), 0);
        failWriting(shown, error);
    }
    ::fsync(folder);
}

} // namespace zoetra
