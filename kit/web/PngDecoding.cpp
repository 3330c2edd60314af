#include "kit/web/PngDecoding.hpp"

#include <spng.h>

#include <memory>
#include <utility>

namespace zoetra::pngDecoding {

QImage image(const QByteArray& file, QImage& storage)
{
    const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(0), spng_ctx_free);
    spng_ihdr header{};
    if (!context || spng_set_png_buffer(context.get(), file.constData(), static_cast<size_t>(file.size())) != 0 ||
        spng_get_ihdr(context.get(), &header) != 0)
        return {};
    const QSize size(static_cast<int>(header.width), static_cast<int>(header.height));
    QImage decoded = storage.size() == size && storage.format() == QImage::Format_RGBA8888 && storage.isDetached()
                         ? std::exchange(storage, QImage())
                         : QImage(size, QImage::Format_RGBA8888);
    size_t bytes = 0;
    if (decoded.isNull() || spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &bytes) != 0 ||
        bytes != static_cast<size_t>(decoded.sizeInBytes()))
        return {};
    if (spng_decode_image(context.get(), decoded.bits(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
        return {};
    return decoded;
}

} // namespace zoetra::pngDecoding
