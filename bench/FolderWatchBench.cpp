// What following a write-heavy step costs the application: a shell script
// makes 20,000 small files in one folder of the project and removes them with
// `rm -rf`, while the project is watched (the inotify watcher handing its
// lists to `FolderChanges` on the main thread), beside the same script with
// no watcher, in one run. Counted in processor time: the application's own
// (its main thread and the watcher's) over the script's alone, and the whole
// (script and application) over the script's alone. The project holds no
// other file, or 50,000 untouched ones: following a step must not cost more
// in a larger project.
#include "app/model/Builds.hpp"
#include "app/model/FolderChanges.hpp"
#include "app/model/OpenProject.hpp"
#include "bench/BenchEventLoop.hpp"
#include "kit/support/InotifyFileWatcher.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"

#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

constexpr int filesPerStep = 20000;

const char* const stepScript = "mkdir -p work/many && cd work/many && "
                               "for i in $(seq 20000); do echo x > f$i; done && cd ../.. && rm -rf work";

/// Processor seconds of this process (every thread) and of its ended children.
struct ProcessorTime {
    double own = 0;
    double children = 0;
};

double seconds(const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; }

ProcessorTime processorTime()
{
    rusage own{};
    rusage children{};
    ::getrusage(RUSAGE_SELF, &own);
    ::getrusage(RUSAGE_CHILDREN, &children);
    return {seconds(own.ru_utime) + seconds(own.ru_stime), seconds(children.ru_utime) + seconds(children.ru_stime)};
}

/// Runs the step in `project`, the event loop running meanwhile.
void runStep(const fs::path& project)
{
    QProcess step;
    step.setWorkingDirectory(QString::fromStdString(project.string()));
    QEventLoop loop;
    QObject::connect(&step, &QProcess::finished, &loop, &QEventLoop::quit);
    step.start("bash", {"-c", stepScript});
    loop.exec();
}

/// Runs the event loop until `folder` has taken in every change of the step.
void settle(FolderChanges& folder)
{
    bench::runToEnd([&folder] { return folder.takeIn(); });
    // The lists it hands over after its flush, if any.
    QEventLoop loop;
    QTimer::singleShot(2 * InotifyFileWatcher::gatherTime, &loop, &QEventLoop::quit);
    loop.exec();
}

void writeHeavyStep(benchmark::State& state)
{
    bench::application("FolderWatchBench");
    const int untouched = int(state.range(0));
    QTemporaryDir temporary;
    QTemporaryDir elsewhere;
    const fs::path project = temporary.path().toStdString();
    fs::create_directories(project / "scenes/intro");
    for (int i = 0; i < untouched; ++i) {
        if (i % 1000 == 0)
            fs::create_directories(project / "assets" / std::to_string(i / 1000));
        std::ofstream(project / "assets" / std::to_string(i / 1000) / (std::to_string(i) + ".txt")) << "x";
    }

    auto timers = std::make_shared<BootClockTimerSource>();
    OpenProject openProject;
    Builds builds(nullptr, timers, {}, [&openProject]() -> const std::optional<Project>& { return openProject.project(); });
    FolderChanges folder(InotifyFileWatcher::factory(), timers, openProject, builds);
    std::size_t reported = 0;
    QObject::connect(&folder, &FolderChanges::changesReported, &folder,
                     [&reported](const std::set<std::string>& paths) { reported += paths.size(); });
    TaskSlot projectWork;

    double terminal = 0;
    double watchedOwn = 0;
    double watchedScript = 0;
    for (auto _ : state) {
        const ProcessorTime before = processorTime();
        runStep(project);
        const ProcessorTime alone = processorTime();
        terminal += alone.children - before.children;

        folder.watch(project, projectWork.start());
        const ProcessorTime start = processorTime();
        runStep(project);
        settle(folder);
        const ProcessorTime end = processorTime();
        watchedOwn += end.own - start.own;
        watchedScript += end.children - start.children;
        // The terminal's step: nothing watches the project.
        folder.watch(elsewhere.path().toStdString(), projectWork.start());
    }
    const double runs = double(state.iterations());
    state.counters["terminal_s"] = terminal / runs;
    state.counters["app_s"] = watchedOwn / runs;
    state.counters["app_per_terminal"] = watchedOwn / terminal;
    state.counters["turn_per_terminal"] = (watchedOwn + watchedScript) / terminal;
    state.counters["paths_reported"] = double(reported) / runs;
}

BENCHMARK(writeHeavyStep)
    ->ArgName("untouched_files")
    ->Arg(0)
    ->Arg(50000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace zoetra
