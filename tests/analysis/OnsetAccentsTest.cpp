/*
 * Checks how `onsetAccents::weighted` turns equal onsets into accents according to the loudness
 * that follows them. `Music` builds the envelope and loudness curves from two functions of the
 * frame, and each test varies one of them or silences both.
 */
#include "kit/analysis/OnsetAccents.hpp"

#include <gtest/gtest.h>

namespace zoetra::onsetAccentsTest {
namespace {

constexpr std::size_t frames = 2000;

/// Equal onsets every 40 frames over a steady `base` loudness, each followed by
/// a sound `peak(frame)` times as loud.
struct Music {
    std::vector<float> envelope = std::vector<float>(frames, 0.0f);
    std::vector<float> loudness = std::vector<float>(frames, 0.0f);

    Music(float (*base)(std::size_t frame), float (*peak)(std::size_t frame))
    {
        for (std::size_t i = 0; i < frames; ++i)
            loudness[i] = base(i);
        // Runs after the base fill, which would otherwise erase the peaks. The louder frames are
        // the three after the onset, not the onset frame itself, so a weight read at the onset
        // alone would miss them.
        for (std::size_t onset = 20; onset + 10 < frames; onset += 40) {
            envelope[onset] = 1;
            for (std::size_t k = onset + 1; k < onset + 4; ++k)
                loudness[k] = peak(onset) * base(onset);
        }
    }

    std::vector<float> accents() const { return onsetAccents::weighted(envelope, loudness); }
};

TEST(OnsetAccents, anOnsetWeighsAsLoudAsTheSoundItStarts)
{
    // 1060 % 80 is 20, so its peak is 6; 1020 % 80 is 60, so its peak is 3.
    const Music music([](std::size_t) { return 1.0f; }, [](std::size_t onset) { return onset % 80 == 20 ? 6.0f : 3.0f; });
    const auto accents = music.accents();
    EXPECT_NEAR(accents[1060] / accents[1020], 2, 0.1) << "twice as loud";
    EXPECT_FLOAT_EQ(*std::max_element(accents.begin(), accents.end()), 1);
    EXPECT_EQ(accents[1021], 0) << "no onset, no accent";
}

TEST(OnsetAccents, aQuietPassageCountsAsMuchAsALoudOne)
{
    const Music music([](std::size_t frame) { return frame < 1000 ? 0.05f : 1.0f; }, [](std::size_t) { return 3.0f; });
    const auto accents = music.accents();
    // Both onsets lie over 500 frames from the level change at 1000.
    EXPECT_NEAR(accents[420], accents[1620], 0.01);
}

TEST(OnsetAccents, silenceHasNoAccents)
{
    const Music music([](std::size_t) { return 0.0f; }, [](std::size_t) { return 3.0f; });
    EXPECT_EQ(music.accents(), std::vector<float>(frames, 0.0f));
    EXPECT_TRUE(onsetAccents::weighted({}, {}).empty());
}

} // namespace
} // namespace zoetra::onsetAccentsTest
