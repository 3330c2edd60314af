#include "kit/analysis/OnsetTiming.hpp"
#include "testing/SyntheticMusic.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

constexpr double rate = 22050;
constexpr int frameLength = 1024;
constexpr int hop = 256;

/// A 1 kHz burst starting at `at`, on a bed of quiet noise when `bed` is set.
std::vector<float> burstAt(std::size_t at, bool bed)
{
    std::vector<float> samples(40000, 0.0f);
    test::synthetic::Noise noise;
    if (bed)
        for (float& sample : samples)
            sample = 0.02f * noise.next();
    test::synthetic::addClick(samples, at, int(rate), 1000, 0.5f);
    return samples;
}

TEST(OnsetTiming, aBeatMovesFromItsFrameToWhereItsSoundStarts)
{
    struct Case {
        int frame;
        std::size_t soundStart;
        bool bed;
    };
    // Wherever the sound falls under the frame's window, early or late.
    for (const Case c : {Case{40, 40 * hop + 5, false}, Case{40, 40 * hop + 512, false},
                         Case{40, 40 * hop + 1000, false}, Case{77, 77 * hop + 300, true},
                         Case{77, 77 * hop + 1200, true}}) {
        const std::vector<int> frames{c.frame};
        const auto times = onsetTiming::soundStarts(burstAt(c.soundStart, c.bed), rate, frames, frameLength, hop);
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
