/*
 * Reads a whole regular file into a string through one shared loop; the entry points differ only
 * in the byte limit they pass and in whether an absent file is an error. The limit is applied to
 * the size found on opening and again as bytes arrive.
 */
#include "kit/core/io/FileReading.hpp"

#include "kit/core/io/RegularFile.hpp"

#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace zoetra {
namespace {

[[noreturn]] void failReading(const std::filesystem::path& path, const std::string& reason)
{
    throw FileReadError(path, reason);
}

[[noreturn]] void failTooLarge(const std::filesystem::path& path)
{
    failReading(path, "it is larger than the " + std::to_string(maxDocumentBytes >> 20) + " MiB a document may have");
}

/// Everything `path` holds; fails as too large when that is more than `limit` bytes.
std::string readAll(const std::filesystem::path& path, std::size_t limit)
{
    const RegularFile file(path);
    if (file.size() > limit)
        failTooLarge(path);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(file.size()));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.descriptor(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            failReading(path, std::strerror(errno));
        }
        if (count == 0)
            return bytes;
        // The file may have grown since its size was taken. The bytes held never exceed the limit,
        // so the subtraction cannot wrap: with a limit of 100 and 90 held, 10 more pass and 11
        // fail.
        if (static_cast<std::size_t>(count) > limit - bytes.size())
            failTooLarge(path);
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

} // namespace

std::string readWholeFile(const std::filesystem::path& path)
{
    return readAll(path, std::numeric_limits<std::size_t>::max());
}

std::string readDocumentFile(const std::filesystem::path& path)
{
    return readAll(path, maxDocumentBytes);
}

std::optional<std::string> readDocumentFileIfPresent(const std::filesystem::path& path)
{
    std::error_code ignored;
    // The link itself is examined, so a dangling one counts as present and goes on to the read, as
    // does a path whose status cannot be told.
    if (std::filesystem::symlink_status(path, ignored).type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    return readDocumentFile(path);
}

} // namespace zoetra
