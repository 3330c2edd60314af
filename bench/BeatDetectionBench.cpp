// Signal-processing beat analysis of three minutes of synthesised music.
// The counter "s_per_music_min" is seconds of analysis per minute of music.
#include "kit/analysis/DSPBeatDetector.hpp"
#include "tests/testing/SyntheticMusic.hpp"

#include <benchmark/benchmark.h>

namespace {

constexpr double minutes = 3;

const zoetra::test::SyntheticTrack& threeMinutes()
{
    static const auto track = [] {
        zoetra::test::TrackRecipe recipe;
        recipe.seconds = minutes * 60;
        return zoetra::test::synthesiseTrack(recipe);
    }();
    return track;
}

void secondsPerMinute(benchmark::State& state)
{
    state.counters["s_per_music_min"] =
        benchmark::Counter(minutes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AnalyzeThreeMinutes(benchmark::State& state)
{
    const auto& samples = threeMinutes().samples;
    const zoetra::DSPBeatDetector detector(4);
    for (auto _ : state)
        benchmark::DoNotOptimize(detector.analyze(samples, 22050));
    secondsPerMinute(state);
}
BENCHMARK(BM_AnalyzeThreeMinutes)->Unit(benchmark::kMillisecond);

void BM_BandEnergiesThreeMinutes(benchmark::State& state)
{
    const auto& samples = threeMinutes().samples;
    for (auto _ : state)
        benchmark::DoNotOptimize(zoetra::DSPBeatDetector::bandEnergies(samples, 22050));
    secondsPerMinute(state);
}
BENCHMARK(BM_BandEnergiesThreeMinutes)->Unit(benchmark::kMillisecond);

} // namespace
