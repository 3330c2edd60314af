#include "kit/media/AudioLoader.hpp"
#include "kit/media/MovieError.hpp"
#include "kit/media/MovieWriter.hpp"
#include "testing/FfmpegCommand.hpp"
#include "testing/Ffprobe.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <QColor>
#include <QJsonArray>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace zoetra {
namespace {

using test::TemporaryFolder;

/// A frame whose left half is opaque red and right half transparent.
QImage halfRedFrame(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(0, 0, width / 2, height, QColor(255, 0, 0));
    return image;
}

void writeMovie(const std::filesystem::path& file, ExportFormat format, const MovieParameters& parameters,
                const std::optional<MovieWriter::Music>& music = std::nullopt)
{
    MovieWriter writer(file, format, parameters, music);
    const QImage frame = halfRedFrame(parameters.width, parameters.height);
    for (std::int64_t i = 0; i < parameters.frameCount; ++i)
        writer.append(frame);
    writer.finish();
}

/// The files of a folder, by name.
std::vector<std::string> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

QJsonObject streamOf(const QJsonObject& report, const QString& type)
{
    for (const auto& stream : report["streams"].toArray())
        if (stream.toObject()["codec_type"].toString() == type)
            return stream.toObject();
    return {};
}

TEST(MovieWriterTest, WritesEachFormatWithItsCodecPixelsColourAndTiming)
{
    struct Case {
        ExportFormat format;
        const char* codec;
        const char* profile;
        const char* pixels;
        const char* tag;
    };
    const Case cases[] = {{ExportFormat::h264, "h264", "High", "yuv420p", "avc1"},
                          {ExportFormat::hevc, "hevc", "Main", "yuv420p", "hvc1"},
                          {ExportFormat::prores422, "prores", "Standard", "yuv422p10le", "apcn"},
                          {ExportFormat::prores4444, "prores", "4444", "yuva444p12le", "ap4h"}};
    TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.format)));
        const auto file = folder.path() / ("movie." + std::string(fileExtension(fileType(c.format))));
        const auto parameters = MovieParameters::make({c.format, 1}, 64, 36, 30, 2);
        writeMovie(file, c.format, parameters);

        const QJsonObject report = test::ffprobe(file, {"-show_streams", "-count_frames", "-show_format"});
        const QJsonObject video = streamOf(report, "video");
        EXPECT_EQ(video["codec_name"].toString(), c.codec);
        EXPECT_EQ(video["profile"].toString(), c.profile);
        EXPECT_EQ(video["pix_fmt"].toString(), c.pixels);
        EXPECT_EQ(video["codec_tag_string"].toString(), c.tag);
        EXPECT_EQ(video["width"].toInt(), 64);
        EXPECT_EQ(video["height"].toInt(), 36);
        EXPECT_EQ(video["color_space"].toString(), "bt709");
        EXPECT_EQ(video["color_transfer"].toString(), "bt709");
        EXPECT_EQ(video["color_primaries"].toString(), "bt709");
        EXPECT_EQ(video["time_base"].toString(), "1/30000");
        EXPECT_EQ(video["nb_read_frames"].toString(), "60");
        EXPECT_TRUE(streamOf(report, "audio").isEmpty());
        const bool mpeg4 = fileType(c.format) == MovieFileType::mpeg4;
        EXPECT_EQ(report["format"].toObject()["tags"].toObject()["major_brand"].toString(), mpeg4 ? "isom" : "qt  ");

        const QJsonArray frames = test::ffprobe(file, {"-select_streams", "v", "-show_entries", "frame=pts"})["frames"]
                                      .toArray();
        ASSERT_EQ(frames.size(), 60);
        for (int i = 0; i < 60; ++i)
            EXPECT_EQ(frames[i].toObject()["pts"].toInteger(), i * 1000) << "frame " << i;

        // The red decodes back as red: the BT.709 matrix is the one the stream states.
        const QByteArray rgba = test::firstFrameRgba(file);
        ASSERT_EQ(rgba.size(), 64 * 36 * 4);
        const auto pixel = [&](int x, int y, int channel) {
            return static_cast<unsigned char>(rgba[(y * 64 + x) * 4 + channel]);
        };
        EXPECT_NEAR(pixel(10, 18, 0), 255, 6);
        EXPECT_NEAR(pixel(10, 18, 1), 0, 6);
        EXPECT_NEAR(pixel(10, 18, 2), 0, 6);
        // The transparent half: kept as alpha by ProRes 4444, black over the others.
        EXPECT_NEAR(pixel(50, 18, 3), c.format == ExportFormat::prores4444 ? 0 : 255, 2);
        EXPECT_NEAR(pixel(10, 18, 3), 255, 2);
        if (c.format != ExportFormat::prores4444) {
            EXPECT_NEAR(pixel(50, 18, 0), 0, 6);
        }
    }
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"movie.mov", "movie.mp4"}));
}

TEST(MovieWriterTest, OddSizesGrowToEvenFor420AndStayForProRes)
{
    struct Case {
        ExportFormat format;
        int width;
        int height;
    };
    const Case cases[] = {{ExportFormat::h264, 66, 38},
                          {ExportFormat::hevc, 66, 38},
                          {ExportFormat::prores422, 65, 37},
                          {ExportFormat::prores4444, 65, 37}};
    TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.format)));
        const auto file = folder.path() / "odd.movie";
        const auto parameters = MovieParameters::make({c.format, 1}, 65, 37, 30, 0.2);
        {
            MovieWriter writer(file, c.format, parameters);
            EXPECT_EQ(writer.encodedSize(), QSize(c.width, c.height));
            // A frame of another size is scaled to the movie's.
            for (std::int64_t i = 0; i < parameters.frameCount; ++i)
                writer.append(halfRedFrame(130, 74));
            writer.finish();
        }
        const QJsonObject video = streamOf(test::ffprobe(file, {"-show_streams", "-count_frames"}), "video");
        EXPECT_EQ(video["width"].toInt(), c.width);
        EXPECT_EQ(video["height"].toInt(), c.height);
        EXPECT_EQ(video["nb_read_frames"].toString(), "6");
    }
}

class MovieMusicTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Three seconds: silent for the first second, then a tone.
        ASSERT_TRUE(test::runFfmpeg({"-f", "lavfi", "-i", "aevalsrc=if(gte(t\\,1)\\,0.5*sin(2*PI*440*t)\\,0):s=44100:d=3",
                                     "-c:a", "aac", "-b:a", "128k", QString::fromStdString(music.string())}));
    }

    /// The loudness (root mean square) of `seconds` of the movie's audio from `start`.
    static double loudness(const std::vector<float>& samples, double start, double seconds)
    {
        const auto first = static_cast<std::size_t>(start * rate);
        const auto count = static_cast<std::size_t>(seconds * rate);
        double sum = 0;
        for (std::size_t i = first; i < first + count && i < samples.size(); ++i)
            sum += samples[i] * samples[i];
        return std::sqrt(sum / static_cast<double>(count));
    }

    static constexpr int rate = 22050;
    TemporaryFolder folder;
    std::filesystem::path music = folder.path() / "music.m4a";
};

TEST_F(MovieMusicTest, MusicIsCopiedFromTheOffsetForTheVideosLength)
{
    struct Case {
        double offset;
        double audioSeconds; ///< as long as the video, or shorter when the music ends first
        double silentUntil;  ///< video time at which the tone begins
    };
    const Case cases[] = {{1.0, 2.0, 0.0}, {0.5, 2.0, 0.5}, {2.0, 1.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        for (ExportFormat format : {ExportFormat::h264, ExportFormat::prores422}) {
            const auto file = folder.path() / ("with-music." + std::string(fileExtension(fileType(format))));
            writeMovie(file, format, MovieParameters::make({format, 1}, 64, 36, 30, 2),
                       MovieWriter::Music{music, c.offset});
            const QJsonObject report = test::ffprobe(file, {"-show_streams", "-count_frames"});
            const QJsonObject audio = streamOf(report, "audio");
            ASSERT_FALSE(audio.isEmpty());
            EXPECT_EQ(audio["codec_name"].toString(), "aac");
            EXPECT_NEAR(audio["duration"].toString().toDouble(), c.audioSeconds, 0.05);
            EXPECT_NEAR(audio["start_time"].toString().toDouble(), 0, 0.03);
            EXPECT_EQ(streamOf(report, "video")["nb_read_frames"].toString(), "60");

            const std::vector<float> samples = AudioLoader::mono(file, rate);
            if (c.silentUntil > 0) {
                EXPECT_LT(loudness(samples, 0, c.silentUntil - 0.1), 0.01);
            }
            EXPECT_GT(loudness(samples, c.silentUntil + 0.05, 0.3), 0.2);
        }
    }
}

TEST_F(MovieMusicTest, MusicThatEndsBeforeTheOffsetAddsNoAudio)
{
    const auto file = folder.path() / "late.mp4";
    writeMovie(file, ExportFormat::h264, MovieParameters::make({}, 64, 36, 30, 1), MovieWriter::Music{music, 5});
    const QJsonObject report = test::ffprobe(file, {"-show_streams"});
    EXPECT_FALSE(streamOf(report, "video").isEmpty());
    EXPECT_TRUE(streamOf(report, "audio").isEmpty());
}

TEST(MovieWriterDestinationTest, AnUnfinishedOrFailedMovieLeavesTheDestinationAsItWas)
{
    TemporaryFolder folder;
    const auto destination = folder.path() / "Launch.mp4";
    test::writeFile(destination, "an earlier export");
    const auto parameters = MovieParameters::make({}, 64, 36, 30, 1);
    {
        MovieWriter writer(destination, ExportFormat::h264, parameters);
        writer.append(halfRedFrame(64, 36));
        EXPECT_TRUE(std::filesystem::exists(writer.temporaryFile()));
        EXPECT_EQ(writer.temporaryFile().parent_path(), folder.path());
    } // cancelled: never finished
    EXPECT_EQ(test::readFile(destination), "an earlier export");
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"Launch.mp4"});

    try {
        MovieWriter writer(destination, ExportFormat::h264, parameters, MovieWriter::Music{folder.path() / "none.m4a"});
        FAIL() << "missing music accepted";
    } catch (const MovieError& error) {
        EXPECT_EQ(error.description().rfind("The music couldn't be read: ", 0), 0u) << error.description();
    }
    EXPECT_EQ(test::readFile(destination), "an earlier export");
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"Launch.mp4"});

    writeMovie(destination, ExportFormat::h264, parameters);
    EXPECT_NE(test::readFile(destination), "an earlier export");
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"Launch.mp4"});
}

TEST(MovieWriterDestinationTest, AnUnwritableFolderFailsWithTheReason)
{
    TemporaryFolder folder;
    const auto destination = folder.path() / "missing" / "Launch.mp4";
    try {
        MovieWriter writer(destination, ExportFormat::h264, MovieParameters::make({}, 64, 36, 30, 1));
        FAIL() << "wrote into a missing folder";
    } catch (const MovieError& error) {
        EXPECT_EQ(error.description(), "The movie couldn't be written: No such file or directory");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

} // namespace
} // namespace zoetra
