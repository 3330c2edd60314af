// `render_frame` as the running application serves it, beside the same call
// served by the application model alone and beside the bare steps of the same
// frame, in one run, on the sample project at 1080p.
//
// The application (`app_`): the model with the program's services (a file
// watcher on the project folder, esbuild builds, git history, the loopback
// tool host) opens the sample as the program does, building its scenes and
// rendering their thumbnails, with the live preview's Qt WebEngine page
// beside it showing the selected scene (offscreen). Each call takes in the
// folder's changes, finds its scene in the session's resolved video, checks
// whether the scene's sources changed (they did not: no esbuild run, and the
// player page keeps the scene it shows), seeks, has the browser draw the frame
// 1280 pixels wide and encode it as PNG, and sends that file in Base64.
// The model alone (`model_`): a second tool host over a model with no
// services but its project, on a copy of the sample: no watcher, no builds,
// no preview.
// A client on another thread posts `tools/call render_frame` over the
// loopback protocol and waits for each answer: the first call to the
// application once it has settled after opening (`first_call_ms`), one to the
// model alone to warm it up, then `calls` rounds of one call to each, in turn.
// Beside them, a frame renderer of its own does the steps bare, `calls`
// times, each step timed on its own.
// Reports `first_call_ms`; per warm call, the median `call_ms` (through the
// application, the target being under 150) and `model_call_ms` (through the
// model alone) and the median of their ratios round by round,
// `call_per_model_call`; `capture_ms` (per bare capture) and `call_per_capture`;
// and the other bare steps per call: `build_ms` (esbuild), `load_ms` (the
// scene into the player page) and `encode_ms` (scaling to 1280 pixels and PNG
// encoding).
#include "bench/BenchEventLoop.hpp"
#include "bench/BenchMain.hpp"
#include "bench/RenderFrameCall.hpp"
#include "app/platform/WebEnginePage.hpp"
#include "app/preview/ProjectPreview.hpp"
#include "app/render/Bitmap.hpp"
#include "app/render/FrameRenderer.hpp"
#include "app/session/AppModel.hpp"
#include "app/session/ProjectSession.hpp"
#include "app/tools/LoopbackToolHost.hpp"
#include "kit/support/InotifyFileWatcher.hpp"
#include "kit/support/ProjectHistory.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "kit/support/SceneBuilder.hpp"
#include "kit/support/SettingsStore.hpp"
#include "kit/support/TimerSource.hpp"

#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace zoetra;
using bench::median;
using bench::secondsOfCall;
using bench::Server;
using namespace std::chrono_literals;

constexpr int calls = 20;
constexpr const char* scene = "01-hello";
constexpr double sceneTime = 1.0;
/// Time for the opened application to build its scenes and render their thumbnails.
constexpr auto settling = 10s;

QApplication& application()
{
    static const bool prepared = (qputenv("QT_QPA_PLATFORM", "offscreen"), prepareWebEngine(), true);
    (void)prepared;
    return bench::endedApplication<QApplication>("ToolHostBench");
}

/// Runs the event loop for `time`.
void runFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

/// The application model with what the program gives it but the agents'
/// shell, sound and desktop; `host` is its tool host once made.
std::unique_ptr<AppModel> applicationModel(SettingsStore& settings, LoopbackToolHost*& host)
{
    return std::make_unique<AppModel>(AppModel::Services{
        settings,
        std::make_shared<BootClockTimerSource>(),
        [] { return std::make_unique<NullAudioOutput>(); },
        std::make_shared<ShellEnvironment>(ShellEnvironment::Environment{}),
        [] { return std::make_unique<SceneBuilder>(SceneBuilder::defaultExecutable()); },
        [&host] {
            auto made = std::make_unique<LoopbackToolHost>();
            host = made.get();
            return made;
        },
        [](std::filesystem::path root) { return std::make_shared<ProjectHistory>(std::move(root)); },
        InotifyFileWatcher::factory(),
        nullptr,
        nullptr,
        nullptr,
    });
}

/// The application model with only what opening a project needs.
std::unique_ptr<AppModel> modelWithoutServices(SettingsStore& settings)
{
    return std::make_unique<AppModel>(AppModel::Services{
        settings,
        std::make_shared<BootClockTimerSource>(),
        {},
        std::make_shared<ShellEnvironment>(ShellEnvironment::Environment{}),
        [] { return std::unique_ptr<SceneBuilding>(); },
        [] { return std::unique_ptr<ToolHost>(); },
        {},
        {},
        nullptr,
        nullptr,
        nullptr,
        ProjectOperations{},
    });
}

/// Seconds per step of the same work done bare, the steps one after another
/// on a renderer of its own: the scene's build, its load, the capture, and the
/// scaling and PNG encoding of the frame.
struct Steps {
    double build = 0;
    double load = 0;
    double capture = 0;
    double encode = 0;
};

Steps secondsPerBareStep(const Project& project)
{
    FrameRenderer renderer(static_cast<int>(project.timeline.width), static_cast<int>(project.timeline.height), 1);
    Steps steps;
    bench::runToEnd([&]() -> QCoro::Task<void> {
        co_await renderer.load(project, scene, true);
        co_await renderer.capture(sceneTime); // warm
        using Clock = std::chrono::steady_clock;
        const auto seconds = [](Clock::time_point from, Clock::time_point to) {
            return std::chrono::duration<double>(to - from).count() / calls;
        };
        for (int i = 0; i < calls; ++i) {
            const auto start = Clock::now();
            co_await FrameRenderer::buildScene(project, scene);
            const auto built = Clock::now();
            co_await renderer.load(project, scene, false);
            const auto loaded = Clock::now();
            const QImage frame = co_await renderer.capture(sceneTime);
            const auto captured = Clock::now();
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            Bitmap::scaled(frame, 1280).save(&buffer, "PNG");
            const auto encoded = Clock::now();
            steps.build += seconds(start, built);
            steps.load += seconds(built, loaded);
            steps.capture += seconds(loaded, captured);
            steps.encode += seconds(captured, encoded);
        }
    });
    return steps;
}

void renderFrameCall(benchmark::State& state)
{
    application();
    QTemporaryDir folder;
    const std::filesystem::path base(folder.path().toStdString());
    std::filesystem::create_directories(base / "app");
    std::filesystem::create_directories(base / "model");

    // The application, opened as the program opens a project, with its preview.
    InMemorySettingsStore appSettings;
    LoopbackToolHost* appHost = nullptr;
    const std::unique_ptr<AppModel> app = applicationModel(appSettings, appHost);
    bench::runToEnd([&]() -> QCoro::Task<void> { co_await appHost->start(app->toolContext()); });
    ProjectInstaller::createSample(base / "app" / "Sample");
    app->open(base / "app" / "Sample", false);
    auto page = std::make_unique<WebEnginePage>(Qt::black);
    page->view()->resize(960, 540);
    page->view()->show();
    app->session().preview().show(std::move(page));
    runFor(settling);
    const Server appServer = bench::renderFrameServer(appHost->port(), appHost->token(), scene, sceneTime);

    // The model alone, on a copy of the sample.
    ProjectInstaller::createSample(base / "model" / "Sample");
    InMemorySettingsStore modelSettings;
    const std::unique_ptr<AppModel> model = modelWithoutServices(modelSettings);
    model->openProject().reload(base / "model" / "Sample");
    LoopbackToolHost modelHost;
    bench::runToEnd([&]() -> QCoro::Task<void> { co_await modelHost.start(model->toolContext()); });
    const Server modelServer = bench::renderFrameServer(modelHost.port(), modelHost.token(), scene, sceneTime);

    std::optional<double> first;
    std::vector<double> appCalls;
    std::vector<double> modelCalls;
    std::vector<double> ratios;
    Steps bare;
    for (auto _ : state) {
        first = secondsOfCall(appServer);
        const bool warmed = secondsOfCall(modelServer).has_value();
        for (int i = 0; i < calls && first && warmed; ++i) {
            const std::optional<double> throughApp = secondsOfCall(appServer);
            const std::optional<double> throughModel = secondsOfCall(modelServer);
            if (!throughApp || !throughModel)
                break;
            appCalls.push_back(*throughApp);
            modelCalls.push_back(*throughModel);
            ratios.push_back(*throughApp / *throughModel);
        }
        if (appCalls.size() != static_cast<std::size_t>(calls)) {
            state.SkipWithError("a render_frame call failed");
            return;
        }
        bare = secondsPerBareStep(*model->openProject().project());
    }
    const double call = median(appCalls);
    state.counters["first_call_ms"] = *first * 1000;
    state.counters["call_ms"] = call * 1000;
    state.counters["model_call_ms"] = median(modelCalls) * 1000;
    state.counters["call_per_model_call"] = median(ratios);
    state.counters["capture_ms"] = bare.capture * 1000;
    state.counters["call_per_capture"] = call / bare.capture;
    state.counters["build_ms"] = bare.build * 1000;
    state.counters["load_ms"] = bare.load * 1000;
    state.counters["encode_ms"] = bare.encode * 1000;
}

BENCHMARK(renderFrameCall)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
