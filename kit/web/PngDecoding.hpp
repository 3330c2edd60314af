#pragma once

#include <QByteArray>
#include <QImage>

namespace zoetra::pngDecoding {

/// The picture in `file` as an RGBA8888 image (straight alpha, as PNG stores
/// it). The browser's captures (8-bit RGB or RGBA) are inflated with libdeflate; any
/// other PNG goes through libspng, which reads every kind. Written into
/// `storage` when it has the size and format (`storage` is then taken); a null
/// image when the file is no PNG.
QImage image(const QByteArray& file, QImage& storage);

} // namespace zoetra::pngDecoding
