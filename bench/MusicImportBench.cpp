// Decoding and converting three minutes of music, as an import does.
// The counter "s_per_music_min" is seconds of work per minute of music.
#include "kit/core/io/AtomicFile.hpp"
#include "kit/media/AacConverter.hpp"
#include "kit/media/AudioLoader.hpp"
#include "tests/testing/SyntheticMusic.hpp"
#include "tests/testing/WavFile.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Two benchmarks share one synthetic track: one decodes its AAC form to mono at 22050 Hz, the
// other encodes its WAV form to AAC. Whichever runs first builds both files through files(), and
// the static holder removes them at exit. Both report through secondsPerMinute.
constexpr double minutes = 3;

/// A three-minute WAV and its AAC conversion, made once in the temporary folder.
struct Files {
    fs::path wav = fs::temp_directory_path() / "reelcraft-bench-music.wav";
    fs::path m4a = fs::temp_directory_path() / "reelcraft-bench-music.m4a";

    Files()
    {
        zoetra::test::TrackRecipe recipe;
        recipe.seconds = minutes * 60;
        recipe.sampleRate = 44100;
        const auto track = zoetra::test::synthesiseTrack(recipe);
        // Both channels get the same samples.
        zoetra::test::writeWavFile(wav, zoetra::test::interleave({track.samples, track.samples}), 2, 44100);
        // Converts the WAV just written, so it has to come second.
        zoetra::writeFileAtomically(m4a, zoetra::AacConverter::toM4a(wav));
    }
    ~Files()
    {
        fs::remove(wav);
        fs::remove(m4a);
    }
};

const Files& files()
{
    static const Files made;
    return made;
}

void secondsPerMinute(benchmark::State& state)
{
    // The library multiplies 3 by the iterations, divides by the measured time and inverts: 10
    // iterations in 6 s give 6 / (3 × 10) = 0.2.
    state.counters["s_per_music_min"] =
        benchmark::Counter(minutes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DecodeAacToMono22k(benchmark::State& state)
{
    // Fetched before the loop, so building the files is not timed.
    const fs::path& file = files().m4a;
    for (auto _ : state)
        benchmark::DoNotOptimize(zoetra::AudioLoader::mono(file, 22050));
    secondsPerMinute(state);
}
BENCHMARK(BM_DecodeAacToMono22k)->Unit(benchmark::kMillisecond);

void BM_ConvertWavToAac(benchmark::State& state)
{
    const fs::path& file = files().wav;
    for (auto _ : state)
        benchmark::DoNotOptimize(zoetra::AacConverter::toM4a(file));
    secondsPerMinute(state);
}
BENCHMARK(BM_ConvertWavToAac)->Unit(benchmark::kMillisecond);

} // namespace
