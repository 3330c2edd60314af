#pragma once

#include <filesystem>
#include <vector>

namespace zoetra {

/// A rule of the kernel (Landlock) that limits which programs a child and every
/// process it starts may execute: only the listed programs, the programs in the
/// listed folders, and the loader each listed program names (a dynamically
/// linked program cannot start without it; a script, without its
/// interpreter). Reading, writing and every other call stay as they are.
///
/// Made in this process; the child applies it between its fork and its exec
/// (`SpawnPlan::executionRule`), with "no new privileges", and cannot lift it.
/// An exec of anything else fails with EACCES, whoever asks for it: a shell a
/// configuration names, a program in the project folder, a hook.
///
/// Not closed here: the loader itself may run, and when it is asked to run a
/// program named on its command line it reads and maps that program without
/// an exec; `ExecutionGuard` refuses an exec that names the loader. Where the
/// kernel has no Landlock (before Linux 5.13, or switched off), the rule is
/// empty and the child runs without it (`isEnforced`).
class ExecutionRule {
public:
    /// The rule allowing `programs` (files or folders; those that are missing are left out).
    static ExecutionRule allowing(const std::vector<std::filesystem::path>& programs);
    /// True when this kernel enforces such rules.
    static bool isEnforced();

    ExecutionRule() = default;
    ~ExecutionRule();
    ExecutionRule(ExecutionRule&& other) noexcept;
    ExecutionRule& operator=(ExecutionRule&& other) noexcept;
    ExecutionRule(const ExecutionRule&) = delete;
    ExecutionRule& operator=(const ExecutionRule&) = delete;

    /// The rule set's descriptor (closed on exec), or -1 for no rule.
    int descriptor() const { return descriptor_; }

private:
    explicit ExecutionRule(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

} // namespace zoetra
