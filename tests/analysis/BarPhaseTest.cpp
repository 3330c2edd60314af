#include "kit/analysis/BarPhase.hpp"
#include "testing/BeatScores.hpp"
#include "testing/RenderedSongs.hpp"
#include "testing/SyntheticMusic.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <functional>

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

/// `song` rendered by FluidSynth, or nothing without its sound font.
test::SyntheticTrack rendered(const test::Song& song)
{
    const test::TemporaryFolder folder;
    return test::render(song, 22050, folder.path());
}

/// The rendered-songs recipe called `name`.
test::Song named(const std::string& name)
{
    for (const test::Song& song : test::songs())
        if (song.name == name)
            return song;
    return {};
}

/// A band in 4/4 at 130 BPM from its first sample on: drums, bass and chords
/// start together on a downbeat, and the kick and snare are loudest on the third
/// beat (a kick before and on it, the loudest snare after it).
test::SyntheticTrack bandFromTheFirstSample()
{
    test::Song song{"band", 130, 16, {{0, 0}, {1, 33}}, {}};
    song.leadInBeats = 0;
    test::addDrums(song, test::drums::kick, {0, 2, 2.5}, 110);
    test::addDrums(song, test::drums::snare, {1, 3}, 115);
    test::addDrums(song, test::drums::closedHat, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 70);
    test::addChords(song, 1, {{36}, {33}, {29}, {31}}, {0, 2}, 1.9, 95);
    test::addChords(song, 0, {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}, {0, 1, 2, 3}, 0.9, 75);
    return rendered(song);
}

/// The rock song at 100 BPM after a pickup: a snare and a bass note on each of the three beats before its first bar.
test::SyntheticTrack bandAfterAPickup()
{
    test::Song song = named("rock");
    song.leadInBeats = 3;
    for (const double beat : {-3.0, -2.0, -1.0}) {
        song.notes.push_back({beat, 0.25, 9, test::drums::snare, 100});
        song.notes.push_back({beat, 0.5, 1, 40 + int(beat), 90});
    }
    return rendered(song);
}

/// A band at 150 BPM whose beats sound alike, coming in at beat `entrance` of
/// the score after soft bass notes at the beats `softNotes` (the first bar starts at beat 0).
test::SyntheticTrack alikeBeatsAfterSoftNotes(std::vector<double> softNotes, double entrance)
{
    test::Song song{"entrance", 150, 8, {{0, 0}, {1, 33}}, {}};
    song.leadInBeats = 3;
    test::addDrums(song, test::drums::closedHat, {0, 1, 2, 3}, 90);
    test::addChords(song, 0, {{60, 64, 67}}, {0, 1, 2, 3}, 0.9, 100);
    test::addChords(song, 1, {{36}}, {0, 1, 2, 3}, 0.9, 100);
    std::erase_if(song.notes, [&](const test::Note& note) { return note.beat < entrance; });
    for (const double beat : softNotes)
        song.notes.push_back({beat, 0.4, 1, 36, 20});
    return rendered(song);
}

/// 16 seconds of equal noise bursts at 120 BPM: nothing tells where a bar starts.
test::SyntheticTrack equalNoiseBursts()
{
    constexpr int rate = 22050;
    test::SyntheticTrack track;
    track.samples.assign(16 * rate, 0.0f);
    test::synthetic::Noise noise;
    for (double time = 0.5; time < 15.9; time += 0.5) {
        test::synthetic::addHat(track.samples, std::size_t(time * rate), rate, 0.8f, noise);
        track.beats.push_back(time);
    }
    for (std::size_t j = 0; j < track.beats.size(); j += 4)
        track.downbeats.push_back(track.beats[j]);
    return track;
}

// Whole pieces of music through the detector: the bar starts on the downbeat the music has.
TEST(BarPhase, theBarStartsOnTheMusicsDownbeats)
{
    if (!std::filesystem::exists(test::soundFont))
        GTEST_SKIP() << "FluidSynth's General MIDI sound font is not installed";
    struct Case {
        const char* name;
        std::function<test::SyntheticTrack()> music;
    };
    const Case cases[] = {
        {"a band whose first note at 0 s is a downbeat, loudest on its third beats", bandFromTheFirstSample},
        {"a house track: a kick on every beat, claps on the second and fourth, chords from the first",
         [] { return rendered(named("house")); }},
        {"a band after a three-beat pickup", bandAfterAPickup},
        {"a band coming in on the second beat after a soft note on the first: the soft note starts the bar",
         [] { return alikeBeatsAfterSoftNotes({0}, 1); }},
        {"a band after a soft note half a beat before it: the band's first beat starts the bar",
         [] { return alikeBeatsAfterSoftNotes({-0.5}, 0); }},
        {"a band after soft notes in another time, the last a beat before it: the band's first beat starts the bar",
         [] { return alikeBeatsAfterSoftNotes({-2.6, -1.7, -1}, 0); }},
        {"equal clicks: the first starts the bar",
         [] { return test::clickTrack({.accent = test::ClickAccent::none, .pickupBeats = 0, .seconds = 16}); }},
        {"equal noise bursts: the first starts the bar", equalNoiseBursts},
    };
    for (const Case& c : cases) {
        const test::SyntheticTrack track = c.music();
        ASSERT_FALSE(track.samples.empty()) << c.name << ": FluidSynth rendered nothing";
        const MusicAnalysis analysis = DSPBeatDetector(4).analyze(track.samples, 22050);
        EXPECT_GE(test::beatScores::fMeasure(track.downbeats, analysis.downbeats, 0.07), 0.9) << c.name;
    }
}

} // namespace
} // namespace zoetra
