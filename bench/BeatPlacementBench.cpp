// How close the signal-processing detector puts beats and downbeats to where
// the music has them: click tracks from 60 to 180 BPM, accented by loudness or
// by pitch, and songs rendered from MIDI with FluidSynth. Every case runs once;
// its counters are
//   err_ms    the median distance from a true beat to the nearest found beat,
//   F70       the beat F-measure at ±70 ms,
//   down_F70  the downbeat F-measure at ±70 ms (1 when every bar starts right),
//   bpm       the tempo found (single cases only),
// and the "mean" cases average them over their group.
#include "kit/analysis/DSPBeatDetector.hpp"
#include "tests/testing/BeatScores.hpp"
#include "tests/testing/RenderedSongs.hpp"
#include "tests/testing/SyntheticMusic.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

using namespace zoetra;
namespace scores = test::beatScores;

constexpr int rate = 22050;
constexpr double tolerance = 0.07;

struct Score {
    double errorMs = 0;
    double f = 0;
    double downbeatF = 0;
    double bpm = 0;
};

Score score(const test::SyntheticTrack& track)
{
    const MusicAnalysis analysis = DSPBeatDetector(4).analyze(track.samples, rate);
    return {1000 * scores::medianAbsoluteError(track.beats, analysis.beats),
            scores::fMeasure(track.beats, analysis.beats, tolerance),
            scores::fMeasure(track.downbeats, analysis.downbeats, tolerance), analysis.bpm};
}

void report(benchmark::State& state, const std::vector<Score>& scored)
{
    Score mean;
    for (const Score& s : scored) {
        mean.errorMs += s.errorMs / double(scored.size());
        mean.f += s.f / double(scored.size());
        mean.downbeatF += s.downbeatF / double(scored.size());
    }
    state.counters["err_ms"] = mean.errorMs;
    state.counters["F70"] = mean.f;
    state.counters["down_F70"] = mean.downbeatF;
    if (scored.size() == 1)
        state.counters["bpm"] = scored.front().bpm;
}

const std::vector<test::ClickRecipe>& clickRecipes(test::ClickAccent accent)
{
    static const auto make = [](test::ClickAccent kind) {
        std::vector<test::ClickRecipe> recipes;
        for (double bpm = 60; bpm <= 180; bpm += 15)
            recipes.push_back({.bpm = bpm, .accent = kind, .pickupBeats = int(bpm / 15) % 4, .seconds = 24});
        return recipes;
    };
    static const auto loud = make(test::ClickAccent::loudness);
    static const auto pitch = make(test::ClickAccent::pitch);
    return accent == test::ClickAccent::loudness ? loud : pitch;
}

const std::vector<test::SyntheticTrack>& renderedSongs()
{
    static const auto tracks = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("reelcraft-beat-songs-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::vector<test::SyntheticTrack> rendered;
        for (const test::Song& song : test::songs())
            rendered.push_back(test::render(song, rate, folder));
        std::filesystem::remove_all(folder);
        return rendered;
    }();
    return tracks;
}

void BM_ClickTrack(benchmark::State& state, test::ClickRecipe recipe)
{
    const auto track = test::clickTrack(recipe);
    std::vector<Score> scored;
    for (auto _ : state)
        scored = {score(track)};
    report(state, scored);
}

void BM_ClickTracksMean(benchmark::State& state, test::ClickAccent accent)
{
    std::vector<Score> scored;
    for (auto _ : state) {
        scored.clear();
        for (const auto& recipe : clickRecipes(accent))
            scored.push_back(score(test::clickTrack(recipe)));
    }
    report(state, scored);
}

void BM_RenderedSong(benchmark::State& state, std::size_t index)
{
    const auto& track = renderedSongs()[index];
    if (track.samples.empty()) {
        state.SkipWithError("FluidSynth and fluid-soundfont-gm are needed to render the songs");
        return;
    }
    std::vector<Score> scored;
    for (auto _ : state)
        scored = {score(track)};
    report(state, scored);
}

void BM_RenderedSongsMean(benchmark::State& state)
{
    if (renderedSongs().front().samples.empty()) {
        state.SkipWithError("FluidSynth and fluid-soundfont-gm are needed to render the songs");
        return;
    }
    std::vector<Score> scored;
    for (auto _ : state) {
        scored.clear();
        for (const auto& track : renderedSongs())
            scored.push_back(score(track));
    }
    report(state, scored);
}

const bool registered = [] {
    for (const auto accent : {test::ClickAccent::loudness, test::ClickAccent::pitch}) {
        const std::string kind = accent == test::ClickAccent::loudness ? "loudness" : "pitch";
        for (const auto& recipe : clickRecipes(accent))
            benchmark::RegisterBenchmark(("Click/" + kind + "/" + std::to_string(int(recipe.bpm))).c_str(),
                                         BM_ClickTrack, recipe)
                ->Iterations(1);
        benchmark::RegisterBenchmark(("Click/" + kind + "/mean").c_str(), BM_ClickTracksMean, accent)->Iterations(1);
    }
    const auto songs = test::songs();
    for (std::size_t i = 0; i < songs.size(); ++i)
        benchmark::RegisterBenchmark(("Song/" + songs[i].name + "/" + std::to_string(int(songs[i].bpm))).c_str(),
                                     BM_RenderedSong, i)
            ->Iterations(1);
    benchmark::RegisterBenchmark("Song/mean", BM_RenderedSongsMean)->Iterations(1);
    return true;
}();

} // namespace
