#include "kit/core/timing/BeatGrid.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace zoetra {
namespace {

TEST(BeatGrid, fixedTempoOverHalfAnHourGivesEveryBeatAndBar)
{
    const BeatGrid grid = BeatGrid::fixed(120, 0, 4, 1800);
    ASSERT_EQ(grid.beats.size(), 3601u);
    ASSERT_EQ(grid.downbeats.size(), 901u);
    for (std::size_t k = 0; k < grid.beats.size(); ++k)
        ASSERT_EQ(grid.beats[k], 0.5 * double(k)) << k;
    for (std::size_t k = 0; k < grid.downbeats.size(); ++k)
        ASSERT_EQ(grid.downbeats[k], 2.0 * double(k)) << k;
}

TEST(BeatGrid, offsetAndThreeBeatBars)
{
    const BeatGrid grid = BeatGrid::fixed(120, 2, 3, 10);
    ASSERT_EQ(grid.beats.size(), 17u);
    EXPECT_EQ(grid.beats.front(), 2);
    EXPECT_EQ(grid.beats.back(), 10);
    EXPECT_EQ(grid.downbeats, (std::vector<double>{2, 3.5, 5, 6.5, 8, 9.5}));
}

TEST(BeatGrid, eachBeatIsComputedFromItsIndexNotBySumming)
{
    const BeatGrid grid = BeatGrid::fixed(97, 0.1, 4, 1800);
    const double length = 60.0 / 97;
    EXPECT_EQ(grid.beats.back(), 0.1 + length * double(grid.beats.size() - 1));
    EXPECT_GE(grid.beats.back(), 1800);
    EXPECT_LT(grid.beats[grid.beats.size() - 2], 1800);
}

TEST(BeatGrid, valuesFromAHandEditedTempoNeverFailOrExplode)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double bpm, offset;
        long long beatsPerBar;
        std::size_t beats, downbeats;
    };
    const Case cases[] = {
        {0, 0, 4, 0, 0},
        {-120, 0, 4, 0, 0},
        {nan, 0, 4, 0, 0},
        {inf, 0, 4, 0, 0},
        {120, nan, 4, 0, 0},
        {120, -inf, 4, 0, 0},
        {120, 1800.25, 4, 0, 0},                  // offset after the duration
        {120, std::nextafter(1800.0, 1e9), 4, 0, 0}, // a hair after: the quotient rounds to -0
        {120, 1800, 4, 1, 1},                     // exactly at the duration: one beat
        {1e12, 0, 4, BeatGrid::maxBeats, BeatGrid::maxBeats / 4},
        {std::numeric_limits<double>::max(), 0, 4, BeatGrid::maxBeats, BeatGrid::maxBeats / 4},
        {120, 0, 0, 3601, 0},
        {120, 0, -2, 3601, 0},
        {120, 0, 1, 3601, 3601},
        {1e-300, 0, 4, 2, 1}, // one enormous beat
    };
    for (const Case& c : cases) {
        const BeatGrid grid = BeatGrid::fixed(c.bpm, c.offset, c.beatsPerBar, 1800);
        EXPECT_EQ(grid.beats.size(), c.beats) << c.bpm << " " << c.offset << " " << c.beatsPerBar;
        EXPECT_EQ(grid.downbeats.size(), c.downbeats) << c.bpm << " " << c.offset << " " << c.beatsPerBar;
    }
}

} // namespace
} // namespace zoetra
