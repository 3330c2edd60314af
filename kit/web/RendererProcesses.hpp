#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zoetra::rendererProcesses {

/// What a process holds of memory, in bytes.
struct Memory {
    /// What it holds in RAM now.
    std::int64_t resident = 0;
    /// Its data and stack: what it has asked the system for to write in,
    /// whether it has written there yet or not.
    std::int64_t data = 0;
};

/// The memory of process `pid`; none when there is no such process.
std::optional<Memory> memoryOf(std::int64_t pid);

/// The Chromium renderer processes (those started with --type=renderer) among
/// the descendants of process `root` (a browser: its renderers are children of
/// its zygote), as the kernel lists them now. Only that tree is read, through
/// each process's list of children, never the list of every process.
std::vector<std::int64_t> under(std::int64_t root);

} // namespace zoetra::rendererProcesses
