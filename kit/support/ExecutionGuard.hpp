#pragma once

#include <linux/filter.h>

#include <filesystem>
#include <string_view>
#include <vector>

namespace zoetra {

/// The half of a child's limit on programs that looks at what an exec names.
/// The kernel's rule (`ExecutionRule`) must let the loader of a program run,
/// and the loader, named as the program, runs whatever program follows it on
/// its command line. So each exec of the child's tree is handed to this process
/// (a seccomp filter with user notification, installed between fork and exec),
/// which lets it go on only when its path names an allowed program itself:
/// one of the listed files, or a file directly in one of the listed folders,
/// by an absolute path without "." or "..". Every other exec fails with EACCES.
///
/// The child's own exec, the one that starts the listed program, goes on
/// without asking: the filter knows it by the addresses of its path, arguments
/// and environment in the memory the child shares with us until that exec.
class ExecutionGuard {
public:
    /// The guard of a child whose exec is `execve(program, arguments, environment)`.
    ExecutionGuard(const char* program, char* const* arguments, char* const* environment);
    ExecutionGuard(const ExecutionGuard&) = delete;
    ExecutionGuard& operator=(const ExecutionGuard&) = delete;

    /// The filter the child installs; valid as long as this guard.
    const sock_fprog* filter() const { return &program_; }

    /// Answers the execs of the filter's `listener` (taken over, and closed at
    /// the end) on a thread of its own, until every process under it has ended.
    static void follow(int listener, std::vector<std::filesystem::path> allowed);

    /// True when an exec of `path` may go on, given the `allowed` programs and folders.
    static bool isAllowed(std::string_view path, const std::vector<std::filesystem::path>& allowed);

private:
    std::vector<sock_filter> instructions_;
    sock_fprog program_{};
};

} // namespace zoetra
