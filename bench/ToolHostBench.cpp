// A warm `render_frame` call as an agent makes it, beside the bare capture of
// the same frame, in the same run, on the sample project at 1080p.
//
// `renderFrameCall`: the tool host serves the sample project from the real
// application model; a client on another thread posts `tools/call render_frame`
// over the loopback protocol, once to warm up (browser start, first build),
// then `calls` times, each waiting for its answer. Each call checks whether
// the scene's sources changed (they did not: no esbuild run, and the player
// page keeps the scene it shows), seeks, has the browser draw the frame 1280
// pixels wide and encode it as PNG, and sends that file in Base64.
// Beside it, a frame renderer of its own does the same steps bare, `calls`
// times, each step timed on its own.
// Reports `call_ms` (per call, the target being under 150), `capture_ms` (per
// bare capture), `call_per_capture` (their ratio), and the other bare steps
// per call: `build_ms` (esbuild), `load_ms` (the scene into the player page)
// and `encode_ms` (scaling to 1280 pixels and PNG encoding).
#include "bench/BenchEventLoop.hpp"
#include "app/session/AppModel.hpp"
#include "app/render/Bitmap.hpp"
#include "app/render/FrameRenderer.hpp"
#include "app/tools/LoopbackToolHost.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "kit/support/SettingsStore.hpp"
#include "kit/support/TimerSource.hpp"

#include <QBuffer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace zoetra;

constexpr int calls = 20;
constexpr const char* scene = "01-hello";
constexpr double sceneTime = 1.0;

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

/// One request and its whole answer; false when the answer is not a 200.
bool exchange(quint16 port, const std::string& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    std::string response;
    char buffer[65536];
    for (ssize_t n; ok && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        response.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return ok && response.rfind("HTTP/1.1 200 OK", 0) == 0 && response.find(R"("isError":false)") != std::string::npos;
}

/// Seconds per request over `count` requests made one after another on a
/// client thread, while this thread's event loop serves them.
double secondsPerRequest(quint16 port, const std::string& request, int count, bool& failed)
{
    QEventLoop loop;
    std::atomic<bool> failure{false};
    std::chrono::steady_clock::duration spent{};
    std::thread client([&] {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count && !failure; ++i)
            failure = !exchange(port, request);
        spent = std::chrono::steady_clock::now() - start;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    client.join();
    failed = failure;
    return std::chrono::duration<double>(spent).count() / count;
}

std::string renderFrameRequest(quint16 port, const std::string& token)
{
    const std::string body = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"render_frame",)"
                             R"("arguments":{"scene":")" + std::string(scene) + R"(","t":1}}})";
    return "POST /mcp?scope=project HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nAuthorization: Bearer " + token + "\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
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
    bench::application("ToolHostBench");
    QTemporaryDir folder;
    const std::filesystem::path root = std::filesystem::path(folder.path().toStdString()) / "Sample";
    ProjectInstaller::createSample(root);
    InMemorySettingsStore settings;
    const std::unique_ptr<AppModel> model = modelWithoutServices(settings);
    model->timing().reload(root);
    LoopbackToolHost host;
    bench::runToEnd([&]() -> QCoro::Task<void> { co_await host.start(model->toolContext()); });
    const std::string request = renderFrameRequest(host.port(), host.token());

    double call = 0;
    Steps bare;
    for (auto _ : state) {
        bool failed = false;
        secondsPerRequest(host.port(), request, 1, failed);
        call = secondsPerRequest(host.port(), request, calls, failed);
        if (failed) {
            state.SkipWithError("a render_frame call failed");
            return;
        }
        bare = secondsPerBareStep(*model->timing().project());
    }
    state.counters["call_ms"] = call * 1000;
    state.counters["capture_ms"] = bare.capture * 1000;
    state.counters["call_per_capture"] = call / bare.capture;
    state.counters["build_ms"] = bare.build * 1000;
    state.counters["load_ms"] = bare.load * 1000;
    state.counters["encode_ms"] = bare.encode * 1000;
}

BENCHMARK(renderFrameCall)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
