#include "kit/web/PngDecoding.hpp"

#include <QtEndian>

#include <libdeflate.h>
#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zoetra::pngDecoding {

namespace {

constexpr int rgbaBytes = 4;

/// The image to decode into: `storage` when it has the size and format and is
/// not shared (it is then taken), else a new one.
QImage target(QSize size, QImage& storage)
{
    return storage.size() == size && storage.format() == QImage::Format_RGBA8888 && storage.isDetached()
               ? std::exchange(storage, QImage())
               : QImage(size, QImage::Format_RGBA8888);
}

/// The image data of a PNG: its IDAT chunks' contents in order, into `data`.
/// False when a chunk runs past the file's end, there is no image data, or a
/// transparent colour (tRNS) asks for more than the samples.
bool gatherImageData(const QByteArray& file, std::vector<unsigned char>& data)
{
    constexpr qsizetype signatureBytes = 8;
    constexpr qsizetype chunkFrame = 12; // length, type and CRC
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.constData());
    data.clear();
    for (qsizetype at = signatureBytes; at + chunkFrame <= file.size();) {
        const qsizetype length = qFromBigEndian<quint32>(bytes + at);
        if (length > file.size() - at - chunkFrame)
            return false;
        if (std::memcmp(bytes + at + 4, "IDAT", 4) == 0)
            data.insert(data.end(), bytes + at + 8, bytes + at + 8 + length);
        else if (std::memcmp(bytes + at + 4, "tRNS", 4) == 0)
            return false;
        else if (std::memcmp(bytes + at + 4, "IEND", 4) == 0)
            break;
        at += chunkFrame + length;
    }
    return !data.empty();
}

unsigned char paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return static_cast<unsigned char>(left);
    return static_cast<unsigned char>(toUp <= toUpLeft ? up : upLeft);
}

/// Undoes one row's filter into `row` (which may be `in` itself), given the
/// row above (zeros for the first) and the bytes of one pixel.
bool unfilter(int filter, const unsigned char* in, unsigned char* row, const unsigned char* above, qsizetype bytes,
              int pixelBytes)
{
    const auto left = [row, pixelBytes](qsizetype i) { return i >= pixelBytes ? row[i - pixelBytes] : 0; };
    switch (filter) {
    case 0:
        if (row != in)
            std::memcpy(row, in, static_cast<size_t>(bytes));
        return true;
    case 1:
        for (qsizetype i = 0; i < bytes; ++i)
            row[i] = static_cast<unsigned char>(in[i] + left(i));
        return true;
    case 2:
        for (qsizetype i = 0; i < bytes; ++i)
            row[i] = static_cast<unsigned char>(in[i] + above[i]);
        return true;
    case 3:
        for (qsizetype i = 0; i < bytes; ++i)
            row[i] = static_cast<unsigned char>(in[i] + (left(i) + above[i]) / 2);
        return true;
    case 4:
        for (qsizetype i = 0; i < bytes; ++i)
            row[i] = static_cast<unsigned char>(
                in[i] + paeth(left(i), above[i], i >= pixelBytes ? above[i - pixelBytes] : 0));
        return true;
    default:
        return false;
    }
}

/// An opaque row's pixels with the alpha of each set to full.
void expandToRgba(const unsigned char* rgb, unsigned char* rgba, int width)
{
    for (int x = 0; x < width; ++x, rgb += 3, rgba += rgbaBytes) {
        rgba[0] = rgb[0];
        rgba[1] = rgb[1];
        rgba[2] = rgb[2];
        rgba[3] = 0xff;
    }
}

/// The browser's captures: 8-bit RGB (an opaque page) or RGBA, not
/// interlaced. Their image data is inflated with libdeflate, about four times
/// as fast as libspng through zlib, into buffers each decoding thread keeps.
/// Nothing for any other kind of PNG or a file that does not decode this way.
std::optional<QImage> decodedTrueColour(const QByteArray& file, const spng_ihdr& header, QImage& storage)
{
    const int pixelBytes = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ? rgbaBytes
                           : header.color_type == SPNG_COLOR_TYPE_TRUECOLOR     ? 3
                                                                                : 0;
    if (header.bit_depth != 8 || pixelBytes == 0 || header.interlace_method != 0)
        return std::nullopt;
    thread_local std::vector<unsigned char> compressed;
    thread_local std::vector<unsigned char> filtered;
    thread_local std::vector<unsigned char> zeros;
    thread_local const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    const qsizetype rowBytes = qsizetype{header.width} * pixelBytes;
    filtered.resize(static_cast<size_t>((rowBytes + 1) * header.height));
    zeros.assign(static_cast<size_t>(rowBytes), 0);
    if (!inflater || !gatherImageData(file, compressed) ||
        libdeflate_zlib_decompress(inflater.get(), compressed.data(), compressed.size(), filtered.data(),
                                   filtered.size(), nullptr) != LIBDEFLATE_SUCCESS)
        return std::nullopt;
    QImage decoded = target(QSize(static_cast<int>(header.width), static_cast<int>(header.height)), storage);
    if (decoded.isNull())
        return std::nullopt;
    const unsigned char* above = zeros.data();
    for (int y = 0; y < decoded.height(); ++y) {
        unsigned char* in = filtered.data() + y * (rowBytes + 1);
        // RGBA rows go straight into the image; RGB rows are undone where they lie, then widened.
        unsigned char* row = pixelBytes == rgbaBytes ? decoded.scanLine(y) : in + 1;
        if (!unfilter(in[0], in + 1, row, above, rowBytes, pixelBytes))
            return std::nullopt;
        if (pixelBytes != rgbaBytes)
            expandToRgba(row, decoded.scanLine(y), decoded.width());
        above = row;
    }
    return decoded;
}

QImage decodedWithSpng(spng_ctx* context, const spng_ihdr& header, QImage& storage)
{
    QImage decoded = target(QSize(static_cast<int>(header.width), static_cast<int>(header.height)), storage);
    size_t bytes = 0;
    if (decoded.isNull() || spng_decoded_image_size(context, SPNG_FMT_RGBA8, &bytes) != 0 ||
        bytes != static_cast<size_t>(decoded.sizeInBytes()))
        return {};
    if (spng_decode_image(context, decoded.bits(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
        return {};
    return decoded;
}

} // namespace

QImage image(const QByteArray& file, QImage& storage)
{
    const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(0), spng_ctx_free);
    spng_ihdr header{};
    if (!context || spng_set_png_buffer(context.get(), file.constData(), static_cast<size_t>(file.size())) != 0 ||
        spng_get_ihdr(context.get(), &header) != 0)
        return {};
    if (std::optional<QImage> trueColour = decodedTrueColour(file, header, storage))
        return *std::move(trueColour);
    return decodedWithSpng(context.get(), header, storage);
}

} // namespace zoetra::pngDecoding
