#include "kit/analysis/DSPBeatDetector.hpp"
#include "testing/BeatScores.hpp"
#include "testing/RenderedSongs.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using test::beatScores::fMeasure;

// Songs rendered from MIDI by FluidSynth: their beats and bars are known from the score.
TEST(RenderedSongs, everySongGetsItsTempoBeatsAndBars)
{
    if (!std::filesystem::exists(test::soundFont))
        GTEST_SKIP() << "FluidSynth's General MIDI sound font is not installed";
    constexpr int rate = 22050;
    const test::TemporaryFolder folder;
    for (const test::Song& song : test::songs()) {
        const test::SyntheticTrack track = test::render(song, rate, folder.path());
        ASSERT_FALSE(track.samples.empty()) << song.name << ": FluidSynth rendered nothing";

        const MusicAnalysis analysis = DSPBeatDetector(4).analyze(track.samples, rate);

        SCOPED_TRACE(song.name);
        EXPECT_NEAR(analysis.bpm, song.bpm, 1);
        EXPECT_GE(fMeasure(track.beats, analysis.beats, 0.07), 0.95);
        EXPECT_LT(test::beatScores::medianAbsoluteError(track.beats, analysis.beats), 0.01) << "beats where the notes start";
        EXPECT_GE(fMeasure(track.downbeats, analysis.downbeats, 0.07), 0.95);
    }
}

} // namespace
} // namespace zoetra
