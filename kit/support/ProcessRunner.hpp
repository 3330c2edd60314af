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
///     ProcessSpec status{.executable = git, .arguments = {"status"}, .workingDirectory = root};
///     const ProcessOutput result = co_await ProcessRunner::run(std::move(status), std::chrono::seconds(10));
///     if (result.status != 0) ...
///
/// Give the ProcessSpec a name as above: g++ 12 destroys a braced temporary written inside a
/// co_await expression twice (`co_await run({...})` or `co_await run(ProcessSpec{...})`
/// crashes), and refuses a braced list there at all. The same holds for every
/// coroutine call with an aggregate argument.
namespace zoetra::ProcessRunner {

/// Runs `spec` and resolves once the child has exited and both outputs are read.
/// With a `timeout`, a child still running then is sent SIGTERM (with its
/// process group); one that is still running `grace` later is killed with its
/// group, and the result says it `timedOut`. The limit counts wall time, sleep
/// of the computer included.
QCoro::Task<ProcessOutput> run(ProcessSpec spec,
                               std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                               std::chrono::milliseconds grace = ChildProcess::defaultTerminationGrace);

} // namespace zoetra::ProcessRunner
