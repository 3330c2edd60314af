#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace zoetra::processMemory {

/// Reads `length` bytes at `address` in the memory of `pid` into `into`; false when they cannot all be read.
bool read(pid_t pid, std::uint64_t address, void* into, std::size_t length);

/// The text ended by a zero byte at `address` in the memory of `pid` (a path a
/// system call names); none when unreadable or longer than a path may be.
std::optional<std::string> readText(pid_t pid, std::uint64_t address);

} // namespace zoetra::processMemory
