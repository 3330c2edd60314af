/*
 * Drives DSPBeatDetector stage by stage and then as a whole, all on generated input. The early
 * tests call the static steps directly, in the order audio passes through them: band layout, band
 * energies, onset envelope, tempo period, beat tracking. Hand-built envelopes stand in for audio
 * there, so periods and beat positions are in frames. The later tests give sample buffers to
 * `analyze` and compare beats, downbeats, tempo and phrases in seconds. `rate` and `frameRate`
 * link the two scales.
 */
#include "kit/analysis/AudioAnalysisError.hpp"
#include "kit/analysis/DSPBeatDetector.hpp"
#include "testing/SyntheticMusic.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace zoetra::dspBeatDetectorTest {
namespace {

constexpr double rate = 22050;
constexpr double frameRate = rate / 256;

// Writes 1 kHz bursts of 220 samples (10 ms) into silence, the first at 0.25 s. `time` stays a
// double and is cut to a whole sample per click, so rounding never adds up: 0.25 s is sample
// 5512.5 and lands on 5512. The last burst is clipped at the end of the buffer.
std::vector<float> clickTrack(double bpm, double seconds)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate), 0.0f);
    for (double time = 0.25; time < seconds; time += 60 / bpm) {
        const auto at = static_cast<std::size_t>(time * rate);
        for (std::size_t i = 0; i < 220 && at + i < samples.size(); ++i)
            samples[at + i] = static_cast<float>(0.8 * std::sin(2 * std::numbers::pi * 1000 * i / rate));
    }
    return samples;
}

// Gaps between neighbouring values, one fewer than the values. Starting at index 1 makes an empty
// or single-element list give an empty result instead of wrapping `size() - 1`.
std::vector<double> differences(const std::vector<double>& values)
{
    std::vector<double> result;
    for (std::size_t i = 1; i < values.size(); ++i)
        result.push_back(values[i] - values[i - 1]);
    return result;
}

TEST(DSPBeatDetector, bandEdgesAt22050Hz)
{
    // Edges are DFT bin numbers, 22050 / 1024 = 21.5 Hz apart. 41 edges bound 40 bands and 9 bound
    // 8 features. `lowEnd` is exclusive: 8 means the low band stops at bin 7.
    const auto layout = DSPBeatDetector::BandLayout::forRate(rate);
    EXPECT_EQ(layout.bandEdges, (std::array<int, 41>{1,   2,   2,   2,   3,   3,   4,   4,   5,   6,   6,
                                                     7,   9,   10,  11,  13,  15,  17,  20,  23,  26,  29,
                                                     34,  39,  44,  50,  58,  66,  75,  86,  98,  112, 128,
                                                     146, 167, 191, 218, 249, 285, 325, 371}));
    EXPECT_EQ(layout.lowEnd, 8);
    EXPECT_EQ(layout.featureEdges, (std::array<int, 9>{2, 5, 10, 18, 35, 68, 129, 244, 464}));
}

TEST(DSPBeatDetector, framesStartEvery256SamplesLeavingOneOut)
{
    struct Case {
        std::size_t samples;
        long frames;
    };
    // The cases pin the count to (samples − 1024) / 256, rounded down and never below zero. A
    // buffer of exactly one 1024-sample window gives no frame, 1280 samples give one and 1536 give
    // two.
    for (const auto& c : {Case{0, 0}, Case{1023, 0}, Case{1024, 0}, Case{1279, 0}, Case{1280, 1},
                          Case{1535, 1}, Case{1536, 2}}) {
        const auto bands = DSPBeatDetector::bandEnergies(std::vector<float>(c.samples, 0.1f), rate);
        EXPECT_EQ(bands.bands.rows(), c.frames) << c.samples;
        EXPECT_EQ(bands.low.rows(), c.frames) << c.samples;
        EXPECT_EQ(bands.features.rows(), c.frames) << c.samples;
    }
}

TEST(DSPBeatDetector, bandValuesUseTwiceTheDftMagnitude)
{
    // A cosine on bin 1: under the Hann window |X[1]| = 256 and |X[2]| = 128, so
    // the magnitudes are 512 and 256 and every other bin is empty.
    std::vector<float> samples(4096);
    for (std::size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<float>(std::cos(2 * std::numbers::pi * n / 1024));
    // 4096 samples make (4096 − 1024) / 256 = 12 frames. Each starts a quarter of a cycle after
    // the one before, which changes the phase but not the magnitude, so one set of expected values
    // serves all twelve.
    const auto bands = DSPBeatDetector::bandEnergies(samples, rate);
    ASSERT_EQ(bands.bands.rows(), 12);
    for (int frame = 0; frame < 12; ++frame) {
        EXPECT_NEAR(bands.bands(frame, 0), std::log1p(10 * 512.0), 1e-3);   // bin 1 alone
        // Edges 1 and 2 of the layout are both 2, yet this band must still read bin 2: a band
        // whose edges coincide is not left empty.
        EXPECT_NEAR(bands.bands(frame, 1), std::log1p(10 * 256.0), 1e-3);   // bin 2 alone
        EXPECT_NEAR(bands.bands(frame, 4), 0, 1e-3);                        // bins 3 and 4
        EXPECT_NEAR(bands.low(frame, 0), std::log1p(10 * 768.0), 1e-3);     // sum of bins 1 to 7
        // The features scale differently from the bands: a mean instead of a sum, and no factor of
        // 10 inside the logarithm. Bins 2 to 4 hold 256, 0 and 0, hence 256 / 3.
        EXPECT_NEAR(bands.features(frame, 0), std::log1p(256.0 / 3), 1e-3); // mean of bins 2 to 4
        EXPECT_NEAR(bands.features(frame, 1), 0, 1e-3);
    }
}

TEST(DSPBeatDetector, onsetEnvelopeKeepsRisesAboveTheLocalMean)
{
    FrameMatrix frames(4, 2);
    // Filled row by row, one row per frame: (0,0), (1,0), (1,2), (0,0). The drop from (1,2) to
    // (0,0) must count as 0, not −3, because falls are no onsets.
    frames << 0, 0, 1, 0, 1, 2, 0, 0;
    // Flux 0, 1, 2, 0; mean 0.75; 0, 0.25, 1.25, 0 scaled by the largest.
    const std::vector<float> expected{0, 0.2f, 1, 0};
    const auto envelope = DSPBeatDetector::onsetEnvelope(frames);
    ASSERT_EQ(envelope.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(envelope[i], expected[i], 1e-6);

    // A single frame has no predecessor to rise from, so the envelope is empty. Five equal frames
    // give five zeros, which also shows that a largest value of 0 is not divided by.
    EXPECT_TRUE(DSPBeatDetector::onsetEnvelope(FrameMatrix::Ones(1, 3)).empty());
    EXPECT_EQ(DSPBeatDetector::onsetEnvelope(FrameMatrix::Ones(5, 3)), std::vector<float>(5, 0.0f));
}

TEST(DSPBeatDetector, tempoAndTrackingOnAnImpulseTrain)
{
    std::vector<float> envelope(1000, 0.0f);
    for (std::size_t i = 10; i < envelope.size(); i += 40)
        envelope[i] = 1;
    EXPECT_NEAR(DSPBeatDetector::tempoPeriod(envelope, frameRate, 4), 40, 0.5);
    const auto beats = DSPBeatDetector::trackBeats(envelope, 40, 100);
    ASSERT_FALSE(beats.empty());
    EXPECT_EQ(beats.front(), 10);
    for (std::size_t i = 1; i < beats.size(); ++i)
        EXPECT_EQ(beats[i] - beats[i - 1], 40);

    // With nothing to measure, the period falls back to exactly 27 frames, or 60 × 86.13 / 27 =
    // 191.4 BPM. The silence test further down relies on this value.
    EXPECT_EQ(DSPBeatDetector::tempoPeriod(std::vector<float>(1000, 0.0f), frameRate, 4), 27);
    EXPECT_EQ(DSPBeatDetector::tempoPeriod({}, frameRate, 4), 27);
    EXPECT_TRUE(DSPBeatDetector::trackBeats({}, 40, 100).empty());
    // A period of one frame leaves no room between beats, so the tracker returns nothing even
    // though this envelope has onsets.
    EXPECT_TRUE(DSPBeatDetector::trackBeats(envelope, 1, 100).empty());
}

TEST(DSPBeatDetector, tempoIsFoundAcrossTheWholeRange)
{
    struct Case {
        const char* name;
        // In frames, 60 × 86.13 / BPM: 150 BPM gives 34.45.
        double period;
        double offbeat; // strength of an onset halfway between the beats
    };
    const Case cases[] = {
        {"60 BPM, the slowest", 86.13, 0},
        {"80 BPM with nothing between the beats", 64.6, 0},
        {"80 BPM with weak offbeats", 64.6, 0.3},
        {"150 BPM", 34.45, 0},
        {"175 BPM", 29.53, 0},
        {"190 BPM, the fastest", 27.2, 0},
    };
    for (const Case& c : cases) {
        std::vector<float> envelope(2000, 0.0f);
        // `at` keeps its fraction and only the index is rounded, so a period of 34.45 puts onsets
        // at 10, 44, 79 and 113. The gaps switch between 34 and 35 frames, and the estimate has to
        // come out between them.
        for (double at = 10; at + c.period / 2 < envelope.size(); at += c.period) {
            envelope[std::size_t(std::lround(at))] = 1;
            envelope[std::size_t(std::lround(at + c.period / 2))] = c.offbeat;
        }
        EXPECT_NEAR(DSPBeatDetector::tempoPeriod(envelope, frameRate, 4), c.period, 0.5) << c.name;
    }
}

TEST(DSPBeatDetector, theBarTellsApartTempiOfThreeToTwoOrFourToThree)
{
    struct Onset {
        double beat; // within the bar
        float strength;
    };
    struct Case {
        const char* name;
        double bpm;
        std::vector<Onset> bar; // one bar of four beats
    };
    // Each wrong tempo in the names is a simple ratio away. At 172 BPM a beat is 30.05 frames and
    // three eighths are 45.07, which reads as 115 BPM. At 125 BPM a beat is 41.34 frames and three
    // quarters of it 31.0, which reads as 166.7.
    const Case cases[] = {
        // The kick on 1 and on the "and" of 2 make three eighths repeat more than two.
        {"a breakbeat at 172 BPM, not 115",
         172,
         {{0, 1}, {0.5, 0.3}, {1, 0.8}, {1.5, 0.9}, {2, 0.3}, {2.5, 0.6}, {3, 0.8}, {3.5, 0.3}}},
        // Two triplet eighths make a pulse half as fast again, but its bar is not the music's.
        {"a shuffle at 100 BPM, not 150",
         100,
         {{0, 1}, {2.0 / 3, 0.6}, {1, 0.8}, {5.0 / 3, 0.6}, {2, 1}, {8.0 / 3, 0.6}, {3, 0.8}, {11.0 / 3, 0.6}}},
        // A kick on every beat under a bass line that rises more than the kick,
        // three of its notes a dotted eighth apart: three quarters of a beat
        // repeat as well as a beat, but four of them are no bar.
        {"house at 125 BPM, not 166.7",
         125,
         {{0, 0.7}, {0.5, 0.5}, {1, 0.75}, {1.75, 0.8}, {2, 0.2}, {2.5, 1}, {3, 0.5}, {3.25, 0.4}}},
    };
    for (const Case& c : cases) {
        const double beat = 60 * frameRate / c.bpm;
        std::vector<float> envelope(2500, 0.0f);
        // A bar is written only if all of it fits, so the onset indices need no check of their
        // own.
        for (double bar = 10; bar + 4 * beat < envelope.size(); bar += 4 * beat)
            for (const Onset& onset : c.bar)
                envelope[std::size_t(std::lround(bar + onset.beat * beat))] = onset.strength;
        EXPECT_NEAR(DSPBeatDetector::tempoPeriod(envelope, frameRate, 4), beat, 0.5) << c.name;
    }
}

TEST(DSPBeatDetector, shortAudioIsRefusedWhateverItHolds)
{
    struct Case {
        const char* name;
        std::vector<float> samples;
        double sampleRate;
        int beatsPerBar;
    };
    // The first two cases last exactly 3 s at different rates, so the limit is a time and not a
    // sample count. The last one is long enough, but ten silent seconds hold only about 31 beats
    // on the 27-frame grid, far short of bars of 100.
    const Case cases[] = {
        {"3 s of clicks at 22,050 Hz", clickTrack(120, 3), rate, 4},
        {"3 s at 44,100 Hz", std::vector<float>(132300, 0.1f), 44100, 4},
        {"nothing", {}, rate, 4},
        {"fewer beats than two bars", std::vector<float>(10 * 22050, 0.0f), rate, 100},
    };
    for (const auto& c : cases) {
        try {
            DSPBeatDetector(c.beatsPerBar).analyze(c.samples, c.sampleRate);
            // Reached only if `analyze` returns. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const AudioAnalysisError& error) {
            EXPECT_EQ(error.description(), "The audio is too short to find a beat") << c.name;
        }
    }
    // One sample more than 3 s is accepted, even in silence: length decides, not content.
    EXPECT_NO_THROW(DSPBeatDetector(4).analyze(std::vector<float>(66151, 0.0f), rate));
}

TEST(DSPBeatDetector, clickTrackAt120Bpm)
{
    const auto samples = clickTrack(120, 20);
    const auto bands = DSPBeatDetector::bandEnergies(samples, rate);
    const auto envelope = DSPBeatDetector::onsetEnvelope(bands.bands);
    EXPECT_NEAR(DSPBeatDetector::tempoPeriod(envelope, frameRate, 4), 43.07, 0.3);

    const auto analysis = DSPBeatDetector(4).analyze(samples, rate);
    // Much tighter than the envelope's period above, where 0.3 frames in 43 would allow about 0.8
    // BPM.
    EXPECT_NEAR(analysis.bpm, 120, 0.01);
    EXPECT_DOUBLE_EQ(analysis.duration, 20);
    ASSERT_GE(analysis.beats.size(), 36u);
    for (double interval : differences(analysis.beats))
        EXPECT_NEAR(interval, 0.5, 0.015) << ::testing::PrintToString(analysis.beats);
    // Integer division rounded up, so a last bar that is cut short still has its downbeat: 38
    // beats give 41 / 4 = 10.
    ASSERT_EQ(analysis.downbeats.size(), (analysis.beats.size() + 3) / 4);
    for (double interval : differences(analysis.downbeats))
        EXPECT_NEAR(interval, 2.0, 0.03);
    for (double beat : analysis.beats) {
        // Finds the nearest click: a beat at 3.26 s is 6.02 steps after 0.25, rounds to 6 and is
        // compared with 3.25.
        const double click = 0.25 + 0.5 * std::round((beat - 0.25) / 0.5);
        EXPECT_NEAR(beat, click, 0.001) << "beats fall where the clicks start";
    }
}

TEST(DSPBeatDetector, clickTracksGiveTheirBeatsAndBars)
{
    using test::ClickAccent;
    struct Case {
        double bpm;
        ClickAccent accent;
        int pickupBeats;
    };
    const Case cases[] = {
        {60, ClickAccent::loudness, 0},  {90, ClickAccent::pitch, 2},    {120, ClickAccent::loudness, 1},
        {120, ClickAccent::pitch, 1},    {150, ClickAccent::pitch, 3},   {175, ClickAccent::loudness, 2},
        {180, ClickAccent::pitch, 0},    {105, ClickAccent::loudness, 3},
    };
    for (const Case& c : cases) {
        const auto track = test::clickTrack({.bpm = c.bpm, .accent = c.accent, .pickupBeats = c.pickupBeats});
        SCOPED_TRACE(testing::Message() << c.bpm << " BPM, accent by "
                                        << (c.accent == ClickAccent::loudness ? "loudness" : "pitch"));

        const auto analysis = DSPBeatDetector(4).analyze(track.samples, rate);

        EXPECT_NEAR(analysis.bpm, c.bpm, 0.1);
        // Stops here on a mismatch, because the loop below indexes both lists by the same `i`.
        ASSERT_EQ(analysis.beats.size(), track.beats.size()) << testing::PrintToString(analysis.beats);
        for (std::size_t i = 0; i < track.beats.size(); ++i)
            EXPECT_NEAR(analysis.beats[i], track.beats[i], 0.002) << "beat " << i;
        ASSERT_FALSE(analysis.downbeats.empty());
        EXPECT_NEAR(analysis.downbeats.front(), track.downbeats.front(), 0.002) << "the bar starts on the accent";
        EXPECT_EQ(analysis.downbeats.size(), track.downbeats.size());
    }
}

/// Click tracks whose first click may fall on the very first sample, the bar
/// starting there: every click is a beat, at the sample where it starts (within a
/// quarter of a millisecond, so that times kept to the millisecond are exact).
TEST(DSPBeatDetector, everyClickIsABeatAtItsOwnSampleFromTheFirstOn)
{
    // About 5.5 samples at 22,050 Hz. Frames are 256 samples (11.6 ms) apart, so beat times read
    // off the frame grid would not pass.
    constexpr double exact = 0.00025;
    for (const double bpm : {60.0, 90.0, 120.0, 150.0, 175.0, 190.0}) {
        for (const double firstBeat : {0.0, 0.25, 1.0}) {
            SCOPED_TRACE(testing::Message() << bpm << " BPM from " << firstBeat << " s");
            const auto track =
                test::clickTrack({.bpm = bpm, .pickupBeats = 0, .firstBeat = firstBeat, .seconds = 16});

            const auto analysis = DSPBeatDetector(4).analyze(track.samples, rate);

            const auto expectTimes = [&](const std::vector<double>& found, const std::vector<double>& clicks) {
                EXPECT_EQ(found.size(), clicks.size()) << testing::PrintToString(found);
                // A wrong count does not end the test, so the loop stops at the shorter list.
                for (std::size_t i = 0; i < std::min(found.size(), clicks.size()); ++i)
                    EXPECT_NEAR(found[i], clicks[i], exact) << i;
            };
            expectTimes(analysis.beats, track.beats);
            expectTimes(analysis.downbeats, track.downbeats);
        }
    }
}

TEST(DSPBeatDetector, noBeatIsLaidInTheSilenceOrTheTailAroundTheMusic)
{
    // Onsets every 40 frames from 200 to 600, then silence or a ringing tail of faint onsets.
    for (const float tail : {0.0f, 0.05f}) {
        std::vector<float> envelope(1000, 0.0f);
        // The faint onsets keep the 40-frame spacing, so regularity alone cannot rule them out.
        // From 200 to 600 there are (600 − 200) / 40 + 1 = 11 beats.
        for (std::size_t i = 200; i < envelope.size(); i += 40)
            envelope[i] = i <= 600 ? 1 : tail;
        const auto beats = DSPBeatDetector::trackBeats(envelope, 40, 100);
        ASSERT_FALSE(beats.empty());
        EXPECT_EQ(beats.front(), 200) << tail;
        EXPECT_EQ(beats.back(), 600) << tail;
        EXPECT_EQ(beats.size(), 11u) << tail;
    }
}

TEST(DSPBeatDetector, aHeldNoteThatStopsMakesNoBeatAfterTheLastOnset)
{
    // Clicks to 15.5 s over a bass line that sounds to 16 s, then silence: the
    // few milliseconds a coder pads, or a rest.
    for (const std::size_t silence : {std::size_t(480), std::size_t(rate / 2)}) {
        SCOPED_TRACE(testing::Message() << silence << " samples of silence");
        auto track = test::clicksOverBassLine(16, 22050);
        // Appends zeros and leaves `track.beats` and `track.downbeats` as they were, so an extra
        // beat where the bass stops shows up in the counts.
        track.samples.resize(track.samples.size() + silence, 0.0f);

        const auto analysis = DSPBeatDetector(4).analyze(track.samples, rate);

        ASSERT_EQ(analysis.beats.size(), track.beats.size()) << testing::PrintToString(analysis.beats);
        EXPECT_NEAR(analysis.beats.back(), 15.5, 0.002);
        EXPECT_EQ(analysis.downbeats.size(), track.downbeats.size()) << testing::PrintToString(analysis.downbeats);
    }
}

TEST(DSPBeatDetector, aQuietLastBeatStillBelongsToTheMusic)
{
    // Loud beats every 40 frames from 200 to 600; the last one only a hi-hat.
    std::vector<float> envelope(1000, 0.0f);
    for (std::size_t i = 200; i <= 600; i += 40)
        envelope[i] = 1;
    std::vector<float> accents = envelope;
    // Fainter than the 0.05 tail dropped in the test above. The beat survives because the second
    // argument, the unweighted envelope, still has a full onset at 600.
    accents[600] = 0.02f;
    const auto beats = DSPBeatDetector::trackBeats(accents, envelope, 40, 100);
    ASSERT_FALSE(beats.empty());
    EXPECT_EQ(beats.back(), 600);
    EXPECT_EQ(beats.size(), 11u);
}

TEST(DSPBeatDetector, silenceFallsBackToTheFastestTempoGrid)
{
    const auto analysis = DSPBeatDetector(4).analyze(std::vector<float>(10 * 22050, 0.0f), rate);
    EXPECT_NEAR(analysis.bpm, 60 / (27 / frameRate), 1e-9);
    ASSERT_FALSE(analysis.beats.empty());
    // Without a sound to start at, a beat sits at the centre of its frame.
    EXPECT_DOUBLE_EQ(analysis.beats.front(), 512 / rate);
    for (double interval : differences(analysis.beats))
        EXPECT_NEAR(interval, 27 / frameRate, 1e-9);
    // Every bar phase scores zero: the first beat starts the first bar.
    EXPECT_EQ(analysis.downbeats.front(), analysis.beats.front());
    EXPECT_EQ(analysis.downbeats[1], analysis.beats[4]);
    // Phrases cover the whole recording, including the stretch before the first beat.
    EXPECT_EQ(analysis.phrases.front().start, 0);
    EXPECT_EQ(analysis.phrases.back().end, 10);
}

} // namespace
} // namespace zoetra::dspBeatDetectorTest
