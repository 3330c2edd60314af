#pragma once

#include "kit/web/JpegPlanes.hpp"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace zoetra::jpegDecoding {

/// The samples of `file` as they are stored, when it is a JPEG exactly
/// `pixels` large, with even sides and 4:2:0 chroma; none otherwise. The
/// samples go into `storage` when it has the size and format they need
/// (`storage` is then taken).
std::optional<JpegPlanes> planes(const QByteArray& file, QSize pixels, QImage& storage);

/// The picture in `file` as an RGB32 image, written into `storage` when it has
/// the size and format (`storage` is then taken); a null image when the file is
/// no JPEG.
QImage image(const QByteArray& file, QImage& storage);

} // namespace zoetra::jpegDecoding
