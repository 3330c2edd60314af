// A 10 s 1080p30 export, measured two ways.
//
// `exportHalves`: the two halves side by side, capturing the 300 frames with one
// headless-Chromium page, and encoding them with the movie writer. Reports
// frames per second of each and `encode_per_capture`, the encoding time as a
// share of the capture time: below 1 means one encoder keeps up with one
// capturing page, so the encoder hides behind capture when the two overlap.
//
// `exportVideo`: a whole export of a project to H.264 through `VideoExporter`
// with the real player page, on 1, 2 and 4 pages, side by side with one page
// capturing the same 300 frames alone (no encoding, no browser start). Reports
// the export's frames per second and `export_per_capture`, the export's wall
// time over the lone page's capture time: 1 would mean the whole export (build,
// browser starts, encoding) costs what one page's capturing costs, and more
// pages push it lower as far as the cores allow.
#include "app/export/VideoExporter.hpp"
#include "app/render/FrameRenderer.hpp"
#include "kit/media/MovieWriter.hpp"
#include "kit/web/ChromiumPage.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace zoetra;

constexpr int frameCount = 300;
constexpr double fps = 30;
const QSize frameSize(1920, 1080);

const char* const animatedPage = R"(<!doctype html><html><head><style>
html, body { margin: 0; background: #101820; overflow: hidden; }
#dot { position: absolute; width: 240px; height: 240px; border-radius: 50%; }
</style></head><body><div id="dot"></div><h1 id="t"
style="position:absolute;left:200px;top:700px;font:bold 120px sans-serif;color:white"></h1>
<script>
window.seek = async (t) => {
  dot.style.transform = `translate(${200 + 1200 * (t % 2) / 2}px, ${300 + 200 * Math.sin(t * 3)}px)`;
  dot.style.background = `hsl(${(t * 90) % 360} 80% 60%)`;
  document.getElementById('t').textContent = t.toFixed(2) + ' s';
  await new Promise((resolve) => requestAnimationFrame(() => resolve()));
};
</script></body></html>)";

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "MovieExportBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

WebPage::Arguments timeArgument(int frame)
{
    return {{QStringLiteral("t"), frame / fps}};
}

template <class Task>
void runToEnd(Task task)
{
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<void> {
        co_await task();
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
}

/// Frames captured from the animated page, one page, one after another.
std::vector<QImage> captureFrames(double& seconds)
{
    QTemporaryDir folder;
    std::ofstream(folder.filePath(QStringLiteral("bench.html")).toStdString()) << animatedPage;
    ChromiumPage::Options options;
    options.viewport = frameSize;
    options.capture = true;
    ChromiumPage page(options);
    page.schemeHandler() = ZoetraSchemeHandler(folder.path().toStdString());
    std::vector<QImage> frames;
    runToEnd([&]() -> QCoro::Task<void> { co_await page.load(QUrl(QStringLiteral("zoetra://app/web/bench.html"))); });
    const auto start = std::chrono::steady_clock::now();
    runToEnd([&]() -> QCoro::Task<void> {
        for (int i = 0; i < frameCount; ++i) {
            co_await page.runScript(QStringLiteral("await window.seek(t)"), timeArgument(i));
            frames.push_back(co_await page.capture(frameSize));
        }
    });
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return frames;
}

double encodeFrames(const std::vector<QImage>& frames, MovieWriter::Codec codec)
{
    QTemporaryDir folder;
    MovieWriter::Settings settings;
    settings.codec = codec;
    settings.width = frameSize.width();
    settings.height = frameSize.height();
    settings.fps = fps;
    if (codec == MovieWriter::Codec::h264)
        settings.bitRate = 11'197'440;
    if (codec == MovieWriter::Codec::hevc)
        settings.bitRate = 6'842'880;
    const auto start = std::chrono::steady_clock::now();
    MovieWriter writer(folder.filePath(QStringLiteral("bench.movie")).toStdString(), settings);
    for (const QImage& frame : frames)
        writer.append(frame);
    writer.finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void exportHalves(benchmark::State& state)
{
    application();
    const auto codec = static_cast<MovieWriter::Codec>(state.range(0));
    double capture = 0;
    double encode = 0;
    for (auto _ : state) {
        const std::vector<QImage> frames = captureFrames(capture);
        encode = encodeFrames(frames, codec);
    }
    state.counters["capture_fps"] = frameCount / capture;
    state.counters["encode_fps"] = frameCount / encode;
    state.counters["encode_per_capture"] = encode / capture;
}

BENCHMARK(exportHalves)
    ->Arg(static_cast<int>(MovieWriter::Codec::h264))
    ->Arg(static_cast<int>(MovieWriter::Codec::hevc))
    ->Arg(static_cast<int>(MovieWriter::Codec::prores4444))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void writeFile(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

/// A 10 s 1920 × 1080 project at 30 fps: a moving, colour-changing disc over a
/// gradient, and a line of text that changes every frame.
const std::filesystem::path& fixtureProject()
{
    static QTemporaryDir folder;
    static const std::filesystem::path root = [] {
        const std::filesystem::path made = folder.path().toStdString();
        writeFile(made / "timeline.json", R"({"version": 1, "name": "Bench", "fps": 30, "width": 1920,
            "height": 1080, "scenes": ["motion"], "audio": []})");
        writeFile(made / "scenes/motion/scene.json", R"({"id": "motion", "duration": {"ms": 10000},
            "background": "#101820", "layers": [{"id": "m", "type": "Mover", "x": 960, "y": 540}]})");
        writeFile(made / "scenes/motion/Mover.tsx", R"(import { defineLayer, useTime } from "@zoetra/runtime";
export const Mover = defineLayer({
  params: [],
  component: () => {
    const t = useTime();
    return (
      <div style={{ position: "absolute", left: -960, top: -540, width: 1920, height: 1080,
                    background: `linear-gradient(${t * 36}deg, #101820, #203a60)` }}>
        <div style={{ position: "absolute", left: 200 + 1200 * ((t % 2) / 2), top: 300 + 200 * Math.sin(t * 3),
                      width: 240, height: 240, borderRadius: "50%", background: `hsl(${(t * 90) % 360} 80% 60%)` }} />
        <div style={{ position: "absolute", left: 200, top: 700, font: "bold 120px sans-serif", color: "white" }}>
          {t.toFixed(2)} s
        </div>
      </div>
    );
  },
});
)");
        return made;
    }();
    return root;
}

/// Seconds one page needs to capture the video's 300 frames one after another,
/// once the page is open and the video loaded. Measured once per run.
double loneCaptureSeconds()
{
    static const double seconds = [] {
        const Project project = Project::load(fixtureProject());
        const ResolvedVideo video = project.resolver().resolveVideo(project.scenes);
        FrameRenderer renderer(1920, 1080, 1);
        double measured = 0;
        runToEnd([&]() -> QCoro::Task<void> {
            for (const ResolvedScene& scene : video.scenes)
                if (!(co_await FrameRenderer::buildScene(project, scene.sceneId)).empty())
                    throw std::runtime_error("the fixture does not build");
            co_await renderer.loadVideo(project, video);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < frameCount; ++i)
                co_await renderer.capture(i / fps);
            measured = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        return measured;
    }();
    return seconds;
}

/// Seconds of one whole export on `pages` pages; throws when it fails.
double exportSeconds(int pages)
{
    const Project project = Project::load(fixtureProject());
    const ResolvedVideo video = project.resolver().resolveVideo(project.scenes);
    QTemporaryDir out;
    VideoExporter::Options options;
    options.pageCount = pages;
    VideoExporter exporter(options);
    QEventLoop loop;
    QObject::connect(&exporter, &VideoExporter::stateChanged, &loop, [&loop](const VideoExporter::State& state) {
        if (state.kind != VideoExporter::State::Kind::rendering)
            loop.quit();
    });
    const auto start = std::chrono::steady_clock::now();
    exporter.start(project, video, ExportSettings{ExportFormat::h264, 1.0}, out.filePath("bench.mp4").toStdString());
    if (exporter.state().kind == VideoExporter::State::Kind::rendering)
        loop.exec();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (exporter.state().kind != VideoExporter::State::Kind::finished)
        throw std::runtime_error("the export failed: " + exporter.state().message);
    return seconds;
}

void exportVideo(benchmark::State& state)
{
    application();
    const int pages = static_cast<int>(state.range(0));
    const double capture = loneCaptureSeconds();
    double seconds = 0;
    for (auto _ : state)
        seconds = exportSeconds(pages);
    state.counters["export_fps"] = frameCount / seconds;
    state.counters["lone_capture_fps"] = frameCount / capture;
    state.counters["export_per_capture"] = seconds / capture;
}

BENCHMARK(exportVideo)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
