#include "kit/analysis/AudioAnalysisError.hpp"
#include "kit/analysis/BeatThisDetector.hpp"
#include "kit/analysis/MelFilterbank.hpp"
#include "kit/analysis/neural/TensorFile.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

namespace zoetra {
namespace {

using Starts = std::vector<std::ptrdiff_t>;

/// A model whose outputs a test scripts per call; it records every input chunk.
class ScriptedModel : public BeatThisModel {
public:
    using Script = std::function<BeatThisScores(const std::vector<float>& chunk, int call)>;
    explicit ScriptedModel(Script script) : script_(std::move(script)) {}

    BeatThisScores predict(const std::vector<float>& chunk) const override
    {
        std::lock_guard lock(mutex_);
        inputs.push_back(chunk);
        return script_(chunk, int(inputs.size()) - 1);
    }

    mutable std::vector<std::vector<float>> inputs;

private:
    Script script_;
    mutable std::mutex mutex_;
};

std::vector<float> flatFilterbank() { return std::vector<float>(BeatThisDetector::filterbankSize, 0.0f); }

BeatThisDetector detectorWith(std::shared_ptr<const BeatThisModel> model, std::vector<float> filters = flatFilterbank())
{
    return BeatThisDetector(4, std::move(model), std::move(filters));
}

neural::TensorFile fixture(const std::string& name)
{
    std::ifstream file(std::string(ZOETRA_TEST_SOURCE_DIR) + "/analysis/neural/fixtures/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return neural::TensorFile::parse(bytes.str());
}

TEST(BeatThisDetector, chunksStartEvery1488FramesAndTheLastEndsSixFramesPastTheEnd)
{
    EXPECT_EQ(BeatThisDetector::chunkStarts(0), Starts{});
    EXPECT_EQ(BeatThisDetector::chunkStarts(1), Starts{-6});
    EXPECT_EQ(BeatThisDetector::chunkStarts(501), Starts{-6}); // 10 s
    EXPECT_EQ(BeatThisDetector::chunkStarts(1488), Starts{-6});
    EXPECT_EQ(BeatThisDetector::chunkStarts(1489), (Starts{-6, -5}));
    EXPECT_EQ(BeatThisDetector::chunkStarts(9001), (Starts{-6, 1482, 2970, 4458, 5946, 7434, 7507}));
}

// 9,001 frames (three minutes). Frame m's spectrogram row holds m + 1 in every
// band; the model echoes that marker as the beat score (so misplaced copies
// show) and reports which call it is as the downbeat score (so the owning chunk
// shows). Calls run from the last chunk to the first.
TEST(BeatThisDetector, everyFrameTakesItsScoresFromTheEarliestChunkWhoseInnerPartHoldsIt)
{
    const std::size_t frames = 9001;
    std::vector<float> spectrogram(frames * BeatThisDetector::bands);
    for (std::size_t m = 0; m < frames; ++m)
        std::fill_n(spectrogram.begin() + m * BeatThisDetector::bands, BeatThisDetector::bands, float(m + 1));
    const auto model = std::make_shared<ScriptedModel>([](const std::vector<float>& chunk, int call) {
        BeatThisScores scores;
        for (std::size_t i = 0; i < 1500; ++i) {
            scores.beat.push_back(chunk[i * BeatThisDetector::bands]);
            scores.downbeat.push_back(float(call));
        }
        return scores;
    });
    const BeatThisScores scores = detectorWith(model).predict(spectrogram, frames);
    ASSERT_EQ(scores.beat.size(), frames);
    ASSERT_EQ(model->inputs.size(), 7u);

    struct Ownership {
        std::size_t first, last;
        std::ptrdiff_t start;
        int call;
    };
    const Ownership table[] = {
        {0, 1487, -6, 6},         {1488, 2975, 1482, 5},    {2976, 4463, 2970, 4}, {4464, 5951, 4458, 3},
        {5952, 7439, 5946, 2},    {7440, 8927, 7434, 1}, // 7,513 … 8,927 are inner to both last chunks
        {8928, 9000, 7507, 0},
    };
    for (const Ownership& owner : table) {
        for (std::size_t frame = owner.first; frame <= owner.last; ++frame) {
            ASSERT_EQ(scores.downbeat[frame], float(owner.call)) << "frame " << frame << ", chunk " << owner.start;
            ASSERT_EQ(scores.beat[frame], float(frame + 1)) << "frame " << frame;
        }
    }
    // Rows outside the music are zeros: the first chunk's first 6 rows, the last
    // chunk's last 6.
    const auto rowOf = [](const std::vector<float>& chunk, std::size_t row) {
        return chunk[row * BeatThisDetector::bands];
    };
    EXPECT_EQ(rowOf(model->inputs[6], 5), 0.0f);
    EXPECT_EQ(rowOf(model->inputs[6], 6), 1.0f);
    EXPECT_EQ(rowOf(model->inputs[0], 1493), 9001.0f);
    EXPECT_EQ(rowOf(model->inputs[0], 1494), 0.0f);
}

TEST(BeatThisDetector, aModelWithoutEnoughOutputsFailsAsReturningNoPredictions)
{
    const auto model = std::make_shared<ScriptedModel>([](const std::vector<float>&, int) {
        return BeatThisScores{std::vector<float>(1500, 1.0f), std::vector<float>(1493, 1.0f)};
    });
    try {
        detectorWith(model).predict(std::vector<float>(10 * 128), 10);
        FAIL();
    } catch (const AudioAnalysisError& error) {
        EXPECT_EQ(error.description(), "Couldn't read the audio: Beat This! returned no predictions");
    }
}

struct PeakCase {
    const char* what;
    std::vector<float> scores;
    std::vector<double> peaks;
};

TEST(BeatThisDetector, peaksArePositiveMaximaOverSevenFramesWithTiedNeighboursMerged)
{
    const PeakCase cases[] = {
        {"single", {-1, -1, 2, -1, -1}, {2}},
        {"negative maxima are no peaks", {-3, -1, -3, -3, -3}, {}},
        {"zero is not above zero", {0, 0, 0}, {}},
        {"two tied neighbours", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 0}, {10.5}},
        {"a plateau of three", {1, 3, 3, 3, 1}, {2}},
        {"a smaller maximum three frames away is hidden", {0, 4, 0, 0, 2, 0, 0, 0}, {1}},
        {"four frames apart both count", {0, 4, 0, 0, 0, 2, 0, 0, 0}, {1, 5}},
        {"equal values apart are separate peaks", {1, 0, 0, 1, 0, 0, 1}, {0, 3, 6}},
        {"edges", {2, 1, 0, 0, 0, 1, 2}, {0, 6}},
        {"empty", {}, {}},
    };
    for (const PeakCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BeatThisDetector::peaks(c.scores), c.peaks);
    }
}

TEST(BeatThisDetector, downbeatPeaksVoteForTheBarPhaseOfTheirNearestBeats)
{
    std::vector<double> beats;
    for (int j = 0; j < 16; ++j)
        beats.push_back(0.5 * j);
    // Mostly on beats 1, 5, 9 (one stray vote for phase 2).
    EXPECT_EQ(BeatThisDetector::barPhase(beats, std::vector<double>{0.52, 2.48, 4.5, 1.0}, 4), 1);
    EXPECT_EQ(BeatThisDetector::barPhase(beats, std::vector<double>{}, 4), 0);
    // One vote each for phases 3 and 2: the smaller phase wins.
    EXPECT_EQ(BeatThisDetector::barPhase(beats, std::vector<double>{1.5, 3.0}, 4), 2);
    // Halfway between beats 2 and 3 counts for the earlier; past the end for the last.
    EXPECT_EQ(BeatThisDetector::barPhase(beats, std::vector<double>{1.25}, 4), 2);
    EXPECT_EQ(BeatThisDetector::barPhase(beats, std::vector<double>{99}, 4), 3);
    EXPECT_EQ(BeatThisDetector::barPhase(beats, std::vector<double>{-1}, 3), 0);
}

// A filterbank with band 0 = bin 100, band 1 = bin 101 and band 2 = bins 99 … 101.
std::vector<float> probeFilterbank()
{
    std::vector<float> filters = flatFilterbank();
    const auto set = [&](int bin, int band) { filters[std::size_t(bin) * 128 + band] = 1.0f; };
    set(100, 0);
    set(101, 1);
    set(99, 2);
    set(100, 2);
    set(101, 2);
    return filters;
}

TEST(BeatThisDetector, logMelOfASineAtAnExactBin)
{
    // A cosine of amplitude ½ at bin 100 (2153.3 Hz): a periodic Hann window of
    // 1,024 gives |X| = ½ · 256 at bin 100 and ½ · 128 at its neighbours, zero
    // elsewhere; ÷ 32 that is 4 and 2. So band 0 = 4, band 1 = 2, band 2 = 8,
    // and the values are ln(1 + 1000 · band).
    std::vector<float> samples(22050);
    for (std::size_t n = 0; n < samples.size(); ++n)
        samples[n] = float(0.5 * std::cos(2 * M_PI * 100 * double(n) / 1024 + 0.3));
    const BeatThisDetector detector(4, std::make_shared<ScriptedModel>(nullptr), probeFilterbank());
    const std::vector<float> spectrogram = detector.logMel(samples);
    ASSERT_EQ(spectrogram.size(), 51u * 128);
    for (const std::size_t frame : {2u, 25u, 48u}) { // whole windows inside the signal
        const float* bands = spectrogram.data() + frame * 128;
        EXPECT_NEAR(bands[0], std::log1p(4000.0), 1e-4);
        EXPECT_NEAR(bands[1], std::log1p(2000.0), 1e-4);
        EXPECT_NEAR(bands[2], std::log1p(8000.0), 1e-4);
        EXPECT_NEAR(bands[3], 0.0, 1e-6);
    }
}

TEST(BeatThisDetector, logMelOfOneSampleMirrorsItOverTheWholeWindow)
{
    // The window sees 1,024 copies of the sample: X[0] = Σ w = 512 and
    // |X[1]| = 256, ÷ 32 that is 16 and 8.
    std::vector<float> filters = flatFilterbank();
    filters[0] = 1.0f;       // band 0 = bin 0
    filters[128 + 1] = 1.0f; // band 1 = bin 1
    const BeatThisDetector detector(4, std::make_shared<ScriptedModel>(nullptr), filters);
    const std::vector<float> spectrogram = detector.logMel(std::vector<float>{1.0f});
    ASSERT_EQ(spectrogram.size(), 128u);
    EXPECT_NEAR(spectrogram[0], std::log1p(16000.0), 1e-4);
    EXPECT_NEAR(spectrogram[1], std::log1p(8000.0), 1e-4);
    EXPECT_EQ(BeatThisDetector(4, std::make_shared<ScriptedModel>(nullptr), filters)
                  .logMel(std::vector<float>(220500))
                  .size(),
              501u * 128); // 10 s give 501 frames
}

// The published preprocessing, computed by torchaudio for a random signal
// (scripts/make-beat-this-fixtures.py): its filterbank, and the log-mel
// spectrogram, whose 7 frames include both mirrored ends.
TEST(BeatThisDetector, filterbankAndLogMelMatchThePublishedPreprocessing)
{
    const neural::TensorFile reference = fixture("log-mel.tensors");
    const std::vector<float> expectedFilters = reference.take("filterbank", {513, 128});
    const std::vector<float> filters = slaneyMelFilterbank(22050, 1024, 128, 30, 11000);
    ASSERT_EQ(filters.size(), expectedFilters.size());
    for (std::size_t i = 0; i < filters.size(); ++i)
        ASSERT_NEAR(filters[i], expectedFilters[i], 1e-5) << "bin " << i / 128 << ", band " << i % 128;

    const BeatThisDetector detector(4, std::make_shared<ScriptedModel>(nullptr), filters);
    const std::vector<float> samples = reference.take("samples", {3000});
    const std::vector<float> expected = reference.take("spectrogram", {7, 128});
    const std::vector<float> spectrogram = detector.logMel(samples);
    ASSERT_EQ(spectrogram.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(spectrogram[i], expected[i], 1e-4) << "frame " << i / 128 << ", band " << i % 128;
}

// A model that marks a beat every 25 frames (0.5 s) and downbeats on beats
// 1, 5, 9, …, as a one-chunk song (the chunk starts at frame −6) sees it.
std::shared_ptr<ScriptedModel> beatEveryHalfSecond()
{
    return std::make_shared<ScriptedModel>([](const std::vector<float>&, int) {
        BeatThisScores scores{std::vector<float>(1500, -5.0f), std::vector<float>(1500, -5.0f)};
        for (int frame = 0; frame + 6 < 1500; frame += 25) {
            scores.beat[std::size_t(frame + 6)] = 3.0f;
            if ((frame / 25) % 4 == 1)
                scores.downbeat[std::size_t(frame + 6)] = 2.0f;
        }
        return scores;
    });
}

TEST(BeatThisDetector, analyzeTakesBeatsFromPeaksAndTheBarPhaseFromTheDownbeatVote)
{
    const std::vector<float> samples(10 * 22050, 0.0f);
    const MusicAnalysis analysis = detectorWith(beatEveryHalfSecond()).analyze(samples, 22050);
    ASSERT_EQ(analysis.beats.size(), 21u); // frames 0, 25, …, 500
    EXPECT_DOUBLE_EQ(analysis.beats[3], 1.5);
    EXPECT_DOUBLE_EQ(analysis.beats.back(), 10.0);
    const std::vector<double> downbeats{0.5, 2.5, 4.5, 6.5, 8.5};
    EXPECT_EQ(analysis.downbeats, downbeats);
    EXPECT_DOUBLE_EQ(analysis.bpm, 120);
    EXPECT_DOUBLE_EQ(analysis.duration, 10);
    ASSERT_FALSE(analysis.phrases.empty());
    EXPECT_EQ(analysis.phrases.front().start, 0);
    EXPECT_EQ(analysis.phrases.back().end, 10);
}

TEST(BeatThisDetector, analyzeRefusesShortAudioFewBeatsAndOtherRates)
{
    const auto model = beatEveryHalfSecond();
    const BeatThisDetector detector = detectorWith(model);
    const auto descriptionOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const AudioAnalysisError& error) {
            return error.description();
        }
        return std::string("no error");
    };
    EXPECT_EQ(descriptionOf([&] { detector.analyze(std::vector<float>(66150), 22050); }),
              "The audio is too short to find a beat");
    EXPECT_TRUE(model->inputs.empty()); // refused before the model runs
    EXPECT_EQ(descriptionOf([&] { detector.analyze(std::vector<float>(88200), 44100); }),
              "Couldn't read the audio: Beat This! needs audio at 22050 Hz");

    const auto sparse = std::make_shared<ScriptedModel>([](const std::vector<float>&, int) {
        BeatThisScores scores{std::vector<float>(1500, -1.0f), std::vector<float>(1500, -1.0f)};
        for (const int frame : {10, 60, 110, 160, 210, 260, 310}) // 7 beats: less than two bars
            scores.beat[std::size_t(frame)] = 1.0f;
        return scores;
    });
    EXPECT_EQ(descriptionOf([&] { detectorWith(sparse).analyze(std::vector<float>(10 * 22050), 22050); }),
              "The audio is too short to find a beat");
}

TEST(BeatThisDetector, aFilterbankOfAnotherSizeOrNoModelIsRefused)
{
    const auto model = beatEveryHalfSecond();
    EXPECT_THROW(BeatThisDetector(4, model, std::vector<float>(65663)), Error);
    EXPECT_THROW(BeatThisDetector(4, model, std::vector<float>{}), Error);
    EXPECT_THROW(BeatThisDetector(4, nullptr, flatFilterbank()), Error);
    EXPECT_THROW(BeatThisDetector(0, model, flatFilterbank()), Error);
}

} // namespace
} // namespace zoetra
