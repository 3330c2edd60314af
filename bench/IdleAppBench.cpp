// The application at rest beside a minimal Qt WebEngine window, side by side
// in the same run.
//
// Both start together, each with a fresh HOME: `reelcraft` with onboarding
// done, so that it opens the sample project (building its scenes and
// rendering their thumbnails off screen), and this program again with
// --minimal-window, which shows one QWebEngineView on about:blank. After
// `settle` the CPU time of each process tree (/proc/<pid>/stat of the process
// and all its descendants) is sampled over `window`: once while the tool
// host's renderer is still kept (`warm_*`), once after the renderer's idle
// release (`rested_*`). Memory is the proportional set size of each tree at
// the end of each window (shared pages split between the processes sharing
// them).
//
// Reports, per phase, `<phase>_app_cpu_pct` and `<phase>_window_cpu_pct` (of
// one core), `<phase>_app_mib` and `<phase>_window_mib`. Runs without a
// display on the offscreen platform, or on the display in DISPLAY when
// IDLE_BENCH_DISPLAY=1 is set.
#include <QApplication>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto settle = 25s;
constexpr auto window = 30s;
/// The tool host's renderer goes 60 s after the last render; the thumbnails
/// are done well within `settle`.
constexpr auto restedFrom = 75s;
constexpr const char* minimalWindowFlag = "--minimal-window";

struct ProcessTimes {
    long long ticks = 0; ///< user and system time, its own and that of waited-for children
    int parent = 0;
};

std::map<int, ProcessTimes> allProcesses()
{
    std::map<int, ProcessTimes> processes;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text))
            continue;
        // Fields after the command's closing parenthesis: state, ppid, ... utime (14), stime, cutime, cstime.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::vector<std::string> values;
        for (std::string value; fields >> value && values.size() < 15;)
            values.push_back(value);
        if (values.size() < 15)
            continue;
        processes[std::stoi(name)] = {std::stoll(values[11]) + std::stoll(values[12]) + std::stoll(values[13]) +
                                          std::stoll(values[14]),
                                      std::stoi(values[1])};
    }
    return processes;
}

std::set<int> treeOf(int root, const std::map<int, ProcessTimes>& processes)
{
    std::set<int> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, times] : processes)
            if (tree.contains(times.parent) && tree.insert(pid).second)
                grew = true;
    }
    return tree;
}

long long treeTicks(int root, const std::map<int, ProcessTimes>& processes, const std::map<int, ProcessTimes>& before = {})
{
    long long ticks = 0;
    for (const int pid : treeOf(root, processes)) {
        if (!processes.contains(pid))
            continue;
        const auto earlier = before.find(pid);
        ticks += processes.at(pid).ticks - (earlier == before.end() ? 0 : earlier->second.ticks);
    }
    return ticks;
}

double treeMiB(int root)
{
    long long kib = 0;
    for (const int pid : treeOf(root, allProcesses())) {
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        for (std::string line; std::getline(rollup, line);)
            if (line.starts_with("Pss:"))
                kib += std::stoll(line.substr(4));
    }
    return double(kib) / 1024;
}

/// Starts `program` with `arguments` in a fresh HOME under `home`.
pid_t start(const std::string& program, const std::vector<std::string>& arguments, const fs::path& home)
{
    std::vector<std::string> environment{"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                         "LANG=C.UTF-8", "QTWEBENGINE_DISABLE_SANDBOX=1"};
    const bool onDisplay = std::getenv("IDLE_BENCH_DISPLAY") != nullptr;
    if (onDisplay && std::getenv("DISPLAY"))
        environment.push_back(std::string("DISPLAY=") + std::getenv("DISPLAY"));
    else
        environment.push_back("QT_QPA_PLATFORM=offscreen");
    for (const char* kept : {"PATH", "XDG_RUNTIME_DIR"})
        if (const char* value = std::getenv(kept))
            environment.push_back(std::string(kept) + "=" + value);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return 0;
    return pid;
}

void stop(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(100ms);
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
}

fs::path selfFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

/// A fresh HOME whose settings say that onboarding is done, so the editor opens the sample.
fs::path freshHome(const fs::path& under)
{
    const fs::path home = under;
    fs::create_directories(home / ".config" / "reelcraft");
    std::ofstream(home / ".config" / "reelcraft" / "settings.json")
        << R"({"onboarding.completed": true, "projects.directory": ")" << (home / "Projects").string() << "\"}";
    return home;
}

struct Phase {
    double appPercent = 0;
    double windowPercent = 0;
    double appMiB = 0;
    double windowMiB = 0;
};

Phase sample(pid_t app, pid_t minimal)
{
    const auto before = allProcesses();
    std::this_thread::sleep_for(window);
    const auto after = allProcesses();
    const double ticksPerSecond = double(::sysconf(_SC_CLK_TCK));
    const double seconds = std::chrono::duration<double>(window).count();
    const auto percent = [&](pid_t root) { return 100 * double(treeTicks(root, after, before)) / ticksPerSecond / seconds; };
    return {percent(app), percent(minimal), treeMiB(app), treeMiB(minimal)};
}

void idleApplication(benchmark::State& state)
{
    const fs::path scratch = fs::temp_directory_path() / ("idle-app-bench-" + std::to_string(::getpid()));
    const fs::path folder = selfFolder();
    Phase warm;
    Phase rested;
    for (auto _ : state) {
        const pid_t app = start((folder / "reelcraft").string(), {}, freshHome(scratch / "app"));
        const pid_t minimal = start((folder / "IdleAppBench").string(), {minimalWindowFlag}, freshHome(scratch / "window"));
        if (app == 0 || minimal == 0) {
            state.SkipWithError("could not start the programs");
            break;
        }
        const auto started = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(settle);
        warm = sample(app, minimal);
        std::this_thread::sleep_until(started + restedFrom);
        rested = sample(app, minimal);
        stop(app);
        stop(minimal);
    }
    fs::remove_all(scratch);
    state.counters["warm_app_cpu_pct"] = warm.appPercent;
    state.counters["warm_window_cpu_pct"] = warm.windowPercent;
    state.counters["warm_app_mib"] = warm.appMiB;
    state.counters["warm_window_mib"] = warm.windowMiB;
    state.counters["rested_app_cpu_pct"] = rested.appPercent;
    state.counters["rested_window_cpu_pct"] = rested.windowPercent;
    state.counters["rested_app_mib"] = rested.appMiB;
    state.counters["rested_window_mib"] = rested.windowMiB;
}

BENCHMARK(idleApplication)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int minimalWindow(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWebEngineView view;
    view.resize(1280, 800);
    view.setUrl(QUrl(QStringLiteral("about:blank")));
    view.show();
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == minimalWindowFlag)
        return minimalWindow(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
