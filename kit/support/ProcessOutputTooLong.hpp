#pragma once

#include "kit/core/Error.hpp"

#include <cstddef>
#include <filesystem>
#include <string>

namespace zoetra {

/// A short command printed more on its standard output than a caller reads:
/// "<program> printed more than <N> MiB; it was stopped". What it printed is
/// no result, since the callers parse the whole of it.
class ProcessOutputTooLong : public Error {
public:
    ProcessOutputTooLong(const std::filesystem::path& executable, std::size_t limit)
        : Error(executable.string() + " printed more than " + std::to_string(limit >> 20) + " MiB; it was stopped")
    {
    }
};

} // namespace zoetra
