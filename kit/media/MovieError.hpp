#pragma once

#include "kit/core/Error.hpp"

#include <string>

namespace zoetra {

/// A movie that can't be written; the description is the text for the user.
class MovieError : public Error {
public:
    using Error::Error;

    /// "The movie couldn't be written: <reason>"
    static MovieError writeFailed(const std::string& reason);
    /// "The music couldn't be read: <reason>"
    static MovieError musicUnreadable(const std::string& reason);
    /// "The video's size or frame rate is too large or invalid for a movie"
    static MovieError unrepresentable();
};

} // namespace zoetra
