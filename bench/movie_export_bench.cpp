// The two halves of a 10 s 1080p30 export side by side: capturing the 300 frames
// with one headless-Chromium page, and encoding them with the movie writer.
// Reports frames per second of each and `encode_per_capture`, the encoding time
// as a share of the capture time: below 1 means one encoder keeps up with one
// capturing page, so the encoder hides behind capture when the two overlap.
#include "kit/media/MovieWriter.hpp"
#include "kit/web/ChromiumPage.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <vector>

namespace {

using namespace zoetra;

constexpr int frameCount = 300;
constexpr double fps = 30;
const QSize frameSize(1920, 1080);

// seek(t) resolves only in the next animation frame, so awaiting it lets the new position, colour
// and text reach the page before a capture. The picture depends on t alone: at t = 1 the dot's x
// is 200 + 1200 * 1 / 2 = 800 px.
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

// Static because Qt keeps references to argc and argv for as long as the application lives; later
// calls return the same object, since each codec's run asks for it.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "movie_export_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Divides as double, so frame 45 gives t = 1.5. The key has to match the `t` in the script that
// captureFrames runs.
WebPage::Arguments timeArgument(int frame)
{
    return {{QStringLiteral("t"), frame / fps}};
}

// Lets synchronous code wait for a coroutine by running a local event loop until the task is
// finished.
template <class Task>
void runToEnd(Task task)
{
    bool done = false;
    QEventLoop loop;
    // The coroutine reaches its captures through this closure, so the closure is a named local
    // that outlives it.
    auto runner = [&]() -> QCoro::Task<void> {
        co_await task();
        done = true;
        loop.quit();
    };
    auto running = runner();
    // A task that never suspends has finished by now and its quit() came before the loop ran;
    // exec() would then wait for ever.
    if (!done)
        loop.exec();
}

/// Frames captured from the animated page, one page, one after another.
std::vector<QImage> captureFrames(double& seconds)
{
    QTemporaryDir folder;
    // The temporary stream closes at the end of this statement, so the page is completely on disk
    // before it is loaded.
    std::ofstream(folder.filePath(QStringLiteral("bench.html")).toStdString()) << animatedPage;
    ChromiumPage::Options options;
    options.viewport = frameSize;
    options.capture = true;
    ChromiumPage page(options);
    page.schemeHandler() = ZoetraSchemeHandler(folder.path().toStdString());
    std::vector<QImage> frames;
    runToEnd([&]() -> QCoro::Task<void> { co_await page.load(QUrl(QStringLiteral("zoetra://app/web/bench.html"))); });
    // Started after the load, which keeps browser start-up out of the capture time.
    const auto start = std::chrono::steady_clock::now();
    runToEnd([&]() -> QCoro::Task<void> {
        for (int i = 0; i < frameCount; ++i) {
            co_await page.runScript(QStringLiteral("await window.seek(t)"), timeArgument(i));
            // All frames stay in memory so that encoding can be timed alone; at four bytes a pixel
            // that is about 2.5 GB for 300 frames.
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
    // The time covers opening the writer and finish() as well as the appends, so work put off
    // until the end still counts.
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
    // With 20 s of capture and 5 s of encoding these give 15 fps, 60 fps and a share of 0.25.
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

} // namespace
