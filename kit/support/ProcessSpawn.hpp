#pragma once

#include <sys/resource.h>
#include <sys/types.h>

struct sock_fprog;

#include <vector>

namespace zoetra {

/// Everything a new process is started with, prepared before it is forked:
/// between the fork and the exec the new process only makes system calls.
struct SpawnPlan {
    const char* program = nullptr;
    char* const* arguments = nullptr;
    char* const* environment = nullptr;
    /// Its working folder; null: ours.
    const char* workingDirectory = nullptr;
    /// The descriptor that becomes its standard input; -1: the null device.
    int standardInput = -1;
    int standardOutput = -1;
    int standardError = -1;
    /// Descriptors that become its fds 3, 4, … in this order; they must not
    /// be 0 to 2 + their count (copy them higher first). It keeps no other
    /// but `apart`.
    std::vector<int> inherited{};
    /// Leads a new session (and group) instead of a new group in ours.
    bool newSession = false;
    /// The most virtual memory it (and each process it starts) may map, in
    /// bytes (RLIMIT_AS): past it, its allocations fail.
    rlim_t addressSpaceLimit = RLIM_INFINITY;
    /// A seccomp filter it installs, with "no new privileges", before its
    /// exec, so that its calls are handed to the filter's listener (see
    /// `writeTracing`); null: none. A child that cannot install it runs without.
    const sock_fprog* filter = nullptr;
    /// A Landlock rule set (`ExecutionRule`) it restricts itself to, with "no
    /// new privileges", before its exec; -1: none. A child that cannot apply
    /// it does not run.
    int executionRule = -1;
    /// A descriptor that becomes its `apartDescriptorNumber()`, kept apart from
    /// the numbers programs count on; -1: none.
    int apart = -1;
};

/// The number a plan's `apart` descriptor gets: the highest below both the
/// process's descriptor limit and 1024, above those programs count on (the
/// lowest free ones, and the few they pick themselves), so that no
/// descriptor of theirs meets it; -1 where the limit leaves no room.
int apartDescriptorNumber();

/// The new process's id, or the errno value that kept it from running.
struct SpawnOutcome {
    pid_t pid = 0;
    int error = 0;
    /// The listener of the plan's filter, which the caller then owns; -1
    /// without a filter, or when the child could not install it.
    int filterListener = -1;
};

/// Forks and runs the plan's program in the child, which leads a new process
/// group, starts with every signal at its default disposition and none blocked,
/// and is killed (SIGKILL) when the thread that called this ends, however it
/// ends: nothing we start outlives us, even when we are killed ourselves.
/// Call it from a thread that lives as long as the child should (the main
/// thread). Returns once the program runs or has failed to start.
SpawnOutcome spawnProcess(const SpawnPlan& plan);

} // namespace zoetra
