#pragma once

#include "kit/core/Error.hpp"

namespace zoetra {

/// A command-line argument that cannot be used; the mode does not run.
class UsageError : public Error {
public:
    using Error::Error;

    /// The process's exit status after a usage error (1 is a failure of the mode itself).
    static constexpr int exitStatus = 2;
};

} // namespace zoetra
