/*
 * Builds a file's stamp from one stat call and reads the clock in the same unit, so that the two
 * can be compared.
 */
#include "kit/core/io/FileStamp.hpp"

#include <sys/stat.h>
#include <time.h>

namespace zoetra {
namespace {

// Seconds are widened to 64 bits before multiplying; 2 s and 5 ns give 2000000005.
std::int64_t nanoseconds(const timespec& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

} // namespace

std::optional<FileStamp> FileStamp::of(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileStamp{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::int64_t(info.st_size),
                     nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

std::int64_t FileStamp::now()
{
    timespec time{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &time);
    return nanoseconds(time);
}

} // namespace zoetra
