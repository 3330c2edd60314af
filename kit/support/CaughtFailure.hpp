#pragma once

#include <string>

namespace zoetra {

/// For a `catch (...)` block of a task that reports or drops its failures but
/// lets a cancellation go on: both throw on the `TaskCancelled` being handled
/// (and any exception that is no `std::exception`).
///
///     try {
///         co_await history->prepare();
///     } catch (...) {
///         failure = caughtFailure();
///     }

/// The text of the failure being handled.
std::string caughtFailure();
/// Drops the failure being handled.
void dropCaughtFailure();

} // namespace zoetra
