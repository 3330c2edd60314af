#include "kit/analysis/DSPBeatDetector.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

// Synthetic features: 10 frames a second, one bar every 2 seconds (20 frames),
// every band of a bar at that bar's level.
constexpr double frameRate = 10;
constexpr int framesPerBar = 20;

struct Song {
    std::vector<double> downbeats;
    FrameMatrix features;
    double duration;
};

Song songOfLevels(const std::vector<float>& levels)
{
    Song song{{}, FrameMatrix(levels.size() * framesPerBar, 8), 2.0 * levels.size()};
    for (std::size_t bar = 0; bar < levels.size(); ++bar) {
        song.downbeats.push_back(2.0 * bar);
        song.features.middleRows(bar * framesPerBar, framesPerBar).setConstant(levels[bar]);
    }
    return song;
}

/// Sections of eight bars at the given levels.
Song songOfSections(const std::vector<float>& sectionLevels)
{
    std::vector<float> levels;
    for (float level : sectionLevels)
        levels.insert(levels.end(), 8, level);
    return songOfLevels(levels);
}

std::vector<MusicAnalysis::Phrase> phrasesOf(const Song& song)
{
    return DSPBeatDetector::phrases(song.downbeats, song.duration, song.features, frameRate);
}

std::vector<std::string> labels(const std::vector<MusicAnalysis::Phrase>& phrases)
{
    std::vector<std::string> result;
    for (const auto& phrase : phrases)
        result.push_back(phrase.label);
    return result;
}

std::vector<double> starts(const std::vector<MusicAnalysis::Phrase>& phrases)
{
    std::vector<double> result;
    for (const auto& phrase : phrases)
        result.push_back(phrase.start);
    return result;
}

TEST(PhraseSegmentation, fewerThanTwoBarsGiveOneVerse)
{
    const FrameMatrix features = FrameMatrix::Constant(100, 8, 1.0f);
    const MusicAnalysis::Phrase whole{0, 9.5, "verse", 1};
    EXPECT_EQ(DSPBeatDetector::phrases({}, 9.5, features, frameRate), std::vector{whole});
    const std::vector<double> one{3.0};
    EXPECT_EQ(DSPBeatDetector::phrases(one, 9.5, features, frameRate), std::vector{whole});
}

TEST(PhraseSegmentation, uniformMusicIsOneDropUpToSixteenBarsAndSplitsAtEightBeyond)
{
    // Twelve bars of silence whose first downbeat comes late: one phrase from 0.
    Song quiet = songOfLevels(std::vector<float>(12, 0.0f));
    for (double& downbeat : quiet.downbeats)
        downbeat += 0.7;
    EXPECT_EQ(phrasesOf(quiet), (std::vector<MusicAnalysis::Phrase>{{0, 24, "drop", 1}}));

    // Twenty uniform bars: every candidate has novelty 0, bar 8 carries the bonus.
    const Song long20 = songOfLevels(std::vector<float>(20, 3.0f));
    EXPECT_EQ(phrasesOf(long20),
              (std::vector<MusicAnalysis::Phrase>{{0, 16, "drop", 1}, {16, 40, "verse", 1}}));
}

TEST(PhraseSegmentation, labelsFollowSectionEnergies)
{
    struct Case {
        std::vector<float> levels;
        std::vector<std::string> labels;
        std::vector<double> energies;
    };
    const Case cases[] = {
        {{1, 2, 4, 1.5}, {"intro", "build", "drop", "outro"}, {0, 1.0 / 3, 1, 1.0 / 6}},
        {{2, 4, 1, 4}, {"intro", "drop", "breakdown", "drop"}, {1.0 / 3, 1, 0, 1}},
        {{3, 1, 4}, {"verse", "breakdown", "drop"}, {2.0 / 3, 0, 1}},
        // With exactly two phrases the quieter last one is not an outro.
        {{4, 4, 1, 1}, {"drop", "breakdown"}, {1, 0}},
    };
    for (const auto& c : cases) {
        const Song song = songOfSections(c.levels);
        const auto phrases = phrasesOf(song);
        EXPECT_EQ(labels(phrases), c.labels);
        ASSERT_EQ(phrases.size(), c.energies.size());
        for (std::size_t i = 0; i < phrases.size(); ++i)
            EXPECT_NEAR(phrases[i].energy, c.energies[i], 1e-6) << i;
        EXPECT_EQ(phrases.front().start, 0);
        EXPECT_EQ(phrases.back().end, song.duration);
        for (std::size_t i = 1; i < phrases.size(); ++i)
            EXPECT_EQ(phrases[i].start, phrases[i - 1].end);
    }
}

TEST(PhraseSegmentation, boundariesPreferTheFourBarGridButKeepFourBarsApart)
{
    // Novelty by bar: 6 at bar 4, 12 at 5, 10 at 6, 4 at 7, 6 at 8, 8 at 9. The
    // peak at 5 does not snap to 4 (6 is not above 0.7 × 12); the peak at 9
    // snaps to 8 (6 > 0.7 × 8), which lies only three bars after 5, so that peak
    // adds nothing rather than a boundary at 9.
    const Song song = songOfLevels({4, 1, 1, 1, 1, 1, 4, 4, 1, 0, 4, 2, 0, 4, 4, 0});
    EXPECT_EQ(starts(phrasesOf(song)), (std::vector<double>{0, 10}));

    // A step on the grid makes a boundary exactly there.
    EXPECT_EQ(starts(phrasesOf(songOfSections({1, 3}))), (std::vector<double>{0, 16}));
}

TEST(PhraseSegmentation, theLastBarReadsTwoSecondsAndBarsPastTheEndReadTheLastFrame)
{
    // Four even bars followed by loud frames that lie more than two seconds
    // after the last downbeat: they belong to no bar, so the bars stay alike.
    Song tail = songOfLevels({2, 2, 2, 2});
    tail.features.conservativeResize(6 * framesPerBar, 8);
    tail.features.bottomRows(2 * framesPerBar).setConstant(10.0f);
    EXPECT_EQ(phrasesOf(tail), (std::vector<MusicAnalysis::Phrase>{{0, 8, "drop", 1}}));

    // Features that end after bar 2: bar 3 reads the last frame (level 1), not
    // nothing, so it is as loud as the others.
    Song cut = songOfLevels({1, 1, 1, 3});
    cut.features.conservativeResize(3 * framesPerBar, 8);
    EXPECT_EQ(phrasesOf(cut), (std::vector<MusicAnalysis::Phrase>{{0, 8, "drop", 1}}));
}

} // namespace
} // namespace zoetra
