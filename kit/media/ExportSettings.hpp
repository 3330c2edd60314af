#pragma once

#include "kit/media/ExportFormat.hpp"

namespace zoetra {

/// What an export writes: the format, and the multiplier from the project's
/// frame size in points to the movie's size in pixels.
struct ExportSettings {
    ExportFormat format = ExportFormat::h264;
    double scale = 1.0;

    friend bool operator==(const ExportSettings&, const ExportSettings&) = default;
};

} // namespace zoetra
