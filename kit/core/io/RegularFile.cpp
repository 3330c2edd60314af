#include "kit/core/io/RegularFile.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {
namespace {

[[noreturn]] void failReading(const std::filesystem::path& path, const char* reason)
{
    throw FileReadError(path, reason);
}

void requireRegular(const std::filesystem::path& path, const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        failReading(path, std::strerror(EISDIR));
    if (!S_ISREG(info.st_mode))
        failReading(path, "it is not a regular file");
}

} // namespace

RegularFile::RegularFile(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        failReading(path, std::strerror(errno));
    requireRegular(path, info);
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0)
        failReading(path, std::strerror(errno));
    if (::fstat(descriptor_, &info) != 0) {
        const int failure = errno;
        ::close(descriptor_);
        failReading(path, std::strerror(failure));
    }
    try {
        requireRegular(path, info);
    } catch (...) {
        ::close(descriptor_);
        throw;
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
}

std::unique_ptr<const RegularFile> RegularFile::openIfRegular(const std::filesystem::path& path)
{
    try {
        return std::make_unique<const RegularFile>(path);
    } catch (const FileReadError&) {
        return nullptr;
    }
}

RegularFile::~RegularFile() { ::close(descriptor_); }

std::filesystem::path RegularFile::openedName() const
{
    return "/proc/self/fd/" + std::to_string(descriptor_);
}

} // namespace zoetra
