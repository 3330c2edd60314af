// What the agent's work costs the machine while nothing but the window's
// working indicators moves: the whole application (the composed model and its
// main window, its preview live) on a project of four scenes, on the X display
// in DISPLAY (run it on Xvfb, where Qt draws in software as on any machine
// without a usable GPU):
//
//     xvfb-run -s "-screen 0 1920x1080x24" build/bin/WorkingIndicatorsBench
//
// The agent, a script speaking Claude Code's stream-json, only sleeps through
// its turns, writing nothing. A Generate Video runs them: the shared look, then
// three scenes at once with the first scene on the stage. The CPU time of this
// process and everything under it (the preview's renderer, the frame
// renderer's browser, the agents) is sampled over `sampleSpan` before the
// generation (`before_cpu_pct`), during its scene turns with the edit
// workspace on screen (the preview's and the strip's shimmers, the layer
// rows', the status capsule, the chat's spinner and the turn banner:
// `during_cpu_pct`) and with the storyboard board on screen (its cards':
// `during_board_cpu_pct`), and after it was stopped (`after_cpu_pct`), in % of
// one core; the X server's own time beside each (`*_xserver_cpu_pct`), when
// its lock file names it. Goal: during, at most 10 % more than before.
//
// Then `render_frame` over the tool server, `calls` calls outside a turn and
// `calls` during one: `render_ms` and `render_in_turn_ms` (medians) and
// `render_in_turn_per_render` (their ratio, the goal being at most 1.3).
#include "app/conversation/Generation.hpp"
#include "app/conversation/VideoGeneration.hpp"
#include "app/model/AgentAvailability.hpp"
#include "app/model/Builds.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/EditorNavigation.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/SceneEdits.hpp"
#include "app/model/WindowState.hpp"
#include "app/platform/WebEnginePage.hpp"
#include "app/session/AppModel.hpp"
#include "app/tools/ToolHost.hpp"
#include "app/views/window/ReelcraftApp.hpp"
#include "bench/ProcessTree.hpp"
#include "bench/RenderFrameCall.hpp"
#include "bench/ScriptAgentApp.hpp"
#include "kit/support/SettingsStore.hpp"

#include "testing/TemporaryHome.hpp"
#include "testing/WaitUntil.hpp"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto sampleSpan = 10s;
constexpr int calls = 10;
constexpr const char* renderedScene = "01-hello";

/// Says it started, sleeps through the turn and replies, touching no file.
constexpr const char* agentScript = R"(#!/bin/sh
cat > /dev/null
echo '{"type":"system","subtype":"init","session_id":"bench-session"}'
sleep 45
echo '{"type":"result","subtype":"success","is_error":false,"duration_ms":10,"total_cost_usd":0,"result":"Done."}'
)";

QApplication& application()
{
    static int argc = 1;
    static char name[] = "WorkingIndicatorsBench";
    static char* argv[] = {name, nullptr};
    prepareWebEngine();
    static auto* app = new QApplication(argc, argv);
    return *app;
}

void runFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

/// The X server's pid, from the lock file of the display in DISPLAY; 0 when unknown.
int xServer()
{
    const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    const auto colon = display.find(':');
    if (colon == std::string::npos)
        return 0;
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    int pid = 0;
    std::ifstream("/tmp/.X" + number + "-lock") >> pid;
    return pid;
}

long long treeTicks(int root, const std::map<int, bench::ProcessEntry>& processes)
{
    long long ticks = 0;
    for (const int pid : bench::treeOf(root, processes))
        if (processes.contains(pid))
            ticks += processes.at(pid).ticks;
    return ticks;
}

/// % of one core that this process tree and the X server spent while the event loop ran for `span`.
std::pair<double, double> cpuOver(std::chrono::milliseconds span)
{
    const int self = ::getpid();
    const int server = xServer();
    const auto before = bench::liveProcesses();
    runFor(span);
    const auto after = bench::liveProcesses();
    const double ticks = double(::sysconf(_SC_CLK_TCK)) * std::chrono::duration<double>(span).count();
    const auto percent = [&](int root) {
        return root == 0 ? 0.0 : 100 * double(treeTicks(root, after) - treeTicks(root, before)) / ticks;
    };
    return {percent(self), server == self ? 0.0 : percent(server)};
}

/// The application on a fresh home with the sleeping agent chosen, the
/// sample grown to four scenes, opened and built, on the display.
struct Window {
    Window()
    {
        app = bench::startWithScriptAgent(application(), settings, work.path() / "agent.sh", agentScript,
                                          {{"PATH", "/usr/bin:/bin"}, {"HOME", home.folder.path().string()}});
        app->mainWindow().resize(1600, 1000);
        app->mainWindow().show();
        test::waitUntil([&] { return model().openProject().project() && model().openProject().scenes().size() == 3; },
                        60s);
        model().sceneEdits().duplicateScene("03-end");
        test::waitUntil([&] { return model().openProject().scenes().size() == 4; }, 60s);
        test::waitUntil([&] { return model().builds().versions().size() == 4; }, 120s);
        test::waitUntil([&] { return model().agentAvailability().installation().has_value(); }, 60s);
        test::waitUntil([&] { return model().editHistory().position().has_value(); }, 60s);
        model().navigation().selectScene(renderedScene);
    }

    AppModel& model() { return app->model(); }
    bench::Server renderFrame()
    {
        return bench::renderFrameServer(model().toolHost().port(), model().toolHost().token(), renderedScene, 1);
    }

    test::TemporaryHome home;
    test::TemporaryFolder work;
    FileSettingsStore settings{FileSettingsStore::standardFile()};
    std::unique_ptr<ReelcraftApp> app;
};

/// Whether the generation animates its scenes.
bool animatingScenes(AppModel& model)
{
    const auto& state = model.generation().state();
    return state && std::holds_alternative<GenerationState::Scenes>(state->phase);
}

/// `calls` render_frame calls, in seconds; empty when one failed.
std::vector<double> renderCalls(const bench::Server& server)
{
    std::vector<double> seconds;
    for (int i = 0; i < calls; ++i) {
        const std::optional<double> call = bench::secondsOfCall(server);
        if (!call)
            return {};
        seconds.push_back(*call);
    }
    return seconds;
}

void BM_WorkingIndicators(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X display (Xvfb) in DISPLAY");
        return;
    }
    Window window;
    for (auto _ : state) {
        const bench::Server server = window.renderFrame();
        bench::secondsOfCall(server); // warms the renderer up
        runFor(5s);
        const auto before = cpuOver(sampleSpan);
        const std::vector<double> outside = renderCalls(server);

        window.model().videoGeneration().generateVideo();
        test::waitUntil([&] { return animatingScenes(window.model()); }, 120s);
        runFor(2s);
        const auto during = cpuOver(sampleSpan);
        window.model().windowState().showWorkspace(WorkspaceTab::storyboard);
        runFor(1s);
        const auto duringBoard = cpuOver(sampleSpan);
        window.model().windowState().showWorkspace(WorkspaceTab::edit);
        const std::vector<double> inTurn = renderCalls(server);
        const bool stillWorking = animatingScenes(window.model());

        window.model().videoGeneration().stopGeneration();
        test::waitUntil([&] { return !window.model().generation().state().has_value(); }, 60s);
        runFor(2s);
        const auto after = cpuOver(sampleSpan);

        if (outside.empty() || inTurn.empty() || !stillWorking) {
            state.SkipWithError(stillWorking ? "a render_frame call failed" : "the scene turns ended too soon");
            return;
        }
        state.counters["before_cpu_pct"] = before.first;
        state.counters["during_cpu_pct"] = during.first;
        state.counters["during_board_cpu_pct"] = duringBoard.first;
        state.counters["after_cpu_pct"] = after.first;
        state.counters["before_xserver_cpu_pct"] = before.second;
        state.counters["during_xserver_cpu_pct"] = during.second;
        state.counters["during_board_xserver_cpu_pct"] = duringBoard.second;
        state.counters["after_xserver_cpu_pct"] = after.second;
        const double render = bench::median(outside);
        const double renderInTurn = bench::median(inTurn);
        state.counters["render_ms"] = render * 1000;
        state.counters["render_in_turn_ms"] = renderInTurn * 1000;
        state.counters["render_in_turn_per_render"] = renderInTurn / render;
    }
}
BENCHMARK(BM_WorkingIndicators)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
} // namespace zoetra
