// Beats and bars of the signal-processing detector on real songs nobody tuned
// it for: the MIDI files that Debian's music packages ship (MMA's examples and
// its groove library, playmidi's examples), rendered with FluidSynth's General
// MIDI font (`fluidsynth`, `fluid-soundfont-gm`, `mma`, `playmidi`,
// `libsmf-dev`; `scripts/install-deps.sh --bench` installs them). The truth is
// each file's tempo map and time signatures. Every song runs once; its counters are
//   true_bpm    the file's tempo (60 ÷ the median beat interval),
//   bpm         the tempo found,
//   F70         the beat F-measure at ±70 ms,
//   err_ms      the median distance from a true beat to the nearest found one,
//   down_F70    the downbeat F-measure at ±70 ms of the detector's bar phase,
//   vote_F70    the same beats with the bar phase of the plain low-frequency
//               vote (every beat's largest onset within three frames, the low
//               band counting twice, added up per phase; a tie goes to the
//               smaller phase), the floor the detector's bar phase must beat,
//   found       1 when the tempo is found (within 4 %),
// and "mean" averages them over all songs, "mean/found" over the songs whose tempo is found.
#include "MidiScore.hpp"
#include "kit/analysis/AudioAnalysisError.hpp"
#include "kit/analysis/DSPBeatDetector.hpp"
#include "tests/testing/BeatScores.hpp"
#include "tests/testing/RenderedSongs.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace {

using namespace zoetra;
namespace scores = test::beatScores;
namespace fs = std::filesystem;

constexpr int rate = 22050;
constexpr double tolerance = 0.07;

struct PackagedSong {
    const char* name;
    const char* style;
    /// Under /usr/share; a name ending in .gz is compressed.
    const char* path;
};

const PackagedSong packagedSongs[] = {
    {"8beat1", "rock", "mma/lib/pflib/8beat1.mid"},
    {"16beat1", "rock", "mma/lib/pflib/16beat1.mid"},
    {"rock1", "rock", "mma/lib/pflib/rock1.mid"},
    {"metal1", "rock", "mma/lib/pflib/metal1.mid"},
    {"slowrock", "rock", "mma/lib/pflib/slowrock.mid"},
    {"highfive", "rock", "mma/lib/pflib/highfive.mid"},
    {"metal2", "rock", "mma/lib/pflib/metal2.mid"},
    {"rockgroove", "50s-rock", "doc/mma/examples/midi-inc/mid2seq/rockgroove.mid"},
    {"shes-just-my-style", "50s-rock", "doc/mma/examples/midi-inc/mid2seq/shes-just-my-style.mid"},
    {"test", "50s-rock", "doc/mma/examples/midi-inc/mid2seq/test.mid"},
    {"barb", "soft-rock", "doc/mma/examples/aria/barb.mid"},
    {"bossa", "bossa-nova", "doc/mma/examples/aria/bossa.mid"},
    {"rndchords", "bossa-nova", "doc/mma/examples/rndset/rndchords.mid"},
    {"fella2", "rhumba", "doc/mma/examples/tutorial/fella2.mid"},
    {"hits", "bolero", "doc/mma/examples/triggers/hits.mid"},
    {"harmony", "swing", "doc/mma/examples/harmony/harmony.mid"},
    {"frankie", "foxtrot", "doc/mma/examples/midi-inc/frankie.mid"},
    {"convert4to5", "night-jazz", "doc/mma/examples/misc/convert4to5.mid"},
    {"when-or-where", "quickstep", "doc/mma/examples/aria/when-or-where.mid"},
    {"bill-bailey", "dixieland", "doc/mma/examples/simple/bill-bailey.mid"},
    {"girl", "jazz-guitar", "doc/mma/examples/aria/girl.mid"},
    {"solo", "folk", "doc/mma/examples/solo/solo.mid"},
    {"countme", "pop-band", "doc/mma/examples/midi-inc/mid2seq/countme.mid"},
    {"jazz", "jazz-band", "doc/playmidi/examples/jazz.mid.gz"},
    {"bach-invention-01", "baroque", "doc/playmidi/examples/bach-invention-01.mid.gz"},
    {"pldemo", "6/8-guitar", "doc/mma/examples/plectrum/pldemo.mid"},
    {"mandala", "6/8-guitar", "doc/mma/examples/plectrum/mandala.mid"},
};

struct Score {
    double trueBpm = 0;
    double bpm = 0;
    double f = 0;
    double errorMs = 0;
    double downbeatF = 0;
    double voteF = 0;
    bool found = false;
};

/// The bar phase of the plain vote: per phase, over its beats, 2 × the largest
/// low-band onset within three frames of the beat + the largest onset of all bands there.
int plainVote(const DSPBeatDetector::TrackedBeats& beats, int beatsPerBar)
{
    const int last = int(beats.envelope.size()) - 1;
    const auto largestAround = [&](const std::vector<float>& envelope, int frame) {
        return *std::max_element(envelope.begin() + std::max(frame - 3, 0),
                                 envelope.begin() + std::min(frame + 3, last) + 1);
    };
    std::vector<double> sums(std::size_t(beatsPerBar), 0.0);
    for (std::size_t j = 0; j < beats.frames.size(); ++j)
        sums[j % std::size_t(beatsPerBar)] +=
            2.0 * largestAround(beats.lowEnvelope, beats.frames[j]) + largestAround(beats.envelope, beats.frames[j]);
    int winner = 0;
    for (int phase = 1; phase < beatsPerBar; ++phase)
        if (sums[std::size_t(phase)] > sums[std::size_t(winner)])
            winner = phase;
    return winner;
}

/// The song's file as fluidsynth and libsmf read it: decompressed into `folder` when it is compressed.
fs::path readableFile(const PackagedSong& song, const fs::path& folder)
{
    const fs::path path = fs::path("/usr/share") / song.path;
    if (path.extension() != ".gz")
        return path;
    const fs::path plain = folder / path.stem();
    const std::string command = "gzip -dc '" + path.string() + "' > '" + plain.string() + "'";
    return std::system(command.c_str()) == 0 ? plain : fs::path();
}

/// The song scored, or nothing when it or the tools to render it are missing.
std::optional<Score> score(const PackagedSong& song, const fs::path& folder)
{
    const fs::path file = readableFile(song, folder);
    const bench::MidiScore truth = bench::readMidiScore(file);
    if (truth.beats.empty())
        return std::nullopt;
    const std::vector<float> samples = test::renderMidi(file, rate, folder);
    if (samples.empty())
        return std::nullopt;
    const DSPBeatDetector detector(truth.beatsPerBar);
    Score scored{.trueBpm = truth.bpm()};
    try {
        const DSPBeatDetector::TrackedBeats beats = detector.trackedBeats(samples, rate);
        const MusicAnalysis analysis = detector.withBars(beats, detector.barPhase(beats));
        const MusicAnalysis voted = detector.withBars(beats, plainVote(beats, truth.beatsPerBar));
        scored.bpm = analysis.bpm;
        scored.f = scores::fMeasure(truth.beats, analysis.beats, tolerance);
        scored.errorMs = 1000 * scores::medianAbsoluteError(truth.beats, analysis.beats);
        scored.downbeatF = scores::fMeasure(truth.downbeats, analysis.downbeats, tolerance);
        scored.voteF = scores::fMeasure(truth.downbeats, voted.downbeats, tolerance);
        scored.found = std::abs(scored.bpm - scored.trueBpm) <= 0.04 * scored.trueBpm;
    } catch (const AudioAnalysisError&) {
    }
    return scored;
}

/// Every song's score, by name, computed once.
const std::map<std::string, std::optional<Score>>& scoredSongs()
{
    static const auto all = [] {
        const fs::path folder = fs::temp_directory_path() / ("reelcraft-packaged-songs-" + std::to_string(getpid()));
        fs::create_directories(folder);
        std::map<std::string, std::optional<Score>> scored;
        for (const PackagedSong& song : packagedSongs)
            scored[song.name] = score(song, folder);
        fs::remove_all(folder);
        return scored;
    }();
    return all;
}

void report(benchmark::State& state, const std::vector<Score>& scored)
{
    Score mean;
    double found = 0;
    for (const Score& s : scored) {
        const double share = 1.0 / double(scored.size());
        mean.trueBpm += share * s.trueBpm;
        mean.bpm += share * s.bpm;
        mean.f += share * s.f;
        mean.errorMs += share * s.errorMs;
        mean.downbeatF += share * s.downbeatF;
        mean.voteF += share * s.voteF;
        found += share * (s.found ? 1 : 0);
    }
    state.counters["true_bpm"] = mean.trueBpm;
    state.counters["bpm"] = mean.bpm;
    state.counters["F70"] = mean.f;
    state.counters["err_ms"] = mean.errorMs;
    state.counters["down_F70"] = mean.downbeatF;
    state.counters["vote_F70"] = mean.voteF;
    state.counters["found"] = found;
}

const char* missingTools = "the song or the tools to render it are missing (scripts/install-deps.sh --bench)";

void BM_Song(benchmark::State& state, std::string name)
{
    std::optional<Score> scored;
    for (auto _ : state)
        scored = scoredSongs().at(name);
    if (!scored)
        state.SkipWithError(missingTools);
    else
        report(state, {*scored});
}

void BM_Mean(benchmark::State& state, bool foundOnly)
{
    std::vector<Score> scored;
    for (auto _ : state) {
        scored.clear();
        for (const auto& [name, song] : scoredSongs())
            if (song && (song->found || !foundOnly))
                scored.push_back(*song);
    }
    if (scored.empty())
        state.SkipWithError(missingTools);
    else
        report(state, scored);
}

const bool registered = [] {
    for (const PackagedSong& song : packagedSongs)
        benchmark::RegisterBenchmark((std::string("Song/") + song.style + "/" + song.name).c_str(), BM_Song,
                                     std::string(song.name))
            ->Iterations(1);
    benchmark::RegisterBenchmark("Song/mean", BM_Mean, false)->Iterations(1);
    benchmark::RegisterBenchmark("Song/mean/found", BM_Mean, true)->Iterations(1);
    return true;
}();

} // namespace
