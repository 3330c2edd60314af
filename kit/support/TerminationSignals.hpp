#pragma once

#include <functional>

namespace zoetra {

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
/// stopped by their owners.
void quitOnTerminationSignals();
/// Whether SIGTERM or SIGINT came since the signals were first answered; true
/// from the signal on, before its reaction has run.
bool terminationSignalled();

} // namespace zoetra
