// A write-heavy step (a program that makes and removes small files) run
// traced, beside the same step untraced, in one run: the ratio is what the
// write trace costs an agent's turn. Traced two ways: with the write reporter
// preloaded, as an agent's turn is (`reported_*`), and with every call handed
// over to the tracer, as for a program the reporter cannot enter
// (`handed_over_*`). The files are named relative to the working folder (the
// path of a report, or the tracer, asks the kernel where that is) and by
// absolute paths (it need not), so that the two costs show apart. Each runs
// in the program the turn started, which inherits the report pipe, and in a
// child whose parent closed its descriptors first, as the agents start their
// tools' shells (`closed_descriptors_*`), which asks the tracer for the pipe.
// `writeHeavyTurn` is a turn's shell as a person would time it against a
// terminal: bash makes 20,000 small files, then `rm -rf` removes them, in a
// project of 50,000 files; `reported_share` is the share of its files that
// took the report road. Beside them, the machine's own floor: one round trip
// between two processes over pipes, the two switches every handed-over call
// needs whatever the tracer does.
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/ProcessSpawn.hpp"
#include "kit/support/WriteReportPipe.hpp"
#include "kit/support/WriteTrace.hpp"
#include "kit/support/WriteTracing.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int filesPerStep = 5000;

/// Perl making and removing `filesPerStep` files, named as `name` says ("f$i", or "$ARGV[1]/f$i").
std::string writerScript(const char* name)
{
    return std::string("for my $i (1..$ARGV[0]) { my $f = \"") + name +
           "\"; open(my $h, '>', $f) or die; print $h 'x'; close $h; unlink $f or die; }";
}

enum class Tracing { none, handedOver, reported };

/// How a step's program is started: by the turn itself, or by a parent that
/// closed every descriptor but the standard ones first.
enum class Start { inTurn, descriptorsClosed };

/// What one traced (or untraced) run took.
struct Run {
    double seconds = 0;
    WriteReportPipe::Tally roads;
};

/// Runs `words` (a program found on the PATH, and its arguments) in `folder`,
/// started and traced as `start` and `tracing` say.
Run runStep(std::vector<std::string> words, const fs::path& folder, Start start, Tracing tracing)
{
    if (start == Start::descriptorsClosed)
        words.insert(words.begin(), {"perl", "-MPOSIX", "-e", "POSIX::close($_) for 3 .. 1023; exec { $ARGV[0] } @ARGV or die"});
    const std::string where = folder.string();
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    std::unique_ptr<WriteReportPipe> reports;
    if (tracing == Tracing::reported) {
        reports = WriteReportPipe::open(ZoetraResources::writeReporter(), writeTracing::reportCookie().value_or(0));
        if (!reports)
            throw std::runtime_error("no pipe for the write reports");
        entries = reports->environment(std::move(entries));
    }
    std::vector<char*> environment;
    for (std::string& entry : entries)
        environment.push_back(entry.data());
    environment.push_back(nullptr);
    static const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const std::string program = "/usr/bin/" + words.front();
    const SpawnPlan plan{.program = program.c_str(),
                         .arguments = arguments.data(),
                         .environment = environment.data(),
                         .workingDirectory = where.c_str(),
                         .standardOutput = nothing,
                         .standardError = nothing,
                         .filter = tracing == Tracing::none ? nullptr : writeTracing::filter(),
                         .apart = reports ? reports->writeEnd() : -1};
    const auto begun = Clock::now();
    const SpawnOutcome spawned = spawnProcess(plan);
    if (reports)
        reports->closeWriteEnd();
    if (spawned.error != 0)
        throw std::runtime_error(program + " did not start: " + std::strerror(spawned.error));
    std::shared_ptr<WriteTrace> trace;
    if (spawned.filterListener >= 0) {
        trace = std::make_shared<WriteTrace>(folder);
        trace->readReportsFrom(std::move(reports));
        writeTracing::follow(spawned.filterListener, trace);
    } else if (tracing != Tracing::none) {
        throw std::runtime_error("the system cannot trace writes");
    }
    int status = 0;
    ::waitpid(spawned.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(program + " failed");
    Run run{std::chrono::duration<double>(Clock::now() - begun).count(), {}};
    if (trace && trace->reports()) {
        trace->since(0); // what is left in the pipe
        run.roads = trace->reports()->tally();
    }
    return run;
}

/// Seconds the writer took in `folder`, traced as `tracing` says.
double runWriter(const std::string& script, const fs::path& folder, Start start, Tracing tracing)
{
    return runStep({"perl", "-e", script, std::to_string(filesPerStep), folder.string()}, folder, start, tracing).seconds;
}

/// A folder of its own for a benchmark's runs, removed with it.
struct BenchFolder {
    fs::path path = fs::temp_directory_path() / ("write-tracing-bench-" + std::to_string(::getpid()));
    BenchFolder() { fs::create_directories(path); }
    ~BenchFolder() { fs::remove_all(path); }
};

/// Untraced and traced runs alternating, so that both see the same machine.
void tracedBesideUntraced(benchmark::State& state, const char* name, Start start)
{
    const BenchFolder folder;
    const std::string script = writerScript(name);
    double untraced = 0;
    double handedOver = 0;
    double reported = 0;
    for (auto _ : state) {
        untraced += runWriter(script, folder.path, start, Tracing::none);
        handedOver += runWriter(script, folder.path, start, Tracing::handedOver);
        reported += runWriter(script, folder.path, start, Tracing::reported);
    }
    const double calls = 2.0 * filesPerStep * static_cast<double>(state.iterations()); // the open and the unlink
    state.counters["untraced_us_per_call"] = untraced / calls * 1e6;
    state.counters["handed_over_added_us_per_call"] = (handedOver - untraced) / calls * 1e6;
    state.counters["handed_over_over_untraced"] = handedOver / untraced;
    state.counters["reported_added_us_per_call"] = (reported - untraced) / calls * 1e6;
    state.counters["reported_over_untraced"] = reported / untraced;
}

constexpr int projectFiles = 50'000;
constexpr int turnFiles = 20'000;

/// A project of `projectFiles` small files in `folder`, a thousand to a folder.
void makeProject(const fs::path& folder)
{
    for (int file = 0; file < projectFiles; ++file) {
        const fs::path sub = folder / "project" / ("part" + std::to_string(file / 1000));
        if (file % 1000 == 0)
            fs::create_directories(sub);
        std::ofstream(sub / ("file" + std::to_string(file) + ".txt")) << "x";
    }
}

/// A turn's shell making `turnFiles` small files and then removing them with
/// `rm -rf`, inside a project of `projectFiles`, beside the same commands
/// untraced (a terminal); both roads, and every call handed over as if there
/// were no report road.
void writeHeavyTurn(benchmark::State& state, Start start)
{
    const BenchFolder folder;
    makeProject(folder.path);
    const std::vector<std::string> make{"bash", "-c", "mkdir -p w && cd w && for i in $(seq " + std::to_string(turnFiles) +
                                                          "); do echo x > f$i; done"};
    const std::vector<std::string> remove{"bash", "-c", "rm -rf w"};
    constexpr Tracing tracings[] = {Tracing::none, Tracing::handedOver, Tracing::reported};
    double made[3] = {}, removed[3] = {};
    double reportedFiles = 0, handedOverFiles = 0;
    for (auto _ : state)
        for (int tracing = 0; tracing < 3; ++tracing) {
            const Run making = runStep(make, folder.path, start, tracings[tracing]);
            const Run removing = runStep(remove, folder.path, start, tracings[tracing]);
            made[tracing] += making.seconds;
            removed[tracing] += removing.seconds;
            if (tracings[tracing] == Tracing::reported)
                for (const Run* run : {&making, &removing}) {
                    reportedFiles += static_cast<double>(run->roads.reported);
                    handedOverFiles += static_cast<double>(run->roads.handedOver);
                }
        }
    state.counters["terminal_make_s"] = made[0] / static_cast<double>(state.iterations());
    state.counters["terminal_remove_s"] = removed[0] / static_cast<double>(state.iterations());
    state.counters["reported_make_over_terminal"] = made[2] / made[0];
    state.counters["reported_remove_over_terminal"] = removed[2] / removed[0];
    state.counters["reported_turn_over_terminal"] = (made[2] + removed[2]) / (made[0] + removed[0]);
    state.counters["handed_over_make_over_terminal"] = made[1] / made[0];
    state.counters["handed_over_remove_over_terminal"] = removed[1] / removed[0];
    state.counters["handed_over_turn_over_terminal"] = (made[1] + removed[1]) / (made[0] + removed[0]);
    state.counters["reported_share"] = reportedFiles / std::max(1.0, reportedFiles + handedOverFiles);
}

/// Microseconds one byte takes there and back between this process and a child, over pipes.
void processRoundTrip(benchmark::State& state)
{
    int there[2];
    int back[2];
    if (::pipe(there) != 0 || ::pipe(back) != 0)
        throw std::runtime_error("no pipes");
    const pid_t echo = ::fork();
    if (echo == 0) {
        ::close(there[1]);
        ::close(back[0]);
        char byte = 0;
        while (::read(there[0], &byte, 1) == 1 && ::write(back[1], &byte, 1) == 1) {
        }
        ::_exit(0);
    }
    ::close(there[0]);
    ::close(back[1]);
    char byte = 'x';
    for (auto _ : state)
        if (::write(there[1], &byte, 1) != 1 || ::read(back[0], &byte, 1) != 1)
            throw std::runtime_error("the echo stopped");
    ::close(there[1]);
    ::close(back[0]);
    ::waitpid(echo, nullptr, 0);
}

void relativeNames(benchmark::State& state) { tracedBesideUntraced(state, "f$i", Start::inTurn); }
void absoluteNames(benchmark::State& state) { tracedBesideUntraced(state, "$ARGV[1]/f$i", Start::inTurn); }
void closedDescriptorsRelativeNames(benchmark::State& state) { tracedBesideUntraced(state, "f$i", Start::descriptorsClosed); }
void writeHeavyTurnInItsShell(benchmark::State& state) { writeHeavyTurn(state, Start::inTurn); }
void writeHeavyTurnClosedDescriptors(benchmark::State& state) { writeHeavyTurn(state, Start::descriptorsClosed); }

BENCHMARK(processRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(relativeNames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(absoluteNames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(closedDescriptorsRelativeNames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(writeHeavyTurnInItsShell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(writeHeavyTurnClosedDescriptors)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
} // namespace zoetra
