#pragma once

#include <chrono>
#include <functional>

namespace zoetra {

/// Seconds since 1 January 2001, 00:00:00 UTC, the moment the animated brand
/// views count their periods from (so two views in step stay in step). Views
/// take one as a function so that tests can stop time.
using ReferenceClock = std::function<double()>;

/// The system's wall clock, in seconds since the reference date.
inline double secondsSinceReferenceDate()
{
    constexpr double referenceDateInUnixSeconds = 978307200.0;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count() - referenceDateInUnixSeconds;
}

} // namespace zoetra
