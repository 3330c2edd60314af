#pragma once

#include "kit/core/Error.hpp"

namespace zoetra {

/// The exporter's own failures and notices, with the texts the user sees.
class ExportError : public Error {
public:
    using Error::Error;

    /// The video is too large, too long or has no usable frame rate for a movie.
    static ExportError unexportable() { return ExportError("The video's size, frame rate or length cannot be exported"); }
    /// The export stopped before its end (Ctrl-C in the command line).
    static ExportError cancelled() { return ExportError("The export was cancelled"); }

    /// The title of the notice a finished export posts; its body is the movie's file name.
    static constexpr const char* finishedNotice = "Export finished";
};

} // namespace zoetra
