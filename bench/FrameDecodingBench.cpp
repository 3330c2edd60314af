// What an export spends per 1080p frame between the browser's file and the
// encoder's input, the way it goes now against the way through Qt's readers
// and RGB, on one thread each:
// - `jpegThroughRgb`: Qt's JPEG reader to RGB32, then swscale to BT.709 4:2:0;
// - `jpegSamples`: libjpeg-turbo to the file's own Y′CbCr samples, then the one
//   colour conversion to BT.709 4:2:0;
// - `pngQt`, `pngSpng` and `pngExport`: a PNG with alpha, written as the browser
//   writes its captures, through Qt's reader, through libspng alone, and the
//   way the export decodes it (its image data inflated with libdeflate); the
//   last also for an opaque page's RGB PNG (`pngExport/1`);
// - `yuva444Swscale` and `yuva444Direct`: the decoded RGBA frame to ProRes
//   4444's 10-bit samples with alpha, through swscale and the way the export
//   converts it, in one pass.
// Reports CPU time per frame; compare the pairs within one run.
#include "kit/media/VideoColourConversion.hpp"
#include "kit/web/JpegDecoding.hpp"
#include "kit/web/PngDecoding.hpp"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>

extern "C" {
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>
#include <spng.h>

#include <cstdlib>

#include <vector>

namespace {

using namespace zoetra;

constexpr int width = 1920;
constexpr int height = 1080;

/// A busy frame: a gradient, discs of colour, lines of text; its top right
/// corner transparent.
QImage frame()
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient sweep(0, 0, width, height);
    sweep.setColorAt(0, QColor(16, 24, 32));
    sweep.setColorAt(0.5, QColor(255, 90, 54));
    sweep.setColorAt(1, QColor(32, 96, 192));
    painter.fillRect(0, 0, width * 3 / 4, height, sweep);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv(30 * i, 200, 230));
        painter.drawEllipse(140 * i, 100 + 60 * (i % 5), 220, 220);
    }
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 48, QFont::Bold));
    for (int line = 0; line < 6; ++line)
        painter.drawText(80, 560 + 80 * line, QStringLiteral("Frame %1 of the export, %2 s").arg(line).arg(line * 0.4));
    return image;
}

QByteArray fileOf(const QImage& image, const char* format, int quality)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return file;
}

const QByteArray& jpegFile()
{
    static const QByteArray file = fileOf(frame().convertToFormat(QImage::Format_RGB32), "JPEG", 95);
    return file;
}

/// Written as the browser writes its fast captures: every row filtered "up",
/// zlib at level 1; RGBA, or RGB for an opaque page.
QByteArray browserPng(bool opaque)
{
    {
        const QImage pixels = opaque ? frame().convertToFormat(QImage::Format_RGB888)
                                     : frame().convertToFormat(QImage::Format_RGBA8888);
        spng_ctx* encoder = spng_ctx_new(SPNG_CTX_ENCODER);
        spng_set_option(encoder, SPNG_ENCODE_TO_BUFFER, 1);
        spng_set_option(encoder, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
        spng_set_option(encoder, SPNG_IMG_COMPRESSION_LEVEL, 1);
        spng_ihdr header{};
        header.width = width;
        header.height = height;
        header.bit_depth = 8;
        header.color_type = opaque ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
        spng_set_ihdr(encoder, &header);
        spng_encode_image(encoder, pixels.constBits(), static_cast<size_t>(pixels.sizeInBytes()), SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE);
        size_t size = 0;
        int failure = 0;
        void* written = spng_get_png_buffer(encoder, &size, &failure);
        QByteArray encoded(static_cast<const char*>(written), static_cast<qsizetype>(size));
        free(written);
        spng_ctx_free(encoder);
        return encoded;
    }
}

const QByteArray& pngFile()
{
    static const QByteArray file = browserPng(false);
    return file;
}

const QByteArray& opaquePngFile()
{
    static const QByteArray file = browserPng(true);
    return file;
}

QImage read(const QByteArray& file, const char* format, QImage& into)
{
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.read(&into);
    return into;
}

/// A 4:2:0 movie frame's planes.
struct Planes {
    std::vector<std::uint8_t> luma = std::vector<std::uint8_t>(width * height);
    std::vector<std::uint8_t> blue = std::vector<std::uint8_t>(width * height / 4);
    std::vector<std::uint8_t> red = std::vector<std::uint8_t>(width * height / 4);
    std::uint8_t* data[3] = {luma.data(), blue.data(), red.data()};
    int strides[3] = {width, width / 2, width / 2};
};

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "FrameDecodingBench";
    static char* argv[] = {name, nullptr};
    // No window is shown: it runs without a display too.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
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

void jpegThroughRgb(benchmark::State& state)
{
    application();
    SwsContext* converter = bt709Converter(AV_PIX_FMT_BGRA, AV_PIX_FMT_YUV420P);
    Planes planes;
    QImage image;
    for (auto _ : state) {
        read(jpegFile(), "JPEG", image);
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        const std::uint8_t* source[1] = {rgb.constBits()};
        const int stride[1] = {static_cast<int>(rgb.bytesPerLine())};
        sws_scale(converter, source, stride, 0, height, planes.data, planes.strides);
        benchmark::DoNotOptimize(planes.luma.data());
    }
    sws_freeContext(converter);
}

void jpegSamples(benchmark::State& state)
{
    application();
    Planes planes;
    QImage storage;
    for (auto _ : state) {
        const std::optional<JpegPlanes> samples = jpegDecoding::planes(jpegFile(), {width, height}, storage);
        if (!samples) {
            state.SkipWithError("the JPEG has no 4:2:0 samples");
            return;
        }
        convertJpegToVideoYuv({width, height, samples->stride(), samples->luma(), samples->blueDifference(),
                               samples->redDifference()},
                              planes.data, planes.strides);
        storage = samples->samples;
        benchmark::DoNotOptimize(planes.luma.data());
    }
}

void pngQt(benchmark::State& state)
{
    application();
    QImage image;
    for (auto _ : state)
        benchmark::DoNotOptimize(read(pngFile(), "PNG", image).constBits());
}

void pngSpng(benchmark::State& state)
{
    application();
    QImage image(width, height, QImage::Format_RGBA8888);
    for (auto _ : state) {
        spng_ctx* context = spng_ctx_new(0);
        spng_set_png_buffer(context, pngFile().constData(), static_cast<size_t>(pngFile().size()));
        spng_decode_image(context, image.bits(), static_cast<size_t>(image.sizeInBytes()), SPNG_FMT_RGBA8, 0);
        spng_ctx_free(context);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void pngExport(benchmark::State& state)
{
    application();
    const QByteArray& file = state.range(0) ? opaquePngFile() : pngFile();
    QImage storage;
    for (auto _ : state) {
        const QImage image = pngDecoding::image(file, storage);
        benchmark::DoNotOptimize(image.constBits());
        storage = image;
    }
}

/// The planes of a 10-bit 4:4:4 movie frame with alpha.
struct Yuva444Planes {
    std::vector<std::uint16_t> samples = std::vector<std::uint16_t>(4 * width * height);
    std::uint8_t* data[4];
    int strides[4] = {2 * width, 2 * width, 2 * width, 2 * width};
    Yuva444Planes()
    {
        for (int i = 0; i < 4; ++i)
            data[i] = reinterpret_cast<std::uint8_t*>(samples.data() + i * width * height);
    }
};

const QImage& rgbaFrame()
{
    static const QImage image = frame().convertToFormat(QImage::Format_RGBA8888);
    return image;
}

void yuva444Swscale(benchmark::State& state)
{
    application();
    SwsContext* converter = bt709Converter(AV_PIX_FMT_RGBA, AV_PIX_FMT_YUVA444P10LE);
    Yuva444Planes planes;
    const std::uint8_t* source[1] = {rgbaFrame().constBits()};
    const int stride[1] = {static_cast<int>(rgbaFrame().bytesPerLine())};
    for (auto _ : state) {
        sws_scale(converter, source, stride, 0, height, planes.data, planes.strides);
        benchmark::DoNotOptimize(planes.samples.data());
    }
    sws_freeContext(converter);
}

void yuva444Direct(benchmark::State& state)
{
    application();
    Yuva444Planes planes;
    for (auto _ : state) {
        convertToVideoYuva444({rgbaFrame().constBits(), static_cast<int>(rgbaFrame().bytesPerLine()), width, height,
                               PixelOrder::rgba},
                              planes.data, planes.strides);
        benchmark::DoNotOptimize(planes.samples.data());
    }
}

BENCHMARK(jpegThroughRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(jpegSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(pngQt)->Unit(benchmark::kMillisecond);
BENCHMARK(pngSpng)->Unit(benchmark::kMillisecond);
BENCHMARK(pngExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(yuva444Swscale)->Unit(benchmark::kMillisecond);
BENCHMARK(yuva444Direct)->Unit(benchmark::kMillisecond);

} // namespace
