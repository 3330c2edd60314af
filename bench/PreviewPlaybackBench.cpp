// Playback in the live preview: a bundled fixture scene plays for 5 s in the
// Qt WebEngine preview (offscreen), the playhead moved every 8 ms as the
// model's playback moves it. The page notes the time of every seek it runs;
// reported are the seeks per second (the aim: close to the display rate, with
// one seek in flight) and the largest gap between two seeks.
#include "app/platform/WebEnginePage.hpp"
#include "app/preview/PreviewCoordinator.hpp"
#include "bench/BenchEventLoop.hpp"
#include "bench/BenchMain.hpp"
#include "kit/support/SceneBuilder.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace zoetra;

constexpr double playSeconds = 5;
constexpr double sceneSeconds = 4;

// Three moving, turning and recoloured blocks and a running number: a scene of
// ordinary weight.
const char* const sceneSource = R"TSX(
import { defineLayer, useLayer } from "@zoetra/runtime";

export const Blocks = defineLayer({
  fill: true,
  component: () => {
    const { time } = useLayer();
    return (
      <div style={{ position: "absolute", inset: 0, background: "#101820" }}>
        {[0, 1, 2].map((i) => (
          <div key={i} style={{ position: "absolute", left: 100 + 500 * ((time + i) % 2), top: 150 + 250 * i,
                                width: 160, height: 160, borderRadius: 24,
                                transform: `rotate(${time * 90 * (i + 1)}deg)`,
                                background: `hsl(${(time * 90 + i * 120) % 360} 80% 60%)` }} />
        ))}
        <div style={{ position: "absolute", left: 1300, top: 800, font: "bold 120px sans-serif", color: "white" }}>
          {time.toFixed(2)}
        </div>
      </div>
    );
  },
});
)TSX";

// Records the page time of every seek the preview runs.
const QString countSeeks = QStringLiteral(
    "const seek = window.__zoetra.seek; window.seekTimes = [];"
    "window.__zoetra.seek = (t) => { window.seekTimes.push(performance.now()); return seek(t); };");

QApplication& application()
{
    static const bool prepared = (qputenv("QT_QPA_PLATFORM", "offscreen"), prepareWebEngine(), true);
    (void)prepared;
    return bench::endedApplication<QApplication>("PreviewPlaybackBench");
}

ResolvedScene fixtureScene()
{
    ResolvedScene scene;
    scene.sceneId = "fixture";
    scene.duration = sceneSeconds;
    scene.fps = 60;
    scene.width = 1920;
    scene.height = 1080;
    scene.background = "#000000";
    ResolvedScene::Layer blocks;
    blocks.id = "blocks";
    blocks.name = "Blocks";
    blocks.type = "Blocks";
    blocks.x = 960;
    blocks.y = 540;
    blocks.out = sceneSeconds;
    scene.layers.push_back(blocks);
    return scene;
}

/// Runs the event loop until `done` holds.
template <class Done>
void runUntil(Done done)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    if (!done())
        loop.exec();
}

void BM_PreviewPlayback(benchmark::State& state)
{
    application();
    QTemporaryDir folder;
    const std::filesystem::path project = folder.path().toStdString();
    std::filesystem::create_directories(project / "scenes/fixture");
    std::ofstream(project / "scenes/fixture/Blocks.tsx") << sceneSource;
    bench::runToEnd([&]() -> QCoro::Task<void> {
        const BuildResult built = co_await SceneBuilder(SceneBuilder::defaultExecutable()).build("fixture", project);
        if (!built.succeeded())
            state.SkipWithError("the fixture scene did not build");
    });

    for (auto _ : state) {
        auto page = std::make_unique<WebEnginePage>(Qt::black);
        WebEnginePage& pageRef = *page;
        page->view()->resize(960, 540);
        page->view()->show();
        bool ready = false;
        QObject::connect(page.get(), &WebPage::messageReceived,
                         [&](const QJsonValue& body) { ready = ready || body.toObject().value("type") == "ready"; });
        PreviewCoordinator preview(std::move(page));
        runUntil([&] { return ready; });

        PreviewState wanted;
        wanted.scene = fixtureScene();
        wanted.buildVersion = 1;
        wanted.buildSucceeded = true;
        wanted.projectRoot = project;
        preview.update(wanted);
        bench::runToEnd([&]() -> QCoro::Task<void> {
            // The runtime is there once the page is ready; counting starts here.
            co_await pageRef.runScript(countSeeks);
        });

        QElapsedTimer clock;
        clock.start();
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            wanted.playhead = std::fmod(clock.nsecsElapsed() / 1e9, sceneSeconds);
            preview.update(wanted);
        });
        tick.start(8);
        runUntil([&] { return clock.nsecsElapsed() / 1e9 >= playSeconds; });
        tick.stop();

        QJsonArray times;
        bench::runToEnd([&]() -> QCoro::Task<void> {
            times = (co_await pageRef.runScript(QStringLiteral("return window.seekTimes"))).toArray();
        });
        double largestGap = 0;
        for (qsizetype i = 1; i < times.size(); ++i)
            largestGap = std::max(largestGap, times[i].toDouble() - times[i - 1].toDouble());
        state.counters["seeksPerSecond"] = static_cast<double>(times.size()) / playSeconds;
        state.counters["largestGapMs"] = largestGap;
    }
}

BENCHMARK(BM_PreviewPlayback)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
