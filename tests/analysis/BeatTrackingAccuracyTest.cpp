#include "kit/analysis/DSPBeatDetector.hpp"
#include "testing/BeatScores.hpp"
#include "testing/SyntheticMusic.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace zoetra::beatTrackingAccuracyTest {
namespace {

using test::beatScores::fMeasure;
constexpr int rate = 22050;

enum class Wave { sine, sawtooth };

/// A note of `frequency` Hz that rises in 5 ms and fades over `seconds`: a
/// sine, or a sawtooth for a bright sound.
void addNote(std::vector<float>& out, double at, double frequency, double seconds, float gain, Wave wave = Wave::sine)
{
    const auto first = std::size_t(std::lround(at * rate));
    for (std::size_t i = 0; i < std::size_t(seconds * rate) && first + i < out.size(); ++i) {
        const double t = double(i) / rate;
        const double envelope = std::min(1.0, t / 0.005) * std::exp(-3 * t / seconds);
        const double cycle = frequency * t;
        const double value = wave == Wave::sine ? std::sin(2 * std::numbers::pi * cycle) : 2 * (cycle - std::floor(cycle)) - 1;
        out[first + i] += gain * float(value * envelope);
    }
}

/// Thirty seconds of four-on-the-floor house: a kick on every beat, a snare on
/// two and four, hi-hats on the offbeats, a bright bass line on 1-and, 2-a,
/// 3-and and 4-e (the last three a dotted eighth apart) and a chord stab on 1
/// and 3-and. The bass and the chords rise more than the kick.
test::SyntheticTrack houseTrack(double bpm)
{
    constexpr double seconds = 30;
    constexpr double roots[] = {65.41, 55, 43.65, 49};
    constexpr double chords[][3] = {{261.6, 329.6, 392}, {220, 261.6, 329.6}, {174.6, 220, 261.6}, {196, 246.9, 293.7}};
    test::SyntheticTrack track;
    track.samples.assign(std::size_t(seconds * rate), 0.0f);
    test::synthetic::Noise noise;
    const double beat = 60 / bpm;
    for (int j = 0; j * beat < seconds - 0.5; ++j) {
        const double time = j * beat;
        const auto at = std::size_t(std::lround(time * rate));
        track.beats.push_back(time);
        test::synthetic::addKick(track.samples, at, rate, 0.3f);
        if (j % 2 == 1)
            test::synthetic::addSnare(track.samples, at, rate, 0.3f, noise);
        test::synthetic::addHat(track.samples, std::size_t(std::lround((time + beat / 2) * rate)), rate, 0.05f, noise);
        if (j % 4 != 0)
            continue;
        track.downbeats.push_back(time);
        const int bar = j / 4 % 4;
        for (const double offset : {0.5, 1.75, 2.5, 3.25})
            addNote(track.samples, time + offset * beat, roots[bar], 0.3 * beat, 0.9f, Wave::sawtooth);
        for (const double offset : {0.0, 2.5})
            for (const double note : chords[bar])
                addNote(track.samples, time + offset * beat, note, 0.5 * beat, 0.3f, Wave::sawtooth);
    }
    return track;
}

/// Ten seconds of a band whose first bar starts on the first sample: kick on
/// one and three, snare on two and four, hi-hats on the eighths, and a bass
/// note and a chord on every beat, the chord changing with the bar. Every beat
/// of the bar is as loud as the others; only the chord tells where the bar starts.
test::SyntheticTrack bandFromTheFirstSample(double bpm)
{
    constexpr double seconds = 10;
    constexpr double roots[] = {110, 87.31, 98, 73.42};
    test::SyntheticTrack track;
    track.samples.assign(std::size_t(seconds * rate), 0.0f);
    test::synthetic::Noise noise;
    const double beat = 60 / bpm;
    for (int j = 0; j * beat < seconds - 0.5; ++j) {
        const double time = j * beat;
        const auto at = std::size_t(std::lround(time * rate));
        track.beats.push_back(time);
        if (j % 4 == 0)
            track.downbeats.push_back(time);
        if (j % 2 == 0)
            test::synthetic::addKick(track.samples, at, rate, 0.5f);
        else
            test::synthetic::addSnare(track.samples, at, rate, 0.4f, noise);
        test::synthetic::addHat(track.samples, at, rate, 0.2f, noise);
        test::synthetic::addHat(track.samples, std::size_t(std::lround((time + beat / 2) * rate)), rate, 0.2f, noise);
        const double root = roots[j / 4 % 4];
        addNote(track.samples, time, root, 0.9 * beat, 0.1f);
        for (const double harmonic : {4, 5, 6})
            addNote(track.samples, time, root * harmonic, 0.9 * beat, 0.03f);
    }
    return track;
}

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

TEST(BeatTrackingAccuracy, theBarStartsOnTheFirstSampleWhenTheMusicDoes)
{
    for (const double bpm : {130.0, 120.0, 110.0, 100.0}) {
        const auto track = bandFromTheFirstSample(bpm);

        const auto analysis = DSPBeatDetector(4).analyze(track.samples, rate);

        SCOPED_TRACE(testing::Message() << bpm << " BPM");
        ASSERT_FALSE(analysis.beats.empty());
        EXPECT_NEAR(analysis.beats.front(), 0, 0.005) << "the first note is a beat";
        EXPECT_GE(fMeasure(track.beats, analysis.beats, 0.07), 0.95);
        EXPECT_GE(fMeasure(track.downbeats, analysis.downbeats, 0.07), 0.95)
            << "downbeats " << testing::PrintToString(analysis.downbeats);
    }
}

TEST(BeatTrackingAccuracy, aKickOnEveryBeatGivesTheTempo)
{
    for (double bpm = 120; bpm <= 130; ++bpm) {
        const auto track = houseTrack(bpm);

        const auto analysis = DSPBeatDetector(4).analyze(track.samples, rate);

        SCOPED_TRACE(testing::Message() << bpm << " BPM");
        EXPECT_NEAR(analysis.bpm, bpm, 0.5);
        EXPECT_GE(fMeasure(track.beats, analysis.beats, 0.07), 0.95) << "beats on the kicks";
    }
}

} // namespace
} // namespace zoetra::beatTrackingAccuracyTest
