#pragma once

#include "kit/media/ExportSettings.hpp"

#include <cstdint>
#include <optional>

namespace zoetra {

/// The numbers a movie is written with, derived from the project's frame size,
/// frame rate and duration and the export settings.
struct MovieParameters {
    int width = 0;             ///< scale × timeline width, rounded half away from zero
    int height = 0;            ///< scale × timeline height, likewise
    double fps = 0;
    int timescale = 0;         ///< fps × 1000, rounded; frame i is shown at i × 1000 on it
    std::int64_t frameCount = 0; ///< fps × duration, rounded, at least 1
    double duration = 0;       ///< the video's length in seconds (the music is cut there)
    std::optional<std::int64_t> averageBitRate; ///< bits per second; none for ProRes

    /// A scale that is not a positive finite number counts as 1. Throws
    /// `MovieError::unrepresentable` when a number doesn't fit (a frame rate or
    /// size that is not positive and finite, or one too large for the movie).
    static MovieParameters make(const ExportSettings& settings, double timelineWidth, double timelineHeight,
                                double fps, double duration);

    /// The presentation time of frame `index`, in seconds.
    double frameTime(std::int64_t index) const { return static_cast<double>(index) / fps; }

    friend bool operator==(const MovieParameters&, const MovieParameters&) = default;
};

} // namespace zoetra
