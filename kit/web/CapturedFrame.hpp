#pragma once

#include "kit/web/JpegPlanes.hpp"

#include <QImage>

#include <optional>

namespace zoetra {

/// A screenshot as decoded: the picture, or, where a page was asked to keep
/// them, the samples of its JPEG file.
struct CapturedFrame {
    QImage image;
    std::optional<JpegPlanes> planes;

    /// True when the browser gave nothing that decodes.
    bool isNull() const { return image.isNull() && !planes; }
    /// The memory of the frame, to be written into again.
    QImage storage() && { return planes ? std::move(planes->samples) : std::move(image); }
};

} // namespace zoetra
