#include "kit/media/VideoColourConversion.hpp"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

extern "C" {
#include <libswscale/swscale.h>
}

#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace zoetra {
namespace {

constexpr int width = 96;
constexpr int height = 64;

/// Three planes of a 4:2:0 frame `width` × `height`, the chroma rows
/// `chromaStride` apart (as wide as the luma's in a JPEG's samples).
struct Yuv420 {
    explicit Yuv420(int chromaStride = width / 2) : chromaStride(chromaStride) {}
    int chromaStride;
    std::vector<std::uint8_t> luma = std::vector<std::uint8_t>(width * height);
    std::vector<std::uint8_t> blue = std::vector<std::uint8_t>(chromaStride * height / 2);
    std::vector<std::uint8_t> red = std::vector<std::uint8_t>(chromaStride * height / 2);
    std::uint8_t* planes[3] = {luma.data(), blue.data(), red.data()};
    int strides[3] = {width, chromaStride, chromaStride};
    /// The chroma samples alone, row after row.
    std::vector<std::uint8_t> packed(const std::vector<std::uint8_t>& plane) const
    {
        std::vector<std::uint8_t> samples;
        for (int y = 0; y < height / 2; ++y)
            samples.insert(samples.end(), plane.begin() + y * chromaStride, plane.begin() + y * chromaStride + width / 2);
        return samples;
    }
};

using Turbo = std::unique_ptr<void, int (*)(tjhandle)>;

/// The picture's samples as a JPEG encoder stores them (before the DCT, so no loss).
Yuv420 jpegSamples(const QImage& picture)
{
    const Turbo encoder(tjInitCompress(), tjDestroy);
    Yuv420 samples(width);
    EXPECT_EQ(tjEncodeYUVPlanes(encoder.get(), picture.constBits(), width, static_cast<int>(picture.bytesPerLine()),
                                height, TJPF_BGRX, samples.planes, samples.strides, TJSAMP_420, 0),
              0);
    return samples;
}

/// swscale's converter of `width` × `height` frames from `source` to `target`,
/// full-range RGB to limited-range BT.709, as the export used it.
SwsContext* bt709Converter(AVPixelFormat source, AVPixelFormat target)
{
    SwsContext* converter =
        sws_getContext(width, height, source, width, height, target, SWS_BICUBIC, nullptr, nullptr, nullptr);
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(converter, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    return converter;
}

/// What the export did before: the samples decoded to RGB as a JPEG decoder
/// does, then converted by swscale to limited-range BT.709.
Yuv420 throughRgb(const Yuv420& samples)
{
    const Turbo decoder(tjInitDecompress(), tjDestroy);
    QImage rgb(width, height, QImage::Format_RGB32);
    const unsigned char* planes[3] = {samples.planes[0], samples.planes[1], samples.planes[2]};
    EXPECT_EQ(tjDecodeYUVPlanes(decoder.get(), planes, samples.strides, TJSAMP_420, rgb.bits(), width,
                                static_cast<int>(rgb.bytesPerLine()), height, TJPF_BGRX, 0),
              0);
    SwsContext* converter = bt709Converter(AV_PIX_FMT_BGRA, AV_PIX_FMT_YUV420P);
    const std::uint8_t* source[1] = {rgb.constBits()};
    const int sourceStride[1] = {static_cast<int>(rgb.bytesPerLine())};
    Yuv420 converted;
    sws_scale(converter, source, sourceStride, 0, height, converted.planes, converted.strides);
    sws_freeContext(converter);
    return converted;
}

Yuv420 direct(const Yuv420& samples)
{
    Yuv420 converted;
    convertJpegToVideoYuv({width, height, width, samples.luma.data(), samples.blue.data(), samples.red.data()},
                          converted.planes, converted.strides);
    return converted;
}

struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    Difference found;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int d = std::abs(a[i] - b[i]);
        found.largest = std::max(found.largest, d);
        found.mean += d;
    }
    found.mean /= static_cast<double>(a.size());
    return found;
}

QImage picture(const std::function<void(QPainter&)>& draw)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    draw(painter);
    return image;
}

TEST(VideoColourConversionTest, aJpegsSamplesConvertAsGoingThroughRgbDid)
{
    struct Case {
        const char* name;
        QImage picture;
        int largestLuma; ///< largest difference of a luma sample
        int largestChroma;
    };
    QLinearGradient sweep(0, 0, width, height);
    sweep.setColorAt(0, QColor(16, 24, 32));
    sweep.setColorAt(0.5, QColor(255, 90, 54));
    sweep.setColorAt(1, QColor(32, 96, 192));
    const Case cases[] = {
        {"flat colours on the chroma blocks",
         picture([](QPainter& p) {
             const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::white, QColor(255, 90, 54), QColor(20, 30, 40)};
             for (int i = 0; i < 6; ++i)
                 p.fillRect(16 * i, 0, 16, height, colours[i]);
         }),
         12, 2},
        {"a smooth gradient", picture([&](QPainter& p) { p.fillRect(0, 0, width, height, sweep); }), 1, 1},
        // Where saturated colours meet, the chroma interpolated between them
        // makes colours outside RGB, which the way through RGB clipped: the
        // luma of those few samples differs by up to a few percent.
        {"sharp coloured shapes and text",
         picture([&](QPainter& p) {
             p.fillRect(0, 0, width, height, sweep);
             p.setBrush(QColor(0, 200, 255));
             p.setPen(Qt::NoPen);
             p.drawEllipse(13, 9, 41, 37);
             p.setPen(Qt::white);
             p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold));
             p.drawText(40, 50, QStringLiteral("Hi 1.2"));
         }),
         16, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Yuv420 samples = jpegSamples(c.picture);
        const Yuv420 before = throughRgb(samples);
        const Yuv420 after = direct(samples);
        const Difference luma = difference(before.luma, after.luma);
        EXPECT_LE(luma.largest, c.largestLuma);
        EXPECT_LT(luma.mean, 1.0);
        for (const auto& [b, a] : {std::pair(&before.blue, &after.blue), std::pair(&before.red, &after.red)}) {
            const Difference chroma = difference(before.packed(*b), after.packed(*a));
            EXPECT_LE(chroma.largest, c.largestChroma);
            EXPECT_LT(chroma.mean, 1.0);
        }
    }
}


/// Four planes of 10-bit 4:4:4 samples with alpha, `width` × `height`.
struct Yuva444 {
    std::vector<std::uint16_t> samples = std::vector<std::uint16_t>(4 * width * height);
    std::uint8_t* planes[4];
    int strides[4];
    Yuva444()
    {
        for (int i = 0; i < 4; ++i) {
            planes[i] = reinterpret_cast<std::uint8_t*>(samples.data() + i * width * height);
            strides[i] = width * 2;
        }
    }
    int at(int plane, int x, int y) const { return samples[static_cast<std::size_t>((plane * height + y) * width + x)]; }
};

/// What the export did before: swscale's conversion of 32-bit pixels.
Yuva444 throughSwscale(const QImage& pixels)
{
    const AVPixelFormat source = pixels.format() == QImage::Format_RGBA8888 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_BGRA;
    SwsContext* converter = bt709Converter(source, AV_PIX_FMT_YUVA444P10LE);
    const std::uint8_t* planes[1] = {pixels.constBits()};
    const int strides[1] = {static_cast<int>(pixels.bytesPerLine())};
    Yuva444 converted;
    sws_scale(converter, planes, strides, 0, height, converted.planes, converted.strides);
    sws_freeContext(converter);
    return converted;
}

Yuva444 directly(const QImage& pixels)
{
    Yuva444 converted;
    convertToVideoYuva444({pixels.constBits(), static_cast<int>(pixels.bytesPerLine()), width, height,
                           pixels.format() == QImage::Format_RGBA8888 ? PixelOrder::rgba : PixelOrder::bgra},
                          converted.planes, converted.strides);
    return converted;
}

TEST(VideoColourConversionTest, fourChannelPixelsBecomeTheExactSamplesOfTheirColours)
{
    struct Case {
        QColor colour;
        int luma, blue, red, alpha;
    };
    // 10-bit BT.709 limited range, rounded from the exact matrix.
    const Case cases[] = {
        {QColor(255, 255, 255), 940, 512, 512, 1023},   {QColor(0, 0, 0), 64, 512, 512, 1023},
        {QColor(128, 128, 128), 504, 512, 512, 1023},   {QColor(255, 0, 0), 250, 409, 960, 1023},
        {QColor(0, 255, 0), 691, 167, 105, 1023},       {QColor(0, 0, 255), 127, 960, 471, 1023},
        {QColor(255, 90, 54, 0), 485, 382, 808, 0},     {QColor(20, 30, 40, 128), 162, 534, 493, 514},
    };
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGBA8888}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.colour.name(QColor::HexArgb).toStdString() + (format == QImage::Format_ARGB32 ? " BGRA" : " RGBA"));
            QImage pixels(width, height, format);
            pixels.fill(c.colour);
            const Yuva444 converted = directly(pixels);
            EXPECT_EQ(converted.at(0, 5, 7), c.luma);
            EXPECT_EQ(converted.at(1, 5, 7), c.blue);
            EXPECT_EQ(converted.at(2, 5, 7), c.red);
            EXPECT_EQ(converted.at(3, 5, 7), c.alpha);
        }
    }
}

TEST(VideoColourConversionTest, fourChannelPixelsConvertAsSwscaleDid)
{
    QLinearGradient sweep(0, 0, width, height);
    sweep.setColorAt(0, QColor(16, 24, 32, 255));
    sweep.setColorAt(0.5, QColor(255, 90, 54, 40));
    sweep.setColorAt(1, QColor(32, 96, 192, 200));
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGBA8888}) {
        SCOPED_TRACE(format == QImage::Format_ARGB32 ? "BGRA" : "RGBA");
        QImage pixels(width, height, format);
        pixels.fill(Qt::transparent);
        QPainter painter(&pixels);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(0, 0, width, height / 2, sweep);
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::white, QColor(255, 90, 54), QColor(20, 30, 40, 90)};
        for (int i = 0; i < 6; ++i)
            painter.fillRect(16 * i, height / 2, 16, height / 2, colours[i]);
        painter.end();
        const Yuva444 before = throughSwscale(pixels);
        const Yuva444 after = directly(pixels);
        int largest = 0;
        for (std::size_t i = 0; i < before.samples.size(); ++i)
            largest = std::max(largest, std::abs(before.samples[i] - after.samples[i]));
        EXPECT_LE(largest, 2) << "of 1023";
    }
}

} // namespace
} // namespace zoetra
