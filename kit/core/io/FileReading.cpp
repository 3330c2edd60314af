#include "kit/core/io/FileReading.hpp"

#include "kit/core/Error.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {
namespace {

[[noreturn]] void failReading(const std::filesystem::path& path, const std::string& reason)
{
    throw Error("Couldn't read " + path.string() + ": " + reason);
}

[[noreturn]] void failReading(const std::filesystem::path& path, int error)
{
    failReading(path, std::strerror(error));
}

[[noreturn]] void failTooLarge(const std::filesystem::path& path)
{
    failReading(path, "it is larger than the " + std::to_string(maxDocumentBytes >> 20) + " MiB a document may have");
}

/// Closes a file descriptor when it goes out of scope.
class OpenFile {
public:
    explicit OpenFile(const std::filesystem::path& path, int flags) : fd_(::open(path.c_str(), flags | O_CLOEXEC))
    {
        if (fd_ < 0)
            failReading(path, errno);
    }
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    struct stat status(const std::filesystem::path& path) const
    {
        struct stat info {};
        if (::fstat(fd_, &info) != 0)
            failReading(path, errno);
        return info;
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

/// Everything `file` (of the status `info`) holds; fails as too large when that is more than `limit` bytes.
std::string readAll(const OpenFile& file, const struct stat& info, const std::filesystem::path& path, std::size_t limit)
{
    std::string bytes;
    if (S_ISREG(info.st_mode))
        bytes.reserve(std::min(static_cast<std::size_t>(info.st_size), limit));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.fd(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            failReading(path, errno);
        }
        if (count == 0)
            return bytes;
        if (static_cast<std::size_t>(count) > limit - bytes.size())
            failTooLarge(path);
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

void requireDocumentFile(const std::filesystem::path& path, const struct stat& info)
{
    if (!S_ISREG(info.st_mode))
        failReading(path, S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "it is not a regular file");
    if (static_cast<unsigned long long>(info.st_size) > maxDocumentBytes)
        failTooLarge(path);
}

} // namespace

std::string readWholeFile(const std::filesystem::path& path)
{
    const OpenFile file(path, O_RDONLY);
    const struct stat info = file.status(path);
    if (S_ISDIR(info.st_mode))
        failReading(path, EISDIR);
    return readAll(file, info, path, std::numeric_limits<std::size_t>::max());
}

std::string readDocumentFile(const std::filesystem::path& path)
{
    // Looked at before opening, so that no device is ever opened; looked at
    // again once open (without waiting, should a pipe have taken its place),
    // so that the file read is the file checked.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        failReading(path, errno);
    requireDocumentFile(path, info);
    const OpenFile file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    info = file.status(path);
    requireDocumentFile(path, info);
    return readAll(file, info, path, maxDocumentBytes);
}

} // namespace zoetra
