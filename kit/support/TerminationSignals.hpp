#pragma once

namespace zoetra {

/// From now on SIGTERM and SIGINT end the application's event loop as
/// QCoreApplication::quit does, so that the program shuts down in order: its
/// windows close, its settings are kept and the programs it started are
/// stopped by their owners. The signal handler only wakes the event loop (the
/// self-pipe trick). Call once, after the application object exists.
void quitOnTerminationSignals();

} // namespace zoetra
