#include "kit/media/ExportFormat.hpp"
#include "kit/media/MovieError.hpp"
#include "kit/media/MovieParameters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zoetra {
namespace {

TEST(ExportFormatTest, RawValuesFileTypesAndExtensions)
{
    struct Case {
        ExportFormat format;
        const char* raw;
        const char* extension;
    };
    const Case cases[] = {{ExportFormat::h264, "H.264", "mp4"},
                          {ExportFormat::hevc, "HEVC", "mp4"},
                          {ExportFormat::prores422, "ProRes 422", "mov"},
                          {ExportFormat::prores4444, "ProRes 4444", "mov"}};
    ASSERT_EQ(std::size(cases), allExportFormats.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(allExportFormats[i], cases[i].format);
        EXPECT_EQ(rawValue(cases[i].format), cases[i].raw);
        EXPECT_EQ(exportFormatFromRawValue(cases[i].raw), cases[i].format);
        EXPECT_EQ(fileExtension(fileType(cases[i].format)), cases[i].extension);
    }
    for (const char* text : {"h264", "hevc", "HEVC ", "prores422", ""})
        EXPECT_EQ(exportFormatFromRawValue(text), std::nullopt) << text;
}

TEST(MovieParametersTest, SizesAndAverageBitRates)
{
    struct Case {
        ExportFormat format;
        double scale;
        int width;
        int height;
        std::optional<std::int64_t> bitRate;
    };
    const Case cases[] = {
        {ExportFormat::h264, 1, 1920, 1080, 11'197'440},
        {ExportFormat::hevc, 1, 1920, 1080, 6'842'880},
        {ExportFormat::h264, 2, 3840, 2160, 44'789'760},
        {ExportFormat::hevc, 2, 3840, 2160, 27'371'520},
        {ExportFormat::prores422, 2, 3840, 2160, std::nullopt},
        {ExportFormat::prores4444, 1, 1920, 1080, std::nullopt},
        // Not a positive finite scale: the project's size.
        {ExportFormat::h264, 0, 1920, 1080, 11'197'440},
        {ExportFormat::h264, -2, 1920, 1080, 11'197'440},
        {ExportFormat::h264, std::nan(""), 1920, 1080, 11'197'440},
        {ExportFormat::h264, std::numeric_limits<double>::infinity(), 1920, 1080, 11'197'440},
    };
    for (const Case& c : cases) {
        const auto parameters = MovieParameters::make({c.format, c.scale}, 1920, 1080, 30, 2);
        EXPECT_EQ(parameters.width, c.width) << rawValue(c.format) << " " << c.scale;
        EXPECT_EQ(parameters.height, c.height);
        EXPECT_EQ(parameters.averageBitRate, c.bitRate) << rawValue(c.format) << " " << c.scale;
    }
    // Halves round away from zero.
    EXPECT_EQ(MovieParameters::make({ExportFormat::h264, 0.5}, 1081, 1920, 30, 1).width, 541);
}

TEST(MovieParametersTest, TimescaleAndFrameCount)
{
    const auto twoSeconds = MovieParameters::make({}, 64, 36, 30, 2);
    EXPECT_EQ(twoSeconds.timescale, 30000);
    EXPECT_EQ(twoSeconds.frameCount, 60);
    EXPECT_DOUBLE_EQ(twoSeconds.frameTime(59), 59.0 / 30);

    const auto ntsc = MovieParameters::make({}, 64, 36, 29.97, 10);
    EXPECT_EQ(ntsc.timescale, 29970);
    EXPECT_EQ(ntsc.frameCount, 300); // 299.7 rounds up

    EXPECT_EQ(MovieParameters::make({}, 64, 36, 30, 0).frameCount, 1);
    EXPECT_EQ(MovieParameters::make({}, 64, 36, 30, 0.01).frameCount, 1);
}

TEST(MovieParametersTest, NumbersThatDoNotFitFailInOrder)
{
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double width, height, fps, duration;
    };
    const Case cases[] = {{1920, 1080, 0, 2},    {1920, 1080, -30, 2}, {1920, 1080, nan, 2},
                          {1920, 1080, infinity, 2}, {1920, 1080, 30, nan}, {0, 1080, 30, 2},
                          {1e9, 1080, 30, 2},    {1920, 1080, 3e6, 2},  {1920, 1080, 30, 1e12}};
    for (const Case& c : cases)
        EXPECT_THROW(MovieParameters::make({}, c.width, c.height, c.fps, c.duration), MovieError)
            << c.width << " " << c.height << " " << c.fps << " " << c.duration;
}

} // namespace
} // namespace zoetra
