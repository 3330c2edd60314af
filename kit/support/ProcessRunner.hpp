#pragma once

#include "kit/support/ChildProcess.hpp"
#include "kit/support/ProcessOutput.hpp"
#include "kit/support/ProcessOutputTooLong.hpp"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstddef>
#include <optional>

/// Runs a short-lived child to its end and collects what it printed (see
/// ChildProcess.hpp for the streaming form). The exit status is never
/// interpreted: a non-zero status or a time limit still gives a normal result.
/// Only a child that cannot be started (ProcessLaunchError) or that prints more
/// than `OutputLimits::standardOutput` (ProcessOutputTooLong) fails the call.
///
///     ProcessSpec status{.executable = git, .arguments = {"status"}, .workingDirectory = root};
///     const ProcessOutput result = co_await ProcessRunner::run(std::move(status), std::chrono::seconds(10));
///     if (result.status != 0) ...
///
/// Give the ProcessSpec a name as above: g++ 12 destroys a braced temporary written inside a
/// co_await expression twice (`co_await run({...})` or `co_await run(ProcessSpec{...})`
/// crashes), and refuses a braced list there at all. The same holds for every
/// coroutine call with an aggregate argument.
namespace zoetra::ProcessRunner {

/// How much of a child's output is kept, so that a tool that prints without
/// end (a looping start-up file, a hostile program) cannot fill our memory.
struct OutputLimits {
    /// Standard output is parsed whole (git listings, a shell's environment,
    /// model lists), so a cut one is no result: past this the child is stopped
    /// (as at a time limit) and the call fails. The longest a caller reads, a
    /// project's file list, stays far below it.
    std::size_t standardOutput = std::size_t(64) << 20;
    /// Standard error is read by people, and its end says what failed: only
    /// its last bytes are kept, up to this many (a long build report whole).
    std::size_t standardError = std::size_t(4) << 20;
};

/// Runs `spec` and resolves once the child has exited and both outputs are read.
/// With a `timeout`, a child still running then is sent SIGTERM (with its
/// process group); one that is still running `grace` later is killed with its
/// group, and the result says it `timedOut`. The limit counts wall time, sleep
/// of the computer included. Throws `ProcessOutputTooLong` once the child is
/// gone when its standard output passed `limits.standardOutput`.
QCoro::Task<ProcessOutput> run(ProcessSpec spec,
                               std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                               std::chrono::milliseconds grace = ChildProcess::defaultTerminationGrace,
                               OutputLimits limits = {});

/// As `run`, but standard output is handed back as the very bytes the child
/// wrote, ill-formed UTF-8 and all (standard error is still repaired): for
/// output that names files, such as git's listings, where a repaired byte
/// would name another file.
QCoro::Task<ProcessOutput> runForBytes(ProcessSpec spec,
                                       std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                                       std::chrono::milliseconds grace = ChildProcess::defaultTerminationGrace,
                                       OutputLimits limits = {});

} // namespace zoetra::ProcessRunner
