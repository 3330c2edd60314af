#include "kit/analysis/AudioAnalysisError.hpp"
#include "kit/media/AudioLoader.hpp"
#include "testing/FfmpegCommand.hpp"
#include "testing/GuardedFifo.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WavFile.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <sys/resource.h>

namespace zoetra {
namespace {

std::vector<float> sine(double frequency, double amplitude, double seconds, int rate)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate));
    return samples;
}

float largestMagnitude(std::span<const float> samples)
{
    float largest = 0;
    for (float sample : samples)
        largest = std::max(largest, std::abs(sample));
    return largest;
}

std::string failureOf(const std::filesystem::path& file, int sampleRate = 22050)
{
    try {
        AudioLoader::mono(file, sampleRate);
    } catch (const AudioAnalysisError& error) {
        EXPECT_EQ(error.kind(), AudioAnalysisError::Kind::unreadable);
        return error.description();
    }
    return "no failure";
}

/// Writes `count` samples of 8-bit mono silence as a WAVE file: one byte a sample,
/// so that hours of audio at a low rate stay a small file.
void writeSilentWav(const std::filesystem::path& path, std::uint32_t count, std::uint32_t sampleRate)
{
    std::string header = "RIFF????WAVEfmt ";
    auto put = [&](std::uint32_t value, int bytes) { header.append(reinterpret_cast<const char*>(&value), bytes); };
    put(16, 4);
    put(1, 2); // integer samples
    put(1, 2); // one channel
    put(sampleRate, 4);
    put(sampleRate, 4); // bytes a second
    put(1, 2);          // bytes a sample
    put(8, 2);          // bits a sample
    header += "data";
    put(count, 4);
    const std::uint32_t riffSize = static_cast<std::uint32_t>(header.size()) - 8 + count;
    header.replace(4, 4, reinterpret_cast<const char*>(&riffSize), 4);
    std::ofstream out(path, std::ios::binary);
    out << header << std::string(count, '\x80');
}

/// Every sample of the music, read in blocks of 1000 frames.
std::vector<std::int16_t> everySample(const PcmAudio& audio, std::size_t first = 0)
{
    std::vector<std::int16_t> samples;
    const PcmAudio::Reader read = audio.readFrom(first);
    std::vector<std::int16_t> block(2000);
    while (const std::size_t frames = read(block.data(), 1000))
        samples.insert(samples.end(), block.begin(), block.begin() + 2 * static_cast<std::ptrdiff_t>(frames));
    return samples;
}

class AudioLoaderTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
};

TEST_F(AudioLoaderTest, tenSecondsOfStereoAt44kBecomeMonoAt22k)
{
    const auto left = sine(440, 0.5, 10, 44100);
    const auto right = sine(660, 0.5, 10, 44100);
    const auto file = folder.path() / "stereo.wav";
    test::writeWavFile(file, test::interleave({left, right}), 2, 44100);

    const auto samples = AudioLoader::mono(file, 22050);

    EXPECT_NEAR(static_cast<double>(samples.size()), 220500, 16);
    // Two tones of 0.5 averaged: never louder than 0.5, and clearly present.
    EXPECT_LT(largestMagnitude(samples), 0.52f);
    EXPECT_GT(largestMagnitude(samples), 0.4f);
}

TEST_F(AudioLoaderTest, channelsAreAveraged)
{
    // Each channel is x times a gain; the mono result must be x times their mean.
    struct Case {
        const char* name;
        std::vector<float> gains;
        float expectedGain;
    };
    const Case cases[] = {
        {"opposite channels cancel", {1, -1}, 0},
        {"one silent channel halves", {1, 0}, 0.5f},
        {"equal channels stay", {1, 1}, 1},
        {"mono passes through", {1}, 1},
        {"three channels", {1, 1, -1}, 1.0f / 3},
    };
    const auto x = sine(300, 0.8, 1, 22050);
    for (const auto& c : cases) {
        std::vector<std::vector<float>> channels;
        for (float gain : c.gains) {
            channels.emplace_back(x);
            for (float& sample : channels.back())
                sample *= gain;
        }
        const auto file = folder.path() / (std::string(c.name) + ".wav");
        test::writeWavFile(file, test::interleave(channels), static_cast<int>(channels.size()), 22050);

        const auto samples = AudioLoader::mono(file, 22050);

        ASSERT_EQ(samples.size(), x.size()) << c.name;
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(samples[i], c.expectedGain * x[i], 1e-6) << c.name << " at " << i;
    }
}

TEST_F(AudioLoaderTest, playbackKeepsLeftAndRightApart)
{
    const std::vector<float> left(22050, 0.5f), right(22050, -0.25f);
    const auto file = folder.path() / "sides.wav";
    test::writeWavFile(file, test::interleave({left, right}), 2, 22050);

    const auto samples = everySample(*AudioLoader::stereoStream(file, 44100));

    ASSERT_NEAR(static_cast<double>(samples.size()), 2 * 44100, 64);
    // Away from the resampler's edges the levels are exact.
    for (std::size_t frame = 1000; frame < 43000; frame += 997) {
        EXPECT_NEAR(samples[2 * frame], 16384, 2) << frame;
        EXPECT_NEAR(samples[2 * frame + 1], -8192, 2) << frame;
    }
}

TEST_F(AudioLoaderTest, playbackIsDecodedBlockByBlockFromAnyFrame)
{
    // Every frame tells its own number, so a reader that starts off by one shows.
    constexpr int rate = 8000;
    std::vector<float> left(3 * rate), right(3 * rate);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = static_cast<float>(i % 16384) / 32768.0f;
        right[i] = -left[i];
    }
    const auto file = folder.path() / "numbered.wav";
    test::writeWavFile(file, test::interleave({left, right}), 2, rate);

    const auto audio = AudioLoader::stereoStream(file, rate);
    ASSERT_EQ(audio->frames(), left.size());
    const std::vector<std::int16_t> whole = everySample(*audio);
    ASSERT_EQ(whole.size(), 2 * left.size());
    for (std::size_t frame : {0u, 1u, 4095u, 16384u})
        EXPECT_EQ(whole[2 * frame], static_cast<std::int16_t>(frame % 16384)) << frame;
    for (std::size_t first : {1u, 999u, 12345u, 3u * rate - 1, 3u * rate, 10u * rate}) {
        SCOPED_TRACE(first);
        const std::vector<std::int16_t> tail = everySample(*audio, first);
        const std::size_t from = 2 * std::min<std::size_t>(first, left.size());
        EXPECT_EQ(tail, std::vector<std::int16_t>(whole.begin() + static_cast<std::ptrdiff_t>(from), whole.end()));
    }

    std::filesystem::remove(file);
    EXPECT_TRUE(everySample(*audio, 100).empty()) << "music that is gone ends at once";
}

TEST_F(AudioLoaderTest, compressedMusicIsReadInStepFromAnyFrame)
{
    // A tone whose pitch rises, so that a reader out of step by a few samples differs.
    constexpr int rate = 44100;
    std::vector<float> tone(6 * rate);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        tone[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * (200 + 50 * t) * t));
    }
    const auto wav = folder.path() / "rising.wav";
    test::writeWavFile(wav, test::interleave({tone, tone}), 2, rate);
    for (const char* name : {"rising.flac", "rising.m4a", "rising.mp3"}) {
        SCOPED_TRACE(name);
        const auto file = folder.path() / name;
        ASSERT_TRUE(test::runFfmpeg({"-i", QString::fromStdString(wav.string()), QString::fromStdString(file.string())}));
        const auto audio = AudioLoader::stereoStream(file, rate);
        const std::vector<std::int16_t> whole = everySample(*audio);
        for (const std::size_t first : std::initializer_list<std::size_t>{rate / 3, 2 * rate + 1234, 5 * rate}) {
            const std::vector<std::int16_t> tail = everySample(*audio, first);
            ASSERT_GE(tail.size(), 2u * rate / 2) << first;
            int largest = 0;
            for (std::size_t i = 0; i < 2u * rate / 2; ++i)
                largest = std::max(largest, std::abs(tail[i] - whole[2 * first + i]));
            EXPECT_LT(largest, 1200) << "from frame " << first;
        }
    }
}

/// The peak memory of this process so far, in bytes.
std::size_t peakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

TEST_F(AudioLoaderTest, hoursOfMusicArePlayedWithoutBeingHeld)
{
    // Four hours held at 8 kHz in 16-bit stereo would take 440 MiB.
    constexpr int fileRate = 1000;
    constexpr int playRate = 8000;
    const auto file = folder.path() / "four-hours.wav";
    writeSilentWav(file, 4 * 3600 * fileRate, fileRate);
    const std::size_t before = peakMemory();

    const auto audio = AudioLoader::stereoStream(file, playRate);
    EXPECT_EQ(audio->frames(), 4u * 3600 * playRate);
    const std::vector<std::int16_t> lastSecond = everySample(*audio, audio->frames() - playRate);
    EXPECT_EQ(lastSecond.size(), 2u * playRate);
    EXPECT_LT(peakMemory() - before, 64u << 20);
}

TEST_F(AudioLoaderTest, decodesCompressedAudio)
{
    const auto wav = folder.path() / "tone.wav";
    const auto mp3 = folder.path() / "tone.mp3";
    test::writeWavFile(wav, test::interleave({sine(440, 0.5, 4, 44100), sine(440, 0.5, 4, 44100)}), 2, 44100);
    ASSERT_TRUE(test::runFfmpeg({"-i", QString::fromStdString(wav.string()), QString::fromStdString(mp3.string())}));

    const auto samples = AudioLoader::mono(mp3, 22050);

    EXPECT_NEAR(static_cast<double>(samples.size()), 4 * 22050, 1200);
    EXPECT_NEAR(largestMagnitude(samples), 0.5f, 0.05f);
}

TEST_F(AudioLoaderTest, namesThatLookLikeUrlsAreFiles)
{
    // A relative name that starts like a protocol must still be read as a file.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    test::writeWavFile("concat:http:x.wav", sine(440, 0.5, 1, 22050), 1, 22050);
    std::size_t length = 0;
    EXPECT_NO_THROW(length = AudioLoader::mono("concat:http:x.wav", 22050).size());
    std::filesystem::current_path(previous);
    EXPECT_EQ(length, 22050u);
}

TEST_F(AudioLoaderTest, unreadableFilesFailWithTheDecodersReason)
{
    // The decoder's own reason follows the prefix; its wording is FFmpeg's.
    const std::string prefix = "Couldn't read the audio: ";
    for (const char* name : {"notes.txt", "notes.mp3"}) {
        const auto text = folder.path() / name;
        std::ofstream(text) << "These are not the sounds you are looking for.\n";
        const std::string failure = failureOf(text);
        EXPECT_EQ(failure.substr(0, prefix.size()), prefix) << name;
        EXPECT_GT(failure.size(), prefix.size() + 3) << name;
    }
    EXPECT_EQ(failureOf(folder.path() / "missing.wav"), "Couldn't read the audio: No such file or directory");
    const test::GuardedFifo pipe(folder.path() / "pipe.wav");
    EXPECT_EQ(failureOf(pipe.path()), "Couldn't read the audio: it is not a regular file");
    EXPECT_FALSE(pipe.wasOpened()) << "a pipe is refused before it is opened";

    const auto picture = folder.path() / "still.png";
    ASSERT_TRUE(test::runFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=16x16", "-frames:v", "1",
                                 QString::fromStdString(picture.string())}));
    EXPECT_EQ(failureOf(picture), "Couldn't read the audio: unsupported format. It isn't a sound file Reelcraft "
                                  "can read: choose an MP3, M4A, AAC, WAV, AIFF, CAF or FLAC file.");
}

TEST_F(AudioLoaderTest, sampleRatesOutside1kHzTo768kHzAreRefused)
{
    // 10 KB stating 1 Hz would otherwise stand for 41 minutes: 55 million samples at 22 050 Hz.
    struct Case {
        int rate;
        std::string failure;
    };
    const Case cases[] = {
        {1, "Couldn't read the audio: its sample rate of 1 Hz is not supported"},
        {999, "Couldn't read the audio: its sample rate of 999 Hz is not supported"},
        {1000, "no failure"},
        {768000, "no failure"},
        {768001, "Couldn't read the audio: its sample rate of 768001 Hz is not supported"},
    };
    for (const Case& c : cases) {
        const auto file = folder.path() / ("rate-" + std::to_string(c.rate) + ".wav");
        test::writeWavFile(file, std::vector<float>(2500, 0.25f), 1, c.rate);
        EXPECT_EQ(failureOf(file), c.failure) << c.rate;
    }
    EXPECT_THROW(AudioLoader::stereoStream(folder.path() / "rate-1.wav", 44100), AudioAnalysisError) << "nor played";
}

TEST_F(AudioLoaderTest, decodingStopsPastFourHoursAtTheTargetRate)
{
    constexpr int rate = 1000;
    constexpr std::uint32_t fourHours = 4 * 3600 * rate;
    const auto longest = folder.path() / "four-hours.wav";
    writeSilentWav(longest, fourHours, rate);
    EXPECT_EQ(AudioLoader::mono(longest, rate).size(), fourHours);

    const auto longer = folder.path() / "longer.wav";
    writeSilentWav(longer, fourHours + rate, rate);
    EXPECT_EQ(failureOf(longer, rate), "Couldn't read the audio: it is longer than 4 hours");
}

} // namespace
} // namespace zoetra
