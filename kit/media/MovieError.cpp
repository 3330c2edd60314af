/*
 * Builds the user's text for each movie error, placing the caller's reason, where there is one,
 * after a fixed opening.
 */
#include "kit/media/MovieError.hpp"

namespace zoetra {

MovieError MovieError::writeFailed(const std::string& reason)
{
    return MovieError("The movie couldn't be written: " + reason);
}

MovieError MovieError::musicUnreadable(const std::string& reason)
{
    return MovieError("The music couldn't be read: " + reason);
}

MovieError MovieError::unrepresentable()
{
    return MovieError("The video's size or frame rate is too large or invalid for a movie");
}

} // namespace zoetra
