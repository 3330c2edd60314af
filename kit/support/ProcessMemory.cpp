#include "kit/support/ProcessMemory.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <sys/uio.h>
#include <unistd.h>

namespace zoetra::processMemory {

bool read(pid_t pid, std::uint64_t address, void* into, std::size_t length)
{
    iovec local{into, length};
    iovec remote{reinterpret_cast<void*>(address), length};
    return ::process_vm_readv(pid, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(length);
}

std::optional<std::string> readText(pid_t pid, std::uint64_t address)
{
    static const auto pageSize = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    std::string text;
    std::array<char, 256> chunk{};
    while (text.size() < PATH_MAX) {
        // A read must not cross into a page that may not be mapped.
        const std::size_t length = std::min<std::uint64_t>(chunk.size(), pageSize - address % pageSize);
        if (!read(pid, address, chunk.data(), length))
            return std::nullopt;
        const auto* end = static_cast<const char*>(std::memchr(chunk.data(), 0, length));
        text.append(chunk.data(), end ? static_cast<std::size_t>(end - chunk.data()) : length);
        if (end)
            return text;
        address += length;
    }
    return std::nullopt;
}

} // namespace zoetra::processMemory
