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
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failWriting(path, errno);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

mode_t modeFor(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

/// A new empty file beside `path`, named `pattern` on return; fails with the text for `path`.
int createTemporaryBeside(const std::filesystem::path& path, std::string& pattern)
{
    pattern = (path.parent_path() / temporaryName::pattern()).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        failWriting(path, errno);
    return fd;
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
    std::string probe;
    ::close(createTemporaryBeside(path, probe));
    ::unlink(probe.c_str());
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    const long longestName = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longestName > 0 && path.filename().native().size() > static_cast<std::size_t>(longestName))
        failWriting(path, ENAMETOOLONG);
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<std::filesystem::perms> mode)
{
    const std::filesystem::path folder = path.parent_path();
    const mode_t permissions = mode ? static_cast<mode_t>(*mode) & 07777 : modeFor(path);
    std::string pattern;
    // The temporary file starts owner-only (mkostemp) and takes its final mode
    // while still empty: a narrow mode is never widened, even for a moment.
    const int fd = createTemporaryBeside(path, pattern);
    int error = 0;
    try {
        if (::fchmod(fd, permissions) != 0)
            failWriting(path, errno);
        writeAll(fd, bytes, path);
        if (::fsync(fd) != 0)
            error = errno;
    } catch (...) {
        ::close(fd);
        ::unlink(pattern.c_str());
        throw;
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(pattern.c_str());
        failWriting(path, error);
    }
    if (::rename(pattern.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(pattern.c_str());
        failWriting(path, error);
    }
    syncFolder(folder);
}

} // namespace zoetra
