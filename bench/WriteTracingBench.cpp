// A write-heavy step (a program that makes and removes small files) run
// traced, beside the same step untraced, in one run: the ratio is what the
// write trace costs an agent's turn. Traced two ways: with the write reporter
// preloaded, as an agent's turn is (`reported_*`), and with every call handed
// over to the tracer, as for a program the reporter cannot enter
// (`handed_over_*`). The files are named relative to the working folder (the
// path of a report, or the tracer, asks the kernel where that is) and by
// absolute paths (it need not), so that the two costs show apart. Beside
// them, the machine's own floor: one round trip between two processes over
// pipes, the two switches every handed-over call needs whatever the tracer does.
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/ProcessSpawn.hpp"
#include "kit/support/WriteReportPipe.hpp"
#include "kit/support/WriteTrace.hpp"
#include "kit/support/WriteTracing.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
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

/// Seconds the writer took in `folder`, traced as `tracing` says.
double runWriter(const std::string& script, const fs::path& folder, Tracing tracing)
{
    const std::string count = std::to_string(filesPerStep);
    const std::string where = folder.string();
    std::vector<std::string> words{"perl", "-e", script, count, where};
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
    const SpawnPlan plan{.program = "/usr/bin/perl",
                         .arguments = arguments.data(),
                         .environment = environment.data(),
                         .workingDirectory = where.c_str(),
                         .standardOutput = nothing,
                         .standardError = nothing,
                         .filter = tracing == Tracing::none ? nullptr : writeTracing::filter(),
                         .apart = reports ? reports->writeEnd() : -1};
    const auto start = Clock::now();
    const SpawnOutcome spawned = spawnProcess(plan);
    if (reports)
        reports->closeWriteEnd();
    if (spawned.error != 0)
        throw std::runtime_error(std::string("perl did not start: ") + std::strerror(spawned.error));
    if (spawned.filterListener >= 0) {
        auto trace = std::make_shared<WriteTrace>(folder);
        trace->readReportsFrom(std::move(reports));
        writeTracing::follow(spawned.filterListener, std::move(trace));
    } else if (tracing != Tracing::none) {
        throw std::runtime_error("the system cannot trace writes");
    }
    int status = 0;
    ::waitpid(spawned.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("perl failed");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Untraced and traced runs alternating, so that both see the same machine.
void tracedBesideUntraced(benchmark::State& state, const char* name)
{
    const fs::path folder = fs::temp_directory_path() / ("write-tracing-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string script = writerScript(name);
    double untraced = 0;
    double handedOver = 0;
    double reported = 0;
    for (auto _ : state) {
        untraced += runWriter(script, folder, Tracing::none);
        handedOver += runWriter(script, folder, Tracing::handedOver);
        reported += runWriter(script, folder, Tracing::reported);
    }
    fs::remove_all(folder);
    const double calls = 2.0 * filesPerStep * static_cast<double>(state.iterations()); // the open and the unlink
    state.counters["untraced_us_per_call"] = untraced / calls * 1e6;
    state.counters["handed_over_added_us_per_call"] = (handedOver - untraced) / calls * 1e6;
    state.counters["handed_over_over_untraced"] = handedOver / untraced;
    state.counters["reported_added_us_per_call"] = (reported - untraced) / calls * 1e6;
    state.counters["reported_over_untraced"] = reported / untraced;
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

void relativeNames(benchmark::State& state) { tracedBesideUntraced(state, "f$i"); }
void absoluteNames(benchmark::State& state) { tracedBesideUntraced(state, "$ARGV[1]/f$i"); }

BENCHMARK(processRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(relativeNames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(absoluteNames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace
} // namespace zoetra
