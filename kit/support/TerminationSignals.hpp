#pragma once

#include <chrono>

namespace zoetra {

/// How long an orderly shutdown may take after SIGTERM or SIGINT.
inline constexpr std::chrono::seconds terminationGrace{5};

/// From now on SIGTERM and SIGINT end the application's event loop as
/// QCoreApplication::quit does, so that the program shuts down in order: its
/// windows close, its settings are kept and the programs it started are
/// stopped by their owners. The signal handler only wakes the event loop (the
/// self-pipe trick) and sets an alarm: a program not ended `grace` after the
/// first signal (its main thread busy, or its shutdown stuck) ends there, at
/// once, with status 128 + SIGTERM; the programs it started end with it.
/// Call once, after the application object exists.
void quitOnTerminationSignals(std::chrono::seconds grace = terminationGrace);

} // namespace zoetra
