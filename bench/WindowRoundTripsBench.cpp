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
#include "app/model/Builds.hpp"
#include "app/model/EditHistory.hpp"
#include "app/session/AppModel.hpp"
#include "app/platform/WebEnginePage.hpp"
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

#include <chrono>
#include <filesystem>
#include <fstream>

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

} // namespace
} // namespace zoetra
