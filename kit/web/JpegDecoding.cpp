/*
 * Decodes JPEG data with TurboJPEG, either to 4:2:0 planes laid out in one grey image or to RGB32
 * pixels. Both ways read the header first, take the caller's storage or new memory as the target,
 * and decode into that. A decoder handle lives for one call, so calls share nothing but the
 * storage passed in. When decoding fails, storage already taken is gone with the result.
 */
#include "kit/web/JpegDecoding.hpp"

#include <turbojpeg.h>

#include <memory>
#include <utility>

namespace zoetra::jpegDecoding {

namespace {

struct Header {
    int width = 0;
    int height = 0;
    int subsampling = 0;
};

using Decompressor = std::unique_ptr<void, int (*)(tjhandle)>;

Decompressor decompressor()
{
    // The handle is null when TurboJPEG cannot make one; callers test it before use, and the
    // deleter runs only for a handle that exists.
    return {tjInitDecompress(), tjDestroy};
}

/// Whether a decode that reported `result` gave the picture: a warning (a
/// truncated file, say) still has; like any viewer, the capture takes it.
bool decodedAll(tjhandle handle, int result)
{
    return result == 0 || tjGetErrorCode(handle) == TJERR_WARNING;
}

std::optional<Header> header(tjhandle handle, const QByteArray& file)
{
    Header read;
    int colourspace = 0;
    if (tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(file.constData()),
                            static_cast<unsigned long>(file.size()), &read.width, &read.height, &read.subsampling,
                            &colourspace) != 0)
        return std::nullopt;
    return read;
}

/// `storage` when it is `size` large in `format`, else a new image.
QImage writableImage(QImage& storage, QSize size, QImage::Format format)
{
    // A shared image would be copied on the first write. The exchange leaves `storage` null, so
    // the result is the sole owner; storage that does not fit stays with the caller.
    if (storage.size() == size && storage.format() == format && storage.isDetached())
        return std::exchange(storage, QImage());
    return QImage(size, format);
}

} // namespace

std::optional<JpegPlanes> planes(const QByteArray& file, QSize pixels, QImage& storage)
{
    const Decompressor handle = decompressor();
    const std::optional<Header> read = handle ? header(handle.get(), file) : std::nullopt;
    // Odd sizes are refused because chroma rounds up: a width of 5 needs 3 samples a row, but V
    // starts only 2 after U.
    if (!read || read->subsampling != TJSAMP_420 || QSize(read->width, read->height) != pixels ||
        pixels.width() % 2 != 0 || pixels.height() % 2 != 0)
        return std::nullopt;
    JpegPlanes decoded{writableImage(storage, JpegPlanes::storageSize(pixels), QImage::Format_Grayscale8)};
    if (decoded.samples.isNull())
        return std::nullopt;
    const auto stride = static_cast<int>(decoded.stride());
    // Y fills the upper rows, U and V lie side by side below. At 1920x1080 U starts at row 1080
    // and V 960 bytes further along it, so all three step by the same stride.
    unsigned char* planes[3] = {decoded.samples.bits(), decoded.samples.scanLine(pixels.height()),
                                decoded.samples.scanLine(pixels.height()) + pixels.width() / 2};
    int strides[3] = {stride, stride, stride};
    const int result = tjDecompressToYUVPlanes(handle.get(), reinterpret_cast<const unsigned char*>(file.constData()),
                                               static_cast<unsigned long>(file.size()), planes, pixels.width(),
                                               strides, pixels.height(), 0);
    if (!decodedAll(handle.get(), result))
        return std::nullopt;
    return decoded;
}

QImage image(const QByteArray& file, QImage& storage)
{
    const Decompressor handle = decompressor();
    const std::optional<Header> read = handle ? header(handle.get(), file) : std::nullopt;
    if (!read)
        return {};
    QImage decoded = writableImage(storage, {read->width, read->height}, QImage::Format_RGB32);
    if (decoded.isNull())
        return {};
    // RGB32 lies in memory as B, G, R and a byte of 0xff.
    const int result = tjDecompress2(handle.get(), reinterpret_cast<const unsigned char*>(file.constData()),
                                     static_cast<unsigned long>(file.size()), decoded.bits(), read->width,
                                     static_cast<int>(decoded.bytesPerLine()), read->height, TJPF_BGRX, 0);
    if (!decodedAll(handle.get(), result))
        return {};
    return decoded;
}

} // namespace zoetra::jpegDecoding
