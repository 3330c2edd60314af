// A 10 s 1080p30 export, measured three ways.
//
// `exportHalves`: the two halves side by side, capturing the 300 frames with one
// headless-Chromium page, and encoding them with the movie writer. Reports
// frames per second of each and `encode_per_capture`, the encoding time as a
// share of the capture time: below 1 means one encoder keeps up with one
// capturing page, so the encoder hides behind capture when the two overlap.
//
// `exportVideo`: a whole export of a project through `VideoExporter` with the
// real player page on 1, 2, 4 and 8 pages, H.264 (JPEG captures) and ProRes
// 4444 (PNG captures), each beside a bare capture loop in the same run: as
// many browsers showing the same video, each only seeking and taking its
// share of the frames in the export's capture format, without decoding them.
// They run bare, export, export, bare. Reports (of two runs, their mean):
// - `frame_fps`: the export's frames per second between its first and its last
//   frame written; `bare_fps`: the bare loop's;
// - `per_bare_bare_first` and `per_bare_export_first`: the export's fps over
//   the bare loop's, in each half (the share of the browsers' own pace the
//   exporter keeps); a load that changes during the run pushes them apart,
//   one up and one down; `per_bare`: their geometric mean, which cancels it;
// - `startup_s`: from the start of the export to its first frame written
//   (scene build, browser starts, player and video loads, one capture);
// - `faults_per_frame`: minor and major page faults of this process and every
//   process started under it, however deep, over the export, per frame;
// - `pss_mib_per_page`: the proportional memory of the browsers' processes
//   halfway through the export, per page.
//
// `encoderCost`: the encoder's CPU beside the browser's. One bare page seeks
// and captures 60 frames of the project, in the export's capture format; then
// the movie writer encodes those frames, decoded. Reports `capture_cpu_ms` (the
// CPU time of the whole process tree per capture), `encode_cpu_ms` (this
// process's CPU time per frame written: conversion and encoder, every thread)
// and `encode_share`, encode / (capture + encode): the share of an export's
// CPU that the encoder alone adds to the browsers'. With every core busy it
// comes off the frame rate; a bare loop that leaves cores idle part of the
// time hides some of it.
//
// `exportStillFrames`: whole H.264 exports on 1, 4 and 8 pages of the shipped
// sample and of the project above holding still for its second half, with
// frames that a page shows unchanged repeated from its last capture, beside
// the bare capture loop (which takes every frame) and the same export taking
// every frame. Reports `frame_fps`, `bare_fps` and `per_bare` as above,
// `all_fps` (taking every frame), `per_all` (frame_fps / all_fps), and
// `skipped`: the frames repeated instead of captured, as a share of all
// frames. These exports count screenshots through pages of their own, which
// decode into fresh images rather than recycled ones, with and without
// repeats alike.
#include "bench/BenchEventLoop.hpp"
#include "bench/ProcessTree.hpp"
#include "bench/ProcessTreeFaults.hpp"
#include "app/export/VideoExporter.hpp"
#include "app/render/FrameRenderer.hpp"
#include "kit/media/MovieWriter.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "kit/web/ChromiumPage.hpp"
#include "kit/web/PngDecoding.hpp"
#include "kit/web/ScreenshotDecoding.hpp"
#include "kit/support/Completion.hpp"
#include "kit/web/player/PlayerMessage.hpp"
#include "kit/web/player/PlayerScripts.hpp"

#include <QDir>
#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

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

WebPage::Arguments timeArgument(int frame)
{
    return {{QStringLiteral("t"), frame / fps}};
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
    bench::runToEnd([&]() -> QCoro::Task<void> { co_await page.load(QUrl(QStringLiteral("zoetra://app/web/bench.html"))); });
    const auto start = std::chrono::steady_clock::now();
    bench::runToEnd([&]() -> QCoro::Task<void> {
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
    bench::application("MovieExportBench");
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

/// A 10 s 1920 × 1080 project at 30 fps in `made`: a moving, colour-changing
/// disc over a gradient, and a line of text that changes every frame until
/// `stillAfter` seconds, when everything stops.
void writeFixtureProject(const std::filesystem::path& made, int stillAfter)
{
    writeFile(made / "timeline.json", R"({"version": 1, "name": "Bench", "fps": 30, "width": 1920,
            "height": 1080, "scenes": ["motion"], "audio": []})");
    writeFile(made / "scenes/motion/scene.json", R"({"id": "motion", "duration": {"ms": 10000},
            "background": "#101820", "layers": [{"id": "m", "type": "Mover", "x": 960, "y": 540}]})");
    writeFile(made / "scenes/motion/Mover.tsx", R"(import { defineLayer, useTime } from "@zoetra/runtime";
export const Mover = defineLayer({
  params: [],
  component: () => {
    const t = Math.min(useTime(), )" + std::to_string(stillAfter) + R"();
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
}

/// The moving project, made once.
const std::filesystem::path& fixtureProject()
{
    static QTemporaryDir folder;
    static const std::filesystem::path root = [] {
        const std::filesystem::path made = folder.path().toStdString();
        writeFixtureProject(made, 10);
        return made;
    }();
    return root;
}

/// The proportional set size of every process under this one, in MiB.
double descendantsPssMiB()
{
    std::set<int> tree = bench::treeOf(::getpid(), bench::liveProcesses());
    tree.erase(::getpid());
    return bench::pssMiB(tree);
}

/// Runs the event loop until every browser of earlier steps has ended, so that
/// their page faults are counted before the next step begins.
void waitForBrowsersToEnd()
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (bench::treeOf(::getpid(), bench::liveProcesses()).size() > 1 && std::chrono::steady_clock::now() < limit) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

/// The player page showing the whole video, driven directly: seek and take the
/// screenshot, nothing else.
struct BarePlayer {
    std::unique_ptr<ChromiumPage> page;
    Completion<Done> ready;

    explicit BarePlayer(const std::filesystem::path& root)
    {
        ChromiumPage::Options options;
        options.viewport = frameSize;
        options.capture = true;
        page = std::make_unique<ChromiumPage>(options);
        page->schemeHandler().projectRoot = root;
        QObject::connect(page.get(), &WebPage::messageReceived, page.get(), [ready = ready](const QJsonValue& body) {
            const auto message = PlayerMessage::parse(body);
            if (message && std::holds_alternative<PlayerMessage::Ready>(message->value))
                ready.resolve(Done{});
        });
    }

    QCoro::Task<void> open(Project project, ResolvedVideo video)
    {
        co_await page->load(ZoetraSchemeHandler::playerPage());
        co_await ready;
        co_await page->runScript(PlayerScripts::setCaptureFlag);
        QJsonArray entries;
        for (const ResolvedScene& scene : video.scenes)
            entries.append(PlayerScripts::videoEntry(scene, "bench"));
        const std::string payload = PlayerScripts::videoPayload(project.timeline.width, project.timeline.height,
                                                                project.timeline.fps, video.layers);
        // Named, not a temporary inside the co_await: GCC 12 mishandles those.
        const WebPage::Arguments arguments{{QStringLiteral("entries"), entries},
                                           {QStringLiteral("payload"), QString::fromStdString(payload)}};
        co_await page->runScript(PlayerScripts::loadVideo, arguments);
    }

    /// Frames first, first + step, … of the video's `frames` at `rate`.
    QCoro::Task<void> captureShare(int first, int step, int frames, double rate, WebPage::ImageFormat format)
    {
        for (int i = first; i < frames; i += step) {
            const WebPage::Arguments time{{QStringLiteral("t"), i / rate}};
            co_await page->runScript(PlayerScripts::seekAndWait, time);
            const QByteArray reply = co_await page->screenshotReply(format);
            benchmark::DoNotOptimize(reply.size());
        }
    }
};

QCoro::Task<void> awaitEach(std::vector<QCoro::Task<void>> tasks)
{
    for (auto& task : tasks)
        co_await std::move(task);
}

/// The number of frames of the project's video.
int framesOf(const Project& project, const ResolvedVideo& video)
{
    return static_cast<int>(std::max(1.0, std::round(project.timeline.fps * video.duration)));
}

/// Frames per second of `pages` bare players capturing the video's frames
/// between them, once every player is open.
double bareCaptureFps(int pages, WebPage::ImageFormat format, const std::filesystem::path& root = fixtureProject())
{
    const Project project = Project::load(root);
    const ResolvedVideo video = project.resolver().resolveVideo(project.scenes);
    const int frames = framesOf(project, video);
    std::vector<std::unique_ptr<BarePlayer>> players;
    for (int i = 0; i < pages; ++i)
        players.push_back(std::make_unique<BarePlayer>(root));
    double seconds = 0;
    bench::runToEnd([&]() -> QCoro::Task<void> {
        for (const ResolvedScene& scene : video.scenes)
            if (!(co_await FrameRenderer::buildScene(project, scene.sceneId)).empty())
                throw std::runtime_error("the fixture does not build");
        std::vector<QCoro::Task<void>> opening;
        for (auto& player : players)
            opening.push_back(player->open(project, video));
        co_await awaitEach(std::move(opening));
        const auto start = std::chrono::steady_clock::now();
        std::vector<QCoro::Task<void>> capturing;
        for (int i = 0; i < pages; ++i)
            capturing.push_back(
                players[static_cast<std::size_t>(i)]->captureShare(i, pages, frames, project.timeline.fps, format));
        co_await awaitEach(std::move(capturing));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    return frames / seconds;
}

/// A headless Chromium page of an export that counts its screenshots.
class CountingPage : public ChromiumPage {
public:
    CountingPage(Options options, std::shared_ptr<int> screenshots)
        : ChromiumPage(std::move(options)), screenshots_(std::move(screenshots))
    {
    }

    QCoro::Task<Completion<CapturedFrame>> snap(QSize pixels, ImageFormat format) override
    {
        ++*screenshots_;
        return ChromiumPage::snap(pixels, format);
    }

private:
    std::shared_ptr<int> screenshots_;
};

/// Export options whose pages count their screenshots into `screenshots`.
VideoExporter::Options countingScreenshots(std::shared_ptr<int> screenshots)
{
    VideoExporter::Options options;
    options.pages = [screenshots](QSize viewport, double scale) {
        ChromiumPage::Options page;
        page.viewport = viewport;
        page.scale = scale;
        page.capture = true;
        return std::make_unique<CountingPage>(page, screenshots);
    };
    return options;
}

/// What one whole export measured.
struct ExportMeasures {
    double frameFps = 0;
    double startupSeconds = 0;
    double faultsPerFrame = 0;
    double pssMiBPerPage = 0;
};

/// One whole export on `pages` pages; throws when it fails.
ExportMeasures measureExport(int pages, ExportFormat format, const std::filesystem::path& root = fixtureProject(),
                             VideoExporter::Options options = {})
{
    const Project project = Project::load(root);
    const ResolvedVideo video = project.resolver().resolveVideo(project.scenes);
    const int frames = framesOf(project, video);
    QTemporaryDir out;
    options.pageCount = pages;
    VideoExporter exporter(options);
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> firstFrame;
    Clock::time_point lastFrame;
    ExportMeasures measures;
    QEventLoop loop;
    QObject::connect(&exporter, &VideoExporter::stateChanged, &loop, [&](const VideoExporter::State& state) {
        if (state.kind != VideoExporter::State::Kind::rendering) {
            loop.quit();
            return;
        }
        if (state.progress <= 0)
            return;
        lastFrame = Clock::now();
        if (!firstFrame)
            firstFrame = lastFrame;
        if (measures.pssMiBPerPage == 0 && state.progress >= 0.5)
            measures.pssMiBPerPage = descendantsPssMiB() / pages;
    });
    const bench::ProcessTreeFaults faults;
    const auto start = Clock::now();
    const std::string extension = format == ExportFormat::h264 ? "bench.mp4" : "bench.mov";
    exporter.start(project, video, ExportSettings{format, 1.0}, out.filePath(QString::fromStdString(extension)).toStdString());
    if (exporter.state().kind == VideoExporter::State::Kind::rendering)
        loop.exec();
    if (exporter.state().kind != VideoExporter::State::Kind::finished || !firstFrame)
        throw std::runtime_error("the export failed: " + exporter.state().message);
    measures.faultsPerFrame = static_cast<double>(faults.count()) / frames;
    waitForBrowsersToEnd();
    measures.startupSeconds = std::chrono::duration<double>(*firstFrame - start).count();
    measures.frameFps = (frames - 1) / std::chrono::duration<double>(lastFrame - *firstFrame).count();
    return measures;
}

/// The mean of each measure of two exports.
ExportMeasures mean(const ExportMeasures& a, const ExportMeasures& b)
{
    return {(a.frameFps + b.frameFps) / 2, (a.startupSeconds + b.startupSeconds) / 2,
            (a.faultsPerFrame + b.faultsPerFrame) / 2, (a.pssMiBPerPage + b.pssMiBPerPage) / 2};
}

void exportVideo(benchmark::State& state)
{
    bench::application("MovieExportBench");
    const int pages = static_cast<int>(state.range(0));
    const auto format = static_cast<ExportFormat>(state.range(1));
    const WebPage::ImageFormat bareFormat = captureFormat(format);
    double firstBare = 0;
    double secondBare = 0;
    ExportMeasures firstExport;
    ExportMeasures secondExport;
    for (auto _ : state) {
        // Bare, export, export, bare: a load on the machine that falls or rises
        // during the run favours the later of each pair, once each way.
        firstBare = bareCaptureFps(pages, bareFormat);
        waitForBrowsersToEnd();
        firstExport = measureExport(pages, format);
        secondExport = measureExport(pages, format);
        secondBare = bareCaptureFps(pages, bareFormat);
        waitForBrowsersToEnd();
    }
    const ExportMeasures measures = mean(firstExport, secondExport);
    const double perBareBareFirst = firstExport.frameFps / firstBare;
    const double perBareExportFirst = secondExport.frameFps / secondBare;
    state.SetLabel(std::string(rawValue(format)));
    state.counters["frame_fps"] = measures.frameFps;
    state.counters["bare_fps"] = (firstBare + secondBare) / 2;
    state.counters["per_bare"] = std::sqrt(perBareBareFirst * perBareExportFirst);
    state.counters["per_bare_bare_first"] = perBareBareFirst;
    state.counters["per_bare_export_first"] = perBareExportFirst;
    state.counters["startup_s"] = measures.startupSeconds;
    state.counters["faults_per_frame"] = measures.faultsPerFrame;
    state.counters["pss_mib_per_page"] = measures.pssMiBPerPage;
}

BENCHMARK(exportVideo)
    ->ArgsProduct({{1, 2, 4, 8}, {static_cast<int>(ExportFormat::h264), static_cast<int>(ExportFormat::prores4444)}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

/// The CPU time, in milliseconds, of this process and every process under it,
/// counting the children they have waited for.
double treeCpuMs()
{
    const std::map<int, bench::ProcessEntry> processes = bench::liveProcesses();
    long long ticks = 0;
    for (const int pid : bench::treeOf(::getpid(), processes))
        ticks += processes.at(pid).ticks;
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

/// The CPU time, in milliseconds, of this process's own threads.
double ownCpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

/// The frame a capture reply holds, decoded as the export decodes it.
QImage decodedCapture(const QByteArray& reply, WebPage::ImageFormat format)
{
    const QByteArray file = screenshotFile(reply, QLatin1StringView("screenshotData"));
    QImage storage;
    return format == WebPage::ImageFormat::png ? pngDecoding::image(file, storage) : QImage::fromData(file, "JPEG");
}

void encoderCost(benchmark::State& state)
{
    bench::application("MovieExportBench");
    const auto format = static_cast<ExportFormat>(state.range(0));
    const WebPage::ImageFormat capture = captureFormat(format);
    const Project project = Project::load(fixtureProject());
    const ResolvedVideo video = project.resolver().resolveVideo(project.scenes);
    constexpr int captures = 60;
    const int step = framesOf(project, video) / captures;
    double captureMs = 0;
    double encodeMs = 0;
    for (auto _ : state) {
        std::vector<QByteArray> replies;
        bench::runToEnd([&]() -> QCoro::Task<void> {
            if (!(co_await FrameRenderer::buildScene(project, video.scenes.front().sceneId)).empty())
                throw std::runtime_error("the fixture does not build");
            BarePlayer player(fixtureProject());
            co_await player.open(project, video);
            const double before = treeCpuMs();
            for (int i = 0; i < captures; ++i) {
                const WebPage::Arguments time{{QStringLiteral("t"), i * step / project.timeline.fps}};
                co_await player.page->runScript(PlayerScripts::seekAndWait, time);
                replies.push_back(co_await player.page->screenshotReply(capture));
            }
            captureMs = (treeCpuMs() - before) / captures;
        });
        waitForBrowsersToEnd();
        std::vector<QImage> frames;
        for (const QByteArray& reply : replies)
            frames.push_back(decodedCapture(reply, capture));
        QTemporaryDir folder;
        MovieWriter::Settings settings;
        settings.codec = movieCodec(format);
        settings.width = frameSize.width();
        settings.height = frameSize.height();
        settings.fps = fps;
        settings.bitRate = averageBitRate(format, fps, frameSize.width(), frameSize.height());
        settings.threads = VideoExporter::encoderThreads(4, 4);
        const double before = ownCpuMs();
        MovieWriter writer(folder.filePath(QStringLiteral("bench.movie")).toStdString(), settings);
        for (const QImage& frame : frames)
            writer.append(frame);
        writer.finish();
        encodeMs = (ownCpuMs() - before) / captures;
    }
    state.SetLabel(std::string(rawValue(format)));
    state.counters["capture_cpu_ms"] = captureMs;
    state.counters["encode_cpu_ms"] = encodeMs;
    state.counters["encode_share"] = encodeMs / (captureMs + encodeMs);
}

BENCHMARK(encoderCost)
    ->Arg(static_cast<int>(ExportFormat::h264))
    ->Arg(static_cast<int>(ExportFormat::prores4444))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

/// The shipped sample, made once.
const std::filesystem::path& sampleProject()
{
    static QTemporaryDir folder;
    static const std::filesystem::path root = [] {
        const std::filesystem::path made = std::filesystem::path(folder.path().toStdString()) / "Sample";
        ProjectInstaller::createSample(made);
        return made;
    }();
    return root;
}

/// The moving project holding still for its second half, made once.
const std::filesystem::path& halfStillProject()
{
    static QTemporaryDir folder;
    static const std::filesystem::path root = [] {
        const std::filesystem::path made = folder.path().toStdString();
        writeFixtureProject(made, 5);
        return made;
    }();
    return root;
}

void exportStillFrames(benchmark::State& state)
{
    bench::application("MovieExportBench");
    const int pages = static_cast<int>(state.range(0));
    const bool sample = state.range(1) == 0;
    const std::filesystem::path& root = sample ? sampleProject() : halfStillProject();
    const Project project = Project::load(root);
    const int frames = framesOf(project, project.resolver().resolveVideo(project.scenes));
    double bare = 0;
    ExportMeasures repeating;
    ExportMeasures capturing;
    auto screenshots = std::make_shared<int>(0);
    for (auto _ : state) {
        bare = bareCaptureFps(pages, WebPage::ImageFormat::jpeg, root);
        waitForBrowsersToEnd();
        VideoExporter::Options everyFrame = countingScreenshots(std::make_shared<int>(0));
        everyFrame.repeatStillFrames = false;
        capturing = measureExport(pages, ExportFormat::h264, root, everyFrame);
        *screenshots = 0;
        repeating = measureExport(pages, ExportFormat::h264, root, countingScreenshots(screenshots));
    }
    state.SetLabel(sample ? "sample" : "still half");
    state.counters["frame_fps"] = repeating.frameFps;
    state.counters["bare_fps"] = bare;
    state.counters["per_bare"] = repeating.frameFps / bare;
    state.counters["all_fps"] = capturing.frameFps;
    state.counters["per_all"] = repeating.frameFps / capturing.frameFps;
    state.counters["skipped"] = 1.0 - static_cast<double>(*screenshots) / frames;
}

BENCHMARK(exportStillFrames)
    ->ArgsProduct({{1, 4, 8}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
