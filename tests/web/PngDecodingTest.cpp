#include "kit/web/PngDecoding.hpp"

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

#include <spng.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zoetra::pngDecodingTest {
namespace {

/// A busy RGBA picture: noise, a gradient and see-through parts, so that every
/// filter has differences to undo in every channel.
QImage busyPicture(QSize size = {37, 23})
{
    QImage picture(size, QImage::Format_RGBA8888);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixelColor(x, y,
                                  QColor(int(random.bounded(256)), (x * 255) / size.width(), (y * 255) / size.height(),
                                         x % 3 == 0 ? 0 : int(random.bounded(256))));
    return picture;
}

/// The picture as an 8-bit PNG of the colour type, RGBA or RGB, whose rows
/// all use the filters `filters` allows.
QByteArray pngFiltered(const QImage& picture, int filters, int colourType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA)
{
    const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> encoder(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    spng_set_option(encoder.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(encoder.get(), SPNG_FILTER_CHOICE, filters);
    spng_ihdr header{};
    header.width = static_cast<uint32_t>(picture.width());
    header.height = static_cast<uint32_t>(picture.height());
    header.bit_depth = 8;
    header.color_type = static_cast<uint8_t>(colourType);
    spng_set_ihdr(encoder.get(), &header);
    const bool alpha = colourType == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    const QImage rows = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QByteArray packed;
    for (int y = 0; y < rows.height(); ++y)
        packed.append(reinterpret_cast<const char*>(rows.constScanLine(y)), rows.width() * (alpha ? 4 : 3));
    EXPECT_EQ(spng_encode_image(encoder.get(), packed.constData(), static_cast<size_t>(packed.size()), SPNG_FMT_PNG,
                                SPNG_ENCODE_FINALIZE),
              0);
    size_t length = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(encoder.get(), &length, &error);
    QByteArray file(static_cast<const char*>(buffer), static_cast<qsizetype>(length));
    std::free(buffer);
    return file;
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray bytes;
    const auto length = static_cast<quint32>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char(length >> shift));
    const QByteArray typed = QByteArray(type) + data;
    bytes.append(typed);
    const auto crc = static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), typed.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char(crc >> shift));
    return bytes;
}

/// The same file with a chunk inserted before its image data.
QByteArray withChunkBeforeImageData(const QByteArray& file, const QByteArray& inserted)
{
    const qsizetype at = file.indexOf("IDAT") - 4;
    return file.left(at) + inserted + file.mid(at);
}

/// The same file with its image data cut over three IDAT chunks, as encoders
/// that write in blocks do.
QByteArray withImageDataSplit(const QByteArray& file)
{
    const qsizetype at = file.indexOf("IDAT") - 4;
    const qsizetype length = qFromBigEndian<quint32>(file.constData() + at);
    const QByteArray data = file.mid(at + 8, length);
    const qsizetype third = data.size() / 3;
    return file.left(at) + chunk("IDAT", data.left(third)) + chunk("IDAT", data.mid(third, third)) +
           chunk("IDAT", data.mid(2 * third)) + file.mid(at + 12 + length);
}

QByteArray savedByQt(const QImage& picture)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return file;
}

QImage decoded(const QByteArray& file)
{
    QImage storage;
    return pngDecoding::image(file, storage);
}

TEST(PngDecodingTest, everyRowFilterAndEveryKindOfPngComeBackAsTheirPixels)
{
    const QImage picture = busyPicture();
    // The same colours made opaque, and black once: the transparent colour of the keyed case.
    QImage opaque = picture;
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x) {
            QColor colour = opaque.pixelColor(x, y);
            colour.setAlpha(255);
            opaque.setPixelColor(x, y, x == 0 && y == 0 ? QColor(Qt::black) : colour);
        }
    struct Case {
        const char* name;
        QByteArray file;
        QImage expected;
    };
    const Case cases[] = {
        {"no filter", pngFiltered(picture, SPNG_FILTER_CHOICE_NONE), picture},
        {"sub", pngFiltered(picture, SPNG_FILTER_CHOICE_SUB), picture},
        {"up, as the browser writes", pngFiltered(picture, SPNG_FILTER_CHOICE_UP), picture},
        {"average", pngFiltered(picture, SPNG_FILTER_CHOICE_AVG), picture},
        {"paeth", pngFiltered(picture, SPNG_FILTER_CHOICE_PAETH), picture},
        {"each row its best", pngFiltered(picture, SPNG_FILTER_CHOICE_ALL), picture},
        {"image data in three chunks", withImageDataSplit(pngFiltered(picture, SPNG_FILTER_CHOICE_UP)), picture},
        {"RGB without alpha, as the browser writes an opaque page", savedByQt(opaque), opaque},
        {"RGB, sub", pngFiltered(opaque, SPNG_FILTER_CHOICE_SUB, SPNG_COLOR_TYPE_TRUECOLOR), opaque},
        {"RGB, up", pngFiltered(opaque, SPNG_FILTER_CHOICE_UP, SPNG_COLOR_TYPE_TRUECOLOR), opaque},
        {"RGB, average", pngFiltered(opaque, SPNG_FILTER_CHOICE_AVG, SPNG_COLOR_TYPE_TRUECOLOR), opaque},
        {"RGB, paeth", pngFiltered(opaque, SPNG_FILTER_CHOICE_PAETH, SPNG_COLOR_TYPE_TRUECOLOR), opaque},
        {"RGB with a transparent colour",
         withChunkBeforeImageData(pngFiltered(opaque, SPNG_FILTER_CHOICE_UP, SPNG_COLOR_TYPE_TRUECOLOR),
                                  chunk("tRNS", QByteArray("\0\0\0\0\0\0", 6))),
         [&] {
             QImage keyed = opaque.convertToFormat(QImage::Format_RGBA8888);
             keyed.setPixelColor(0, 0, QColor(0, 0, 0, 0));
             return keyed;
         }()},
        {"16 bits a channel", savedByQt(picture.convertToFormat(QImage::Format_RGBA64)), picture},
        {"a palette", savedByQt(opaque.convertToFormat(QImage::Format_Indexed8)),
         opaque.convertToFormat(QImage::Format_Indexed8).convertToFormat(QImage::Format_RGBA8888)},
    };
    for (const Case& item : cases) {
        const QImage image = decoded(item.file);
        ASSERT_EQ(image.format(), QImage::Format_RGBA8888) << item.name;
        EXPECT_EQ(image, item.expected.convertToFormat(QImage::Format_RGBA8888)) << item.name;
    }
}

TEST(PngDecodingTest, aBrokenFileGivesANullImage)
{
    const QByteArray file = pngFiltered(busyPicture(), SPNG_FILTER_CHOICE_UP);
    QByteArray badFilter = file;
    // The first row's filter byte is the first inflated byte; a stored block
    // would show it, a compressed one does not: break the data itself instead.
    badFilter[file.indexOf("IDAT") + 10] = char(~badFilter[file.indexOf("IDAT") + 10]);
    struct Case {
        const char* name;
        QByteArray file;
    };
    const Case cases[] = {
        {"empty", {}},
        {"no PNG", "not a picture"},
        {"cut in its image data", file.left(file.indexOf("IDAT") + 20)},
        {"image data changed", badFilter},
        {"a chunk longer than the file", file.left(file.indexOf("IDAT") - 4) + QByteArray("\x7f\xff\xff\xffIDAT", 8)},
    };
    for (const Case& item : cases)
        EXPECT_TRUE(decoded(item.file).isNull()) << item.name;
}

TEST(PngDecodingTest, decodesIntoTheStorageWhenItFits)
{
    const QImage picture = busyPicture();
    QImage storage(picture.size(), QImage::Format_RGBA8888);
    const uchar* memory = storage.constBits();
    const QImage image = pngDecoding::image(pngFiltered(picture, SPNG_FILTER_CHOICE_UP), storage);
    EXPECT_EQ(image.constBits(), memory);
    EXPECT_TRUE(storage.isNull());
    EXPECT_EQ(image, picture);
}

} // namespace
} // namespace zoetra::pngDecodingTest
