#include "kit/media/AudioLoader.hpp"
#include "kit/media/MovieWriter.hpp"
#include "testing/Ffprobe.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/ToneMusic.hpp"

#include <QPainter>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using Codec = MovieWriter::Codec;

/// Left half opaque red, then a quarter of half-transparent red, the right
/// quarter transparent; in `format`.
QImage halfRedFrame(int width, int height, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, width / 2, height, QColor(255, 0, 0));
    painter.fillRect(width / 2, 0, width / 4, height, QColor(255, 0, 0, 128));
    painter.end();
    return image.convertToFormat(format);
}

void writeMovie(const std::filesystem::path& file, Codec codec, int width, int height, int frames,
                QSize frameSize = {}, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    MovieWriter writer(file, {codec, width, height, 30, std::nullopt});
    const QImage frame = halfRedFrame(frameSize.isValid() ? frameSize.width() : width,
                                      frameSize.isValid() ? frameSize.height() : height, format);
    for (int i = 0; i < frames; ++i)
        writer.append(frame);
    writer.finish();
}

TEST(MovieWriterTest, profilesFrameTimesColourAndAlpha)
{
    struct Case {
        Codec codec;
        const char* name;
        const char* profile;
    };
    const Case cases[] = {{Codec::h264, "a.mp4", "Main"},
                          {Codec::hevc, "b.mp4", "Main"},
                          {Codec::prores422, "c.mov", "Standard"},
                          {Codec::prores4444, "d.mov", "4444"}};
    test::TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder.path() / c.name;
        writeMovie(file, c.codec, 64, 36, 60);
        const QJsonObject video = test::streamOf(test::ffprobe(file, {"-show_streams"}), "video");
        EXPECT_EQ(video["profile"].toString(), c.profile);
        EXPECT_EQ(video["color_space"].toString(), "bt709");
        EXPECT_EQ(video["color_transfer"].toString(), "bt709");

        // Frame i at i × 1000 on a time base of 1/30000.
        const std::vector<long long> times = test::framePresentationTimes(file);
        ASSERT_EQ(times.size(), 60u);
        for (int i = 0; i < 60; ++i)
            EXPECT_EQ(times[i], i * 1000) << "frame " << i;

        // Red decodes back as red (the matrix used is the one the stream states);
        // the transparent half keeps its alpha in ProRes 4444 only.
        const QByteArray rgba = test::firstFrameRgba(file);
        ASSERT_EQ(rgba.size(), 64 * 36 * 4);
        const auto pixel = [&](int x, int channel) {
            return static_cast<unsigned char>(rgba[(18 * 64 + x) * 4 + channel]);
        };
        EXPECT_NEAR(pixel(10, 0), 255, 6);
        EXPECT_NEAR(pixel(10, 1), 0, 6);
        EXPECT_NEAR(pixel(10, 2), 0, 6);
        EXPECT_NEAR(pixel(10, 3), 255, 2);
        EXPECT_NEAR(pixel(60, 3), c.codec == Codec::prores4444 ? 0 : 255, 2);
    }
}

TEST(MovieWriterTest, everyFrameKeepsItsOwnPictureWhileTheEncoderHoldsSeveral)
{
    // Frame i is an even grey of 10 × i; frame-threaded encoders (ProRes) still
    // hold earlier frames while the next ones are converted.
    constexpr int frames = 24;
    test::TemporaryFolder folder;
    for (const Codec codec : {Codec::h264, Codec::prores422, Codec::prores4444}) {
        SCOPED_TRACE(static_cast<int>(codec));
        const auto file = folder.path() / (codec == Codec::h264 ? "grey.mp4" : "grey.mov");
        MovieWriter writer(file, {codec, 64, 36, 30, std::nullopt});
        for (int i = 0; i < frames; ++i) {
            QImage frame(64, 36, QImage::Format_RGB32);
            frame.fill(QColor(10 * i, 10 * i, 10 * i));
            writer.append(frame);
        }
        writer.finish();
        const QByteArray rgba = test::framesRgba(file, frames);
        ASSERT_EQ(rgba.size(), frames * 64 * 36 * 4);
        for (int i = 0; i < frames; ++i)
            EXPECT_NEAR(static_cast<unsigned char>(rgba[(i * 64 * 36 + 18 * 64 + 32) * 4]), 10 * i, 4) << "frame " << i;
    }
}

TEST(MovieWriterTest, partlyTransparentPixelsKeepAlphaInProRes4444AndLieOverBlackElsewhereFromEveryFrameFormat)
{
    struct Case {
        Codec codec;
        QImage::Format format;
        int red;   ///< of the half-transparent quarter
        int alpha; ///< of the half-transparent quarter
    };
    const Case cases[] = {
        {Codec::h264, QImage::Format_ARGB32_Premultiplied, 128, 255},
        {Codec::h264, QImage::Format_ARGB32, 128, 255},
        {Codec::prores422, QImage::Format_ARGB32, 128, 255},
        {Codec::prores4444, QImage::Format_ARGB32, 255, 128},
        {Codec::prores4444, QImage::Format_ARGB32_Premultiplied, 255, 128},
        {Codec::prores4444, QImage::Format_RGBA8888, 255, 128},
    };
    test::TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.codec)) + " from format " + std::to_string(c.format));
        const auto file = folder.path() / (c.codec == Codec::h264 ? "movie.mp4" : "movie.mov");
        writeMovie(file, c.codec, 64, 36, 2, {}, c.format);
        const QByteArray rgba = test::firstFrameRgba(file);
        ASSERT_EQ(rgba.size(), 64 * 36 * 4);
        const auto pixel = [&](int x, int channel) {
            return static_cast<unsigned char>(rgba[(18 * 64 + x) * 4 + channel]);
        };
        EXPECT_NEAR(pixel(40, 0), c.red, 6);
        EXPECT_NEAR(pixel(40, 1), 0, 6);
        EXPECT_NEAR(pixel(40, 3), c.alpha, 2);
    }
}

TEST(MovieWriterTest, aJpegsSamplesMakeTheFrameOf420FormatsDirectly)
{
    // Full-range BT.601 samples of orange (255, 90, 54), as a JPEG holds them:
    // the luma rows, then per chroma row Cb in the left half and Cr in the right.
    constexpr int width = 64;
    constexpr int height = 36;
    std::vector<std::uint8_t> luma(width * height, 135);
    std::vector<std::uint8_t> chroma(width * height / 2);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) {
            chroma[y * width + x] = 82;
            chroma[y * width + width / 2 + x] = 213;
        }
    const JpegSamples rows{width, height, width, luma.data(), chroma.data(), chroma.data() + width / 2};

    EXPECT_TRUE(MovieWriter::takesJpegSamples(Codec::h264));
    EXPECT_TRUE(MovieWriter::takesJpegSamples(Codec::hevc));
    EXPECT_FALSE(MovieWriter::takesJpegSamples(Codec::prores422));
    EXPECT_FALSE(MovieWriter::takesJpegSamples(Codec::prores4444));
    test::TemporaryFolder folder;
    const auto file = folder.path() / "orange.mp4";
    {
        MovieWriter writer(file, {Codec::h264, width, height, 30, std::nullopt});
        writer.append(rows);
        writer.append(rows);
        EXPECT_THROW(writer.append(JpegSamples{32, 18, width, luma.data(), chroma.data(), chroma.data() + width / 2}),
                     MovieError)
            << "samples of another size";
        writer.finish();
    }
    const QByteArray rgba = test::firstFrameRgba(file);
    ASSERT_EQ(rgba.size(), width * height * 4);
    const auto channel = [&](int c) { return static_cast<unsigned char>(rgba[(18 * width + 32) * 4 + c]); };
    EXPECT_NEAR(channel(0), 255, 6);
    EXPECT_NEAR(channel(1), 90, 6);
    EXPECT_NEAR(channel(2), 54, 6);

    MovieWriter proRes(folder.path() / "orange.mov", {Codec::prores422, width, height, 30, std::nullopt});
    EXPECT_THROW(proRes.append(rows), MovieError);
}

TEST(MovieWriterTest, oddSizesGrowToEvenFor420AndStayForProRes)
{
    struct Case {
        Codec codec;
        int width;
        int height;
    };
    const Case cases[] = {{Codec::h264, 66, 38}, {Codec::hevc, 66, 38}, {Codec::prores422, 65, 37}, {Codec::prores4444, 65, 37}};
    test::TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(MovieWriter::encodedSize(c.codec, 65, 37), std::make_pair(c.width, c.height));
        const auto file = folder.path() / "odd.movie";
        // Frames of another size are scaled to the movie's.
        writeMovie(file, c.codec, 65, 37, 6, QSize(130, 74));
        const QJsonObject video = test::streamOf(test::ffprobe(file, {"-show_streams", "-count_frames"}), "video");
        EXPECT_EQ(video["width"].toInt(), c.width);
        EXPECT_EQ(video["height"].toInt(), c.height);
        EXPECT_EQ(video["nb_read_frames"].toString(), "6");
    }
}

TEST(MovieWriterTest, musicStartsAtTheOffsetAndEndsWithTheVideoOrTheMusic)
{
    test::TemporaryFolder folder;
    const auto music = folder.path() / "music.m4a";
    ASSERT_TRUE(test::writeToneAfterSilence(music, 1, 3));
    constexpr int rate = 22050;
    struct Case {
        double offset;
        double audioSeconds; ///< the video's 2 s, or less when the music ends first
        double toneFrom;     ///< video time at which the tone begins
    };
    for (const Codec codec : {Codec::h264, Codec::prores422}) {
        const char* container = codec == Codec::h264 ? "mp4" : "mov";
        const auto silent = folder.path() / (std::string("silent.") + container);
        writeMovie(silent, codec, 64, 36, 60);
        for (const Case c : {Case{1.0, 2.0, 0.0}, Case{0.5, 2.0, 0.5}, Case{2.0, 1.0, 0.0}}) {
            SCOPED_TRACE(std::string(container) + " from " + std::to_string(c.offset));
            const auto movie = folder.path() / (std::string("with-music.") + container);
            MovieWriter::addMusic(silent, music, c.offset, 2.0, movie, container);
            const QJsonObject report = test::ffprobe(movie, {"-show_streams", "-count_frames"});
            EXPECT_EQ(test::streamOf(report, "video")["nb_read_frames"].toString(), "60");
            const QJsonObject audio = test::streamOf(report, "audio");
            ASSERT_FALSE(audio.isEmpty());
            EXPECT_EQ(audio["codec_name"].toString(), "aac") << "copied, not re-encoded";
            EXPECT_NEAR(audio["duration"].toString().toDouble(), c.audioSeconds, 0.05);
            EXPECT_NEAR(audio["start_time"].toString().toDouble(), 0, 0.03);
            const std::vector<float> samples = AudioLoader::mono(movie, rate);
            if (c.toneFrom > 0) {
                EXPECT_LT(test::loudness(samples, rate, 0, c.toneFrom - 0.1), 0.01);
            }
            EXPECT_GT(test::loudness(samples, rate, c.toneFrom + 0.05, 0.3), 0.2);
        }
    }
}

} // namespace
} // namespace zoetra
