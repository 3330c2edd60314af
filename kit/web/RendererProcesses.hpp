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

/// The Chromium renderer processes (those started with --type=renderer) in
/// process group `group`, as the kernel lists them now.
std::vector<std::int64_t> inGroup(std::int64_t group);

/// `inGroup` for a caller that asks often: looking through every process is
/// what costs, so the renderers found are kept and looked for again on every
/// `rescanEvery`-th call, and on every call while none was found.
class GroupRenderers {
public:
    GroupRenderers(std::int64_t group, int rescanEvery) : group_(group), rescanEvery_(rescanEvery) {}

    std::vector<std::int64_t> operator()();

private:
    std::int64_t group_;
    int rescanEvery_;
    int calls_ = 0;
    std::vector<std::int64_t> found_;
};

} // namespace zoetra::rendererProcesses
