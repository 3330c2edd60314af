#pragma once

#include "kit/core/Error.hpp"

#include <chrono>
#include <cstddef>
#include <filesystem>

namespace zoetra {

/// The longest single argument or environment entry ("NAME=value") Linux hands
/// to a new program: 32 pages of 4 KiB, less the terminating NUL.
inline constexpr std::size_t maximumArgumentBytes = 32 * 4096 - 1;

/// A child process that could not be started: a missing or non-executable
/// program, an unusable working folder, an argument the kernel refuses.
/// `description()` names the program and the reason.
class ProcessLaunchError : public Error {
public:
    /// The system refused the launch with `errorNumber` (an errno value).
    static ProcessLaunchError fromSystem(const std::filesystem::path& executable, int errorNumber);

    /// One argument or environment entry is longer than a program may receive.
    static ProcessLaunchError argumentTooLong(const std::filesystem::path& executable, std::size_t length);

    /// The keeper started in front of the program ended before it told
    /// whether the program runs.
    static ProcessLaunchError keeperEnded(const std::filesystem::path& executable);

    /// The keeper started in front of the program told nothing within `limit`.
    static ProcessLaunchError keeperSilent(const std::filesystem::path& executable, std::chrono::milliseconds limit);

    int errorNumber() const noexcept { return errorNumber_; }

private:
    ProcessLaunchError(std::string description, int errorNumber)
        : Error(std::move(description)), errorNumber_(errorNumber) {}

    int errorNumber_;
};

} // namespace zoetra
