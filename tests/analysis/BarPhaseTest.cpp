#include "kit/analysis/BarPhase.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

constexpr int period = 40;
constexpr int beatCount = 41;

/// `count` beats every 40 frames; each beat's onset and its sound come from the case.
struct Music {
    std::vector<int> beatFrames;
    std::vector<float> envelope;
    std::vector<float> lowEnvelope;
    FrameMatrix bands;

    explicit Music(int count = beatCount)
        : envelope(count * period, 0.0f), lowEnvelope(count * period, 0.0f), bands(FrameMatrix::Zero(count * period, 40))
    {
        for (int j = 0; j < count; ++j)
            beatFrames.push_back(j * period);
    }

    /// Beat `j` with onsets of `strength` and, until the next beat, a sound in band `band`.
    void beat(int j, float strength, int band)
    {
        envelope[j * period] = strength;
        lowEnvelope[j * period] = strength;
        bands.block(j * period, band, period, 1).setConstant(3);
    }

    int phase() const { return BarPhase{beatFrames, envelope, lowEnvelope, bands, 4}.strongest(); }
};

TEST(BarPhase, theBarStartsOnItsStrongestAccent)
{
    struct Case {
        const char* name;
        float (*strength)(int beat);
        int (*band)(int beat);
        int phase;
    };
    const Case cases[] = {
        {"louder third beats, though the first phase has one beat more", [](int j) { return j % 4 == 3 ? 1.08f : 1.0f; },
         [](int) { return 10; }, 3},
        {"a higher click on every second beat", [](int) { return 1.0f; },
         [](int j) { return j % 4 == 2 ? 30 : 10; }, 2},
        {"a chord change on every second beat", [](int) { return 1.0f; },
         [](int j) { return 5 + 7 * (((j + 3) / 4) % 3); }, 1},
        {"nothing to tell the beats apart", [](int) { return 1.0f; }, [](int) { return 10; }, 0},
    };
    for (const Case& c : cases) {
        Music music;
        for (int j = 0; j < beatCount; ++j)
            music.beat(j, c.strength(j), c.band(j));
        EXPECT_EQ(music.phase(), c.phase) << c.name;
    }
}

TEST(BarPhase, theMusicsFirstBeatsWeighNoMoreOrLessThanTheRest)
{
    // Ten whole bars of a kick and a snare in turn, the bar's first kick a
    // different drum: every beat but the first has a bar before it to differ from.
    constexpr int bars = 10;
    Music music(4 * bars);
    for (int j = 0; j < 4 * bars; ++j)
        music.beat(j, 1.0f, j % 4 == 0 ? 12 : j % 2 == 0 ? 10 : 30);
    EXPECT_EQ(music.phase(), 0);
}

} // namespace
} // namespace zoetra
