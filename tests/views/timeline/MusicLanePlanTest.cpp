// What the music lane draws: its title and tempo, the waveform bars of a
// window of video time, and the phrase lines and bands.
#include "app/views/timeline/MusicLanePlan.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using Waveform = MusicImporter::Waveform;

// The rate is 100 peaks a second, so the number of peaks sets the length of the music: 100 peaks
// last one second, two last 0.02 s.
Waveform waveformOf(std::vector<float> peaks) { return Waveform{100, std::move(peaks)}; }

// Start and end are seconds of music time. Energy stays 0 unless a case checks that it reaches the
// mark.
AudioAnalysis::Phrase phrase(double start, double end, std::string label, double energy = 0)
{
    return {start, end, std::move(label), energy};
}

// Compares side by side within 1e-9, because the expected boxes mix float peaks with double
// geometry and may differ in their last digits. The text names the failing case.
void expectNear(const QRectF& actual, const QRectF& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

TEST(MusicLanePlan, namesTheTrackByItsFileAndTempoElseMusicAtZeroBPM)
{
    // The title drops the folder and the extension, and the tempo is rounded to a whole number:
    // 127.6 gives 128.
    AudioAnalysis named;
    named.file = "assets/audio/Night Drive.m4a";
    named.bpm = 127.6;
    EXPECT_EQ(MusicLanePlan::title(named), "Night Drive");
    EXPECT_EQ(MusicLanePlan::tempo(named), "128 BPM");
    // An analysis with nothing filled in must read the same as having no analysis at all, so both
    // forms are checked against the same fallbacks.
    const AudioAnalysis bare;
    EXPECT_EQ(MusicLanePlan::title(bare), "Music");
    EXPECT_EQ(MusicLanePlan::tempo(bare), "0 BPM");
    EXPECT_EQ(MusicLanePlan::title(std::nullopt), "Music");
    EXPECT_EQ(MusicLanePlan::tempo(std::nullopt), "0 BPM");
    // The rest of each word is lowered too, so "BIG" becomes "Big" and does not keep its capitals.
    EXPECT_EQ(MusicLanePlan::capitalised("BIG drop"), "Big Drop");
}

TEST(MusicLanePlan, drawsNothingWithoutBothAWaveformAndAnAnalysis)
{
    const QSizeF lane(200, 34);
    const MusicLanePlan noAnalysis = MusicLanePlan::of(waveformOf({0.5f, 1}), std::nullopt, 0, 1, lane, false);
    EXPECT_TRUE(noAnalysis.waveformBars.empty());
    EXPECT_TRUE(noAnalysis.waveformPath.isEmpty());
    const MusicLanePlan noWaveform = MusicLanePlan::of(std::nullopt, AudioAnalysis{}, 0, 1, lane, false);
    EXPECT_TRUE(noWaveform.waveformBars.empty());
    // Bars stand 2 points apart, so 200 points hold 100 of them. The two peaks last 0.02 s,
    // exactly the window, so no bar falls past the end of the music and is left out.
    const MusicLanePlan both = MusicLanePlan::of(waveformOf({0.5f, 1}), AudioAnalysis{}, 0, 0.02, lane, false);
    EXPECT_EQ(both.waveformBars.size(), 100u);
    EXPECT_FALSE(both.waveformPath.isEmpty());
}

TEST(MusicLanePlan, eachBarShowsTheLoudestPeakOfItsSliceOfMusic)
{
    // Without phrase bands a lane 34 high has bars up to 28 high about y = 17.
    const double fill = 28;
    // The offset is added to video time to get music time. lo and hi bound the window in video
    // time, and width is the lane's.
    struct Case {
        const char* name;
        Waveform waveform;
        double offset, lo, hi, width;
        std::vector<QRectF> bars;
    };
    const std::vector<float> silence(100, 0.0f);
    // Peaks climb from 0 to 0.99, so the loudest one is the last. A bar that sampled the start or
    // the middle of its slice would come out too short.
    std::vector<float> rising(100);
    for (std::size_t i = 0; i < rising.size(); ++i)
        rising[i] = static_cast<float>(i) / 100;
    // In the third case four bars share 2 s, 0.5 s each, and the music ends after 1 s, so two
    // remain. In the fourth each bar takes 0.25 s and the offset of -0.5 delays the music to video
    // time 0.5, which is x = 4.
    const std::vector<Case> cases{
        {"silence draws 1-point bars on the centre line", waveformOf(silence), 0, 0, 1, 6,
         {{0, 16.5, 1.4, 1}, {2, 16.5, 1.4, 1}, {4, 16.5, 1.4, 1}}},
        {"a lane under 4 points draws one bar of the loudest peak", waveformOf(rising), 0, 0, 1, 3,
         {{0, 17 - fill * 0.99f / 2, 1.4, fill * 0.99f}}},
        {"bars past the music's end are left out", waveformOf(silence), 0, 0, 2, 8,
         {{0, 16.5, 1.4, 1}, {2, 16.5, 1.4, 1}}},
        {"bars before the music's start are left out", waveformOf(silence), -0.5, 0, 1, 8,
         {{4, 16.5, 1.4, 1}, {6, 16.5, 1.4, 1}}},
    };
    for (const Case& c : cases) {
        // The last argument is the space kept free above the bars. With 3 above and 3 below, a
        // lane 34 high leaves 28.
        const std::vector<QRectF> bars =
            MusicLanePlan::bars(c.waveform, c.offset, c.lo, c.hi, QSizeF(c.width, 34), 3);
        // Must stop the test on a mismatch, as the loop below indexes both lists by the same
        // count.
        ASSERT_EQ(bars.size(), c.bars.size()) << c.name;
        for (std::size_t i = 0; i < bars.size(); ++i)
            expectNear(bars[i], c.bars[i], c.name);
    }
}

TEST(MusicLanePlan, aShortWindowRepeatsTheSinglePeakOfEachSlice)
{
    // 30 bars over 0.03 s: a thousandth of a second each, a tenth of a peak.
    const std::vector<QRectF> bars =
        MusicLanePlan::bars(waveformOf({0.25f, 1, 0.5f}), 0, 0, 0.03, QSizeF(60, 46), 16);
    ASSERT_EQ(bars.size(), 30u);
    // 16 points are kept free at the top for the bands and 3 at the bottom, which leaves 27 and
    // puts the centre at 29.5.
    const double fill = 46 - 16 - 3;
    // Bars 0 to 9 fall in the first peak, 10 to 19 in the second and 20 to 29 in the third. The
    // sampled bars keep clear of those borders, where rounding could pick the neighbour.
    for (int i : {0, 4, 8})
        EXPECT_NEAR(bars[i].height(), fill * 0.25, 1e-6) << i;
    for (int i : {12, 16})
        EXPECT_NEAR(bars[i].height(), fill, 1e-6) << i;
    for (int i : {22, 28})
        EXPECT_NEAR(bars[i].height(), fill * 0.5, 1e-6) << i;
    EXPECT_NEAR(bars[0].center().y(), 16 + fill / 2, 1e-9);
}

TEST(MusicLanePlan, marksWherePhrasesStartAndBandsThoseWiderThan34Points)
{
    // 10 points a second over video time 10 … 30.
    const std::vector<AudioAnalysis::Phrase> phrases{
        phrase(0, 10, "before"),             // ends at the window's start: not shown
        phrase(5, 14, "intro", 0.2),         // starts before the window, 40 wide in it
        phrase(14, 17.3, "verse"),           // 33 wide: a line, no band
        phrase(17.3, 40, "BIG drop", 0.5),   // runs past the window's end
        phrase(30, 35, "after"),             // starts at the window's end: not shown
    };
    const QSizeF size(200, 46);
    const std::vector<MusicLanePlan::Phrase> marks = MusicLanePlan::phrases(phrases, 10, 30, size, true);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_FALSE(marks[0].startLine) << "no line for a phrase that starts before the window";
    ASSERT_TRUE(marks[0].band);
    // The visible part spans x 0 to 40, and the band is inset by 2 on both sides, giving 2 to 38.
    // The name starts 4 further in, at 6.
    expectNear(*marks[0].band, {2, 2, 36, 11}, "intro band from the left edge");
    EXPECT_EQ(marks[0].name, "Intro");
    EXPECT_DOUBLE_EQ(marks[0].nameX, 6);
    EXPECT_DOUBLE_EQ(marks[0].energy, 0.2);
    ASSERT_TRUE(marks[1].startLine);
    expectNear(*marks[1].startLine, {39.5, 0, 1, 46}, "verse line");
    EXPECT_FALSE(marks[1].band) << "34 points or less: no band";
    EXPECT_TRUE(marks[1].name.isEmpty());
    ASSERT_TRUE(marks[2].band);
    // 17.3 s lies at x = 73 and the window ends at 200. Insets of 2 make that 75 to 198, a width
    // of 123.
    expectNear(*marks[2].band, {75, 2, 123, 11}, "drop band up to the window's end");
    EXPECT_EQ(marks[2].name, "Big Drop");

    const std::vector<MusicLanePlan::Phrase> sceneLane = MusicLanePlan::phrases(phrases, 10, 30, size, false);
    ASSERT_EQ(sceneLane.size(), 3u);
    for (const MusicLanePlan::Phrase& mark : sceneLane)
        EXPECT_FALSE(mark.band) << "the scene lane draws only the lines";
    EXPECT_TRUE(sceneLane[1].startLine);
}

TEST(MusicLanePlan, placesPhrasesInVideoTimeBeforeTheOffset)
{
    // Video time is music time less the offset: "gone" becomes -2 to -1, "intro" -1 to 10 and
    // "drop" 10 to 28. At 10 points a second the drop's line is centred on x = 100.
    AudioAnalysis music;
    music.offset = 2;
    music.phrases = std::vector<AudioAnalysis::Phrase>{phrase(0, 1, "gone"), phrase(1, 12, "intro"),
                                                       phrase(12, 30, "drop")};
    const MusicLanePlan layout = MusicLanePlan::of(waveformOf({0.5f}), music, 0, 20, QSizeF(200, 46), true);
    ASSERT_EQ(layout.phraseMarks.size(), 2u) << "the phrase that ends before video time 0 is dropped";
    ASSERT_TRUE(layout.phraseMarks[1].startLine);
    expectNear(*layout.phraseMarks[1].startLine, {99.5, 0, 1, 46}, "the drop starts at video time 10");
}

} // namespace
} // namespace zoetra
