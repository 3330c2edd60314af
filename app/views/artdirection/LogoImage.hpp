#pragma once

#include <QImage>
#include <QSize>

#include <filesystem>

// The logo as the board's tile draws it, read afresh each time: PNG and JPEG
// as pictures, SVG through Qt SVG, a PDF's first page through Qt PDF. Any
// other file (HEIC included), a missing one, one that does not read or one
// that is no regular file (a pipe, a device) gives a null image, and the tile
// shows its "seal" symbol instead.
namespace zoetra::logoImage {

/// The logo scaled to fit inside `box` (device-independent pixels, drawn at
/// `scale` device pixels each), its aspect kept; null when it cannot be read.
QImage render(const std::filesystem::path& file, QSize box, double scale = 1);

} // namespace zoetra::logoImage
