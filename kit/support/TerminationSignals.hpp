#pragma once

#include <chrono>
#include <functional>

namespace zoetra {

/// How long an orderly shutdown may take after SIGTERM or SIGINT.
inline constexpr std::chrono::seconds terminationGrace{5};

/// The process's one answer to SIGTERM and SIGINT. The signal handler only
/// notes the signal and wakes the event loop (the self-pipe trick); the
/// reaction runs there, on the main thread, once per wake-up, signals caught
/// before it was set included. Call once the application object exists.
///
/// From now on the signals call `react`, in place of the reaction set before.
void onTerminationSignals(std::function<void()> react);
/// From now on the signals end the application's event loop as
/// QCoreApplication::quit does, so that the program shuts down in order: its
/// windows close, its settings are kept and the programs it started are
/// stopped by their owners. A program not ended `grace` after the first signal
/// (its main thread busy, or its shutdown stuck) ends there, at once, with
/// status 128 + SIGTERM; the programs it started end with it.
void quitOnTerminationSignals(std::chrono::seconds grace = terminationGrace);
/// Whether SIGTERM or SIGINT came since the signals were first answered; true
/// from the signal on, before its reaction has run.
bool terminationSignalled();

} // namespace zoetra
