#include "kit/analysis/OnsetTiming.hpp"
#include "testing/SyntheticMusic.hpp"

#include <cmath>
#include <numbers>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

constexpr double rate = 22050;
constexpr int frameLength = 1024;
constexpr int hop = 256;

/// What lies around a burst besides silence.
enum class Surround {
    silence,
    /// A bed of quiet noise all along.
    noise,
    /// 5 ms of faint ringing (−60 dB) before the burst, as a resampler's filter leaves.
    ringing,
};

/// A 1 kHz burst starting at `at`.
std::vector<float> burstAt(std::size_t at, Surround surround)
{
    std::vector<float> samples(40000, 0.0f);
    test::synthetic::Noise noise;
    if (surround == Surround::noise)
        for (float& sample : samples)
            sample = 0.02f * noise.next();
    if (surround == Surround::ringing)
        for (std::size_t i = at - 110; i < at; ++i)
            samples[i] = 0.0005f * float(std::sin(2 * std::numbers::pi * 1000 * double(i) / rate));
    test::synthetic::addClick(samples, at, int(rate), 1000, 0.5f);
    return samples;
}

TEST(OnsetTiming, aBeatMovesFromItsFrameToWhereItsSoundStarts)
{
    struct Case {
        int frame;
        std::size_t soundStart;
        Surround surround;
    };
    // Wherever the sound falls under the frame's window, early or late.
    for (const Case c : {Case{40, 40 * hop + 5, Surround::silence}, Case{40, 40 * hop + 512, Surround::silence},
                         Case{40, 40 * hop + 1000, Surround::silence}, Case{77, 77 * hop + 300, Surround::noise},
                         Case{77, 77 * hop + 1200, Surround::noise}, Case{60, 60 * hop + 700, Surround::ringing}}) {
        const std::vector<int> frames{c.frame};
        const auto times = onsetTiming::soundStarts(burstAt(c.soundStart, c.surround), rate, frames, frameLength, hop);
        ASSERT_EQ(times.size(), 1u);
        // Within a quarter of a millisecond (the burst is a sine from phase 0: its first sample is silent).
        EXPECT_NEAR(times[0] * rate, double(c.soundStart), 5) << c.frame << " " << c.soundStart;
    }
}

TEST(OnsetTiming, aBeatWithoutASoundOfItsOwnMovesAsTheOthersDo)
{
    std::vector<float> samples(60000, 0.0f);
    for (const std::size_t at : {40 * hop + 700, 80 * hop + 700, 120 * hop + 700})
        test::synthetic::addClick(samples, at, int(rate), 1000, 0.5f);
    const std::vector<int> frames{40, 80, 120, 160};
    const auto times = onsetTiming::soundStarts(samples, rate, frames, frameLength, hop);
    ASSERT_EQ(times.size(), 4u);
    EXPECT_NEAR(times[3] * rate, 160 * hop + 700, 2) << "the silent beat keeps the clicks' distance to their frames";

    const auto silent = onsetTiming::soundStarts(std::vector<float>(60000, 0.0f), rate, frames, frameLength, hop);
    for (std::size_t j = 0; j < frames.size(); ++j)
        EXPECT_DOUBLE_EQ(silent[j] * rate, frames[j] * hop + frameLength / 2) << "in silence, the frame's centre";
}

} // namespace
} // namespace zoetra
