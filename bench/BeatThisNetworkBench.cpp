// The Beat This! network at its published size, random weights, one 1,500-frame
// chunk (the 1,488 inner frames the detector keeps are 29.76 s of music), on
// each kernel path the processor runs and on 1 and 2 threads; only on the path
// ZOETRA_NEURAL_KERNELS names, when it names one the processor runs (as the
// engine itself, which ignores other names).
// "seconds_per_minute" is the inference time per minute of music; the CPU
// column counts every thread, which shows the work apart from the waiting when
// other programs share the cores.
#include "kit/analysis/neural/BeatThisNetwork.hpp"
#include "kit/analysis/neural/Kernels.hpp"
#include "kit/media/ThreadWorkers.hpp"
#include "tests/testing/RandomTensors.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

namespace {

using zoetra::BeatThisModel;
using zoetra::neural::KernelPath;

void fullSizeChunk(benchmark::State& state)
{
    const auto path = KernelPath(state.range(0));
    zoetra::neural::useKernelPath(path);
    state.SetLabel(std::string(zoetra::neural::kernelPathName(path)));
    const zoetra::neural::BeatThisNetwork network(zoetra::neural::BeatThisConfig{}, zoetra::test::RandomTensors{},
                                                  std::make_shared<zoetra::ThreadWorkers>(int(state.range(1))));
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> logMel(0.0f, 4.0f);
    std::vector<float> chunk(std::size_t(BeatThisModel::chunkFrames) * BeatThisModel::bands);
    for (float& value : chunk)
        value = logMel(generator);
    // The first chunk also sizes the storage the engine's threads keep; the
    // figure is for the chunks after it, as in a whole song.
    benchmark::DoNotOptimize(network.predict(chunk));
    for (auto _ : state)
        benchmark::DoNotOptimize(network.predict(chunk));
    const double minutesPerChunk = 1488 / 50.0 / 60.0;
    state.counters["seconds_per_minute"] = benchmark::Counter(
        double(state.iterations()) * minutesPerChunk, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// The path the environment names, or every path the processor runs.
std::vector<KernelPath> measuredPaths()
{
    const std::vector<KernelPath>& supported = zoetra::neural::supportedKernelPaths();
    const char* name = std::getenv("ZOETRA_NEURAL_KERNELS");
    const std::optional<KernelPath> named = name ? zoetra::neural::kernelPathNamed(name) : std::nullopt;
    if (named && std::find(supported.begin(), supported.end(), *named) != supported.end())
        return {*named};
    return supported;
}

void measuredPathsAndThreads(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"path", "threads"});
    for (const KernelPath path : measuredPaths()) {
        for (const int threads : {1, 2})
            benchmark->Args({int(path), threads});
    }
}
BENCHMARK(fullSizeChunk)->Apply(measuredPathsAndThreads)->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(2);

} // namespace
