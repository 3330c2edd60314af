#include "kit/analysis/DSPBeatDetector.hpp"
#include "testing/BeatScores.hpp"
#include "testing/SyntheticMusic.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

using test::beatScores::fMeasure;

TEST(BeatTrackingAccuracy, findsTempoBeatsAndBarsOfASynthesisedTrack)
{
    struct Case {
        double bpm;
        int beatsPerBar;
    };
    // At 130 BPM a bar is a whole number of frames, so each beat of the bar
    // meets the frame grid the same way in every bar.
    for (const auto& c : {Case{126, 4}, Case{108, 3}, Case{100, 4}, Case{130, 4}, Case{145, 4}, Case{170, 4}}) {
        test::TrackRecipe recipe;
        recipe.bpm = c.bpm;
        recipe.beatsPerBar = c.beatsPerBar;
        const auto track = test::synthesiseTrack(recipe);

        const auto analysis = DSPBeatDetector(c.beatsPerBar).analyze(track.samples, recipe.sampleRate);

        SCOPED_TRACE(testing::Message() << c.bpm << " BPM in " << c.beatsPerBar);
        EXPECT_NEAR(analysis.bpm, c.bpm, 0.5);
        EXPECT_GE(fMeasure(track.beats, analysis.beats, 0.07), 0.9);
        EXPECT_LT(test::beatScores::medianAbsoluteError(track.beats, analysis.beats), 0.005) << "beats on the drums";
        EXPECT_GE(fMeasure(track.downbeats, analysis.downbeats, 0.07), 0.9) << "downbeats on the kicks";
        // The louder half starts a new phrase at bar 16.
        const double loudStart = track.downbeats[recipe.loudFromBar];
        bool boundary = false;
        for (const auto& phrase : analysis.phrases)
            boundary = boundary || std::abs(phrase.start - loudStart) < 0.07;
        EXPECT_TRUE(boundary) << "no phrase starts at " << loudStart;
    }
}

} // namespace
} // namespace zoetra
