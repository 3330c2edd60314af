// Undo and redo of the whole project with real git on a copy of the sample
// project, beside the cost of the smallest git command the history runs (a
// status), so that the counters read as "git commands' worth" per move. The
// history grows by a few commits per move, as it does in use.
#include "bench/BenchEventLoop.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/ProcessRunner.hpp"
#include "kit/support/ProjectHistory.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using zoetra::Checkpoint;
using zoetra::ProjectHistory;

/// The sample project in a temporary folder with its history prepared and one
/// agent turn recorded on its first scene, so that there is a change to undo.
struct SampleProject {
    fs::path root;
    std::unique_ptr<ProjectHistory> history;

    SampleProject()
    {
        std::string pattern = (fs::temp_directory_path() / "zoetra-history-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        fs::copy(zoetra::ZoetraResources::templates() / "Sample", root, fs::copy_options::recursive);
        history = std::make_unique<ProjectHistory>(root);
        zoetra::bench::runToEnd([this]() -> QCoro::Task<void> {
            co_await history->prepare();
            std::ofstream(root / "scenes/01-hello/notes.md") << "A change to undo.\n";
            co_await history->checkpoint("Wrote notes", Checkpoint::Source::agent, "project");
        });
    }
    ~SampleProject() { fs::remove_all(root); }
};

void BM_GitStatus(benchmark::State& state)
{
    zoetra::bench::application("project_history_bench");
    SampleProject sample;
    const fs::path gitDir = sample.root / ".zoetra/history.git";
    const zoetra::ProcessSpec status{
        .executable = ProjectHistory::defaultGit(),
        .arguments = {"--git-dir", gitDir.string(), "--work-tree", sample.root.string(), "status", "--porcelain"},
        .workingDirectory = sample.root};
    for (auto _ : state)
        zoetra::bench::runToEnd([&]() -> QCoro::Task<void> { co_await zoetra::ProcessRunner::run(status); });
}
BENCHMARK(BM_GitStatus)->Unit(benchmark::kMillisecond)->UseRealTime();

/// One undo, then one redo, each from its call to the end of its restore checkpoint.
void BM_UndoThenRedo(benchmark::State& state)
{
    zoetra::bench::application("project_history_bench");
    SampleProject sample;
    for (auto _ : state) {
        zoetra::bench::runToEnd([&]() -> QCoro::Task<void> {
            co_await sample.history->undo("project");
            co_await sample.history->redo("project");
        });
    }
    state.counters["moves"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UndoThenRedo)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Where the project stands, as the window asks after every move.
void BM_Position(benchmark::State& state)
{
    zoetra::bench::application("project_history_bench");
    SampleProject sample;
    for (auto _ : state) {
        zoetra::bench::runToEnd([&]() -> QCoro::Task<void> { co_await sample.history->position("scene:01-hello"); });
    }
}
BENCHMARK(BM_Position)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
