#pragma once

#include "kit/support/ChildProcess.hpp"
#include "kit/support/ProcessOutput.hpp"

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

/// Runs a short-lived child to its end and collects what it printed (see
/// ChildProcess.hpp for the streaming form). The exit status is never
/// interpreted: a non-zero status or a time limit still gives a normal result,
/// and only a child that cannot be started fails the call (ProcessLaunchError).
///
///     const ProcessOutput result = co_await ProcessRunner::run(
///         {.executable = git, .arguments = {"status"}, .workingDirectory = root},
///         std::chrono::seconds(10));
///     if (result.status != 0) ...
namespace zoetra::ProcessRunner {

/// Runs `spec` and resolves once the child has exited and both outputs are read.
/// With a `timeout`, a child still running then is sent SIGTERM (with its
/// process group); one that is still running `grace` later is killed with its
/// group. The limit counts wall time, sleep of the computer included.
QCoro::Task<ProcessOutput> run(ProcessSpec spec,
                               std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                               std::chrono::milliseconds grace = ChildProcess::defaultTerminationGrace);

} // namespace zoetra::ProcessRunner
