// Undo and Send as a user feels them: the whole application (the composed
// model and its main window on the sample project, its preview live) driven
// by keys, not the model alone. Undo is Ctrl+Z on the window, timed until the
// scene's file has changed on disk; Redo is Ctrl+Shift+Z. Send is Ctrl+Return
// in the composer, timed until the agent's exec: the agent, a script speaking
// Claude Code's stream-json, stamps its start with `date +%s%N` and then
// edits the scene. Run it on two pinned cores to compare with the goals:
//
//     taskset -c 0,1 build/bin/WindowRoundTripsBench
//
// Goals: undo_ms and redo_ms under 300, send_to_exec_ms under 150.
//
// Beside them, how the window answers while another program swaps the first
// scene's folder with a link in a loop for five seconds, after a turn has
// ended (as a sync tool or a `git checkout` does): the worst wait of the tool
// server's `/health`, asked from a thread of its own every 20 ms; the
// server lives on the main thread. Goal: worst_health_ms under 1000.
#include "app/model/Builds.hpp"
#include "app/model/EditHistory.hpp"
#include "app/session/AppModel.hpp"
#include "app/platform/WebEnginePage.hpp"
#include "app/tools/ToolHost.hpp"
#include "app/views/window/ReelcraftApp.hpp"
#include "app/views/chat/Composer.hpp"
#include "app/views/chat/ComposerEditor.hpp"
#include "bench/ScriptAgentApp.hpp"
#include "kit/support/SettingsStore.hpp"

#include "testing/Files.hpp"
#include "testing/TemporaryHome.hpp"
#include "testing/WaitUntil.hpp"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// Stamps its exec, flips the first scene's backdrop between two colours the
/// way an agent edits a file (a temporary file renamed over it) and replies.
constexpr const char* agentScript = R"(#!/bin/sh
date +%s%N > "$BENCH_EXEC_STAMP"
cat > /dev/null
echo '{"type":"system","subtype":"init","session_id":"bench-session"}'
document=scenes/01-hello/scene.json
draft=$(mktemp scenes/01-hello/.scene.json.XXXXXX)
if grep -q '"from": "#0f1020"' "$document"; then
  sed 's/"from": "#0f1020"/"from": "#c8285a"/' "$document" > "$draft"
else
  sed 's/"from": "#c8285a"/"from": "#0f1020"/' "$document" > "$draft"
fi
mv "$draft" "$document"
printf '{"type":"assistant","message":{"content":[{"type":"tool_use","id":"e","name":"Edit","input":{"file_path":"%s"}}]}}\n' "$PWD/$document"
echo '{"type":"result","subtype":"success","is_error":false,"duration_ms":10,"total_cost_usd":0,"result":"Done."}'
)";

double nowMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

QApplication& application()
{
    static int argc = 1;
    static char name[] = "WindowRoundTripsBench";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareWebEngine();
    static auto* app = new QApplication(argc, argv);
    return *app;
}

/// The application on a fresh home with the scripted agent chosen, the
/// sample open and built, and the first scene's chat on screen.
struct Window {
    Window()
    {
        app = bench::startWithScriptAgent(application(), settings, work.path() / "agent.sh", agentScript,
                                          {{"PATH", "/usr/bin:/bin"},
                                           {"HOME", home.folder.path().string()},
                                           {"BENCH_EXEC_STAMP", stamp.string()}});
        app->mainWindow().show();
        AppModel& model = app->model();
        test::waitUntil([&] { return model.openProject().project() && !model.openProject().scenes().empty(); }, 60s);
        test::waitUntil([&] { return model.builds().versions().size() == model.openProject().scenes().size(); }, 120s);
        test::waitUntil([&] { return model.agentAvailability().installation().has_value(); }, 60s);
        test::waitUntil([&] { return model.editHistory().position().has_value(); }, 60s);
    }

    AppModel& model() { return app->model(); }
    fs::path sceneFile() const { return home.sample() / "scenes/01-hello/scene.json"; }
    bool idle() { return model().conversation().busyScopes().empty(); }

    /// Types `text` in the composer and sends it with Ctrl+Return; returns the time of the key.
    double send(const QString& text)
    {
        auto* composer = app->mainWindow().findChild<Composer*>();
        composer->editor()->setFocus();
        QTest::keyClicks(composer->editor(), text);
        const double pressed = nowMilliseconds();
        QTest::keyClick(composer->editor(), Qt::Key_Return, Qt::ControlModifier);
        return pressed;
    }
    /// Presses `modifiers`+Z on the window; returns how long the scene's file took to change.
    double historyKey(Qt::KeyboardModifiers modifiers)
    {
        const std::string before = test::readFile(sceneFile());
        app->mainWindow().setFocus();
        const double pressed = nowMilliseconds();
        QTest::keyClick(&app->mainWindow(), Qt::Key_Z, modifiers);
        test::waitUntil([&] { return test::readFile(sceneFile()) != before; }, 30s);
        return nowMilliseconds() - pressed;
    }
    double execStamp() const
    {
        long long nanoseconds = 0;
        std::ifstream(stamp) >> nanoseconds;
        return static_cast<double>(nanoseconds) / 1e6;
    }

    test::TemporaryHome home;
    test::TemporaryFolder work;
    fs::path stamp = work.path() / "exec";
    FileSettingsStore settings{FileSettingsStore::standardFile()};
    std::unique_ptr<ReelcraftApp> app;
};

void BM_WindowSendToExec(benchmark::State& state)
{
    Window window;
    double toExec = 0;
    for (auto _ : state) {
        const double pressed = window.send(QStringLiteral("Flip the backdrop"));
        test::waitUntil([&] { return !window.idle(); }, 10s);
        test::waitUntil([&] { return window.idle() && window.model().editHistory().canUndo(); }, 30s);
        toExec += window.execStamp() - pressed;
    }
    state.counters["send_to_exec_ms"] = toExec / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WindowSendToExec)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_WindowUndoThenRedo(benchmark::State& state)
{
    Window window;
    window.send(QStringLiteral("Flip the backdrop"));
    test::waitUntil([&] { return !window.idle(); }, 10s);
    test::waitUntil([&] { return window.idle() && window.model().editHistory().canUndo(); }, 30s);
    double undo = 0, redo = 0;
    for (auto _ : state) {
        undo += window.historyKey(Qt::ControlModifier);
        test::waitUntil([&] { return window.model().editHistory().canRedo(); }, 30s);
        redo += window.historyKey(Qt::ControlModifier | Qt::ShiftModifier);
        test::waitUntil([&] { return window.model().editHistory().canUndo(); }, 30s);
    }
    state.counters["undo_ms"] = undo / static_cast<double>(state.iterations());
    state.counters["redo_ms"] = redo / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WindowUndoThenRedo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

/// Milliseconds until the tool server on `port` answered `GET /health`; none when it did not.
std::optional<double> healthMilliseconds(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string request = "GET /health HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n\r\n";
    const double asked = nowMilliseconds();
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    std::string response;
    char buffer[4096];
    for (ssize_t n; ok && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        response.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    if (!ok || response.rfind("HTTP/1.1 200", 0) != 0)
        return std::nullopt;
    return nowMilliseconds() - asked;
}

void BM_WindowHealthDuringARenameStormAfterATurn(benchmark::State& state)
{
    Window window;
    window.send(QStringLiteral("Flip the backdrop"));
    test::waitUntil([&] { return !window.idle(); }, 10s);
    test::waitUntil([&] { return window.idle() && window.model().editHistory().canUndo(); }, 30s);
    const std::uint16_t port = window.model().toolHost().port();
    const fs::path scenes = window.home.sample() / "scenes";
    fs::create_directory_symlink("01-hello", scenes / "link");
    double worst = 0;
    int unanswered = 0;
    for (auto _ : state) {
        std::atomic<bool> stormOver = false;
        std::atomic<bool> probed = false;
        std::thread storm([&] {
            const auto end = std::chrono::steady_clock::now() + 5s;
            while (std::chrono::steady_clock::now() < end) {
                fs::rename(scenes / "01-hello", scenes / "swap");
                fs::rename(scenes / "link", scenes / "01-hello");
                fs::rename(scenes / "01-hello", scenes / "link");
                fs::rename(scenes / "swap", scenes / "01-hello");
            }
            stormOver = true;
        });
        std::thread probe([&] {
            while (!stormOver) {
                if (const std::optional<double> waited = healthMilliseconds(port))
                    worst = std::max(worst, *waited);
                else
                    ++unanswered;
                std::this_thread::sleep_for(20ms);
            }
            probed = true;
        });
        // The main thread runs its event loop meanwhile, as the window does.
        test::waitUntil([&] { return probed.load(); }, 120s);
        storm.join();
        probe.join();
    }
    state.counters["worst_health_ms"] = worst;
    state.counters["unanswered"] = unanswered;
}
BENCHMARK(BM_WindowHealthDuringARenameStormAfterATurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
} // namespace zoetra
