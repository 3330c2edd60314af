// Frame capture through headless Chromium: seek a simple animated 1920×1080 page
// and capture 120 frames, with one page and with four pages (four browsers)
// working in parallel.
//
// `captureFrames` reports frames per second, decoded images included.
//
// `hugePages`: the bare loop (seek, then the screenshot as the browser sends
// it, not decoded) in browsers started without and with the huge-page library,
// in the order without, with, with, without, so that a load that changes
// during the run favours neither. Reports each one's frames per second
// (`fps_without`, `fps_with`) and page faults of the whole process tree per
// frame (`faults_without`, `faults_with`), and `speedup`, the ratio of the fps.
#include "bench/BenchEventLoop.hpp"
#include "bench/ProcessTreeFaults.hpp"
#include "kit/web/ChromiumPage.hpp"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace zoetra;

// Frames per measurement, over all pages together. The rates below divide by this number and not
// by a count of frames taken, so the number of pages must divide it evenly: 1 and 4 do, while 7
// would take 17 frames each, 119 in all.
constexpr int frameCount = 120;
// Turns a frame number into a time on the page; it does not limit how fast frames are captured.
constexpr double fps = 30;

// `seek` sets the whole picture from `t` alone, so pages can start at different frames and share
// nothing. At t = 0.5 the first dot's x is 200 + 1200 * 0.5 / 2 = 500 px. The ready message comes
// last in the script, when `seek` is already defined.
const char* const animatedPage = R"(<!doctype html><html><head><style>
html, body { margin: 0; background: #101820; overflow: hidden; }
.dot { position: absolute; width: 240px; height: 240px; border-radius: 50%; }
</style></head><body><div class="dot" id="a"></div><div class="dot" id="b"></div><h1 id="t"
style="position:absolute;left:200px;top:700px;font:bold 120px sans-serif;color:white"></h1>
<script>
window.seek = async (t) => {
  a.style.transform = `translate(${200 + 1200 * (t % 2) / 2}px, ${300 + 200 * Math.sin(t * 3)}px)`;
  a.style.background = `hsl(${(t * 90) % 360} 80% 60%)`;
  b.style.transform = `translate(${1400 - 900 * (t % 3) / 3}px, 400px) scale(${1 + 0.5 * Math.sin(t)})`;
  b.style.background = `hsl(${(t * 40 + 180) % 360} 70% 50%)`;
  document.getElementById('t').textContent = t.toFixed(2) + ' s';
  await new Promise((resolve) => requestAnimationFrame(() => resolve()));
};
window.webkit.messageHandlers.zoetra.postMessage({ type: 'ready' });
</script></body></html>)";

WebPage::Arguments timeArgument(int frame)
{
    // The division is in floating point because `fps` is a double: frame 45 gives 1.5 s.
    return {{QStringLiteral("t"), frame / fps}};
}

QCoro::Task<void> captureFrames(ChromiumPage& page, int first, int count, int& captured)
{
    for (int frame = first; frame < first + count; ++frame) {
        // The screenshot must wait for the seek's promise, or it could show the previous frame's
        // time.
        co_await page.runScript(QStringLiteral("await window.seek(t)"), timeArgument(frame));
        const QImage image = co_await page.capture(QSize(1920, 1080));
        // Keeps the compiler from dropping the unused image; `constBits` reads the pixels without
        // the deep copy that `bits` could make.
        benchmark::DoNotOptimize(image.constBits());
        ++captured;
    }
}

QCoro::Task<void> captureAll(std::vector<std::unique_ptr<ChromiumPage>>& pages)
{
    int captured = 0;
    std::vector<QCoro::Task<void>> workers;
    const int share = frameCount / static_cast<int>(pages.size());
    // A QCoro task runs as soon as it is called, up to its first suspension, so this loop sets
    // every page working before the first one is awaited. Awaiting inside this loop would run the
    // pages one after another. With four pages the share is 30, and the third page takes frames 60
    // to 89.
    for (std::size_t i = 0; i < pages.size(); ++i)
        workers.push_back(captureFrames(*pages[i], static_cast<int>(i) * share, share, captured));
    for (auto& worker : workers)
        co_await worker;
}

QCoro::Task<void> openPage(ChromiumPage& page)
{
    bool gotReady = false;
    // Connected before the load, since the page posts its message while its script runs and an
    // earlier one would be missed.
    QObject::connect(&page, &WebPage::messageReceived, &page, [&gotReady](const QJsonValue&) { gotReady = true; });
    co_await page.load(QUrl(QStringLiteral("zoetra://app/web/bench.html")));
    // Each pass waits 20 ms inside the page, which hands control back to the event loop so that
    // the message can arrive; a bare loop on the flag would block it.
    while (!gotReady)
        co_await page.runScript(QStringLiteral("await new Promise((r) => setTimeout(r, 20))"));
}

void captureFrames(benchmark::State& state)
{
    bench::application("WebCaptureBench");
    QTemporaryDir folder;
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // page loads it.
    std::ofstream(folder.filePath(QStringLiteral("bench.html")).toStdString()) << animatedPage;

    // Declared after `folder` and so destroyed before it: the pages are gone when their files are
    // removed.
    std::vector<std::unique_ptr<ChromiumPage>> pages;
    for (int i = 0; i < state.range(0); ++i) {
        ChromiumPage::Options options;
        options.capture = true;
        pages.push_back(std::make_unique<ChromiumPage>(options));
        pages.back()->schemeHandler() = ZoetraSchemeHandler(folder.path().toStdString());
        bench::runToEnd([&] { return openPage(*pages.back()); });
    }
    for (auto _ : state) {
        bench::runToEnd([&] { return captureAll(pages); });
    }
    // The counter is divided by the elapsed time, which is wall time here: two iterations make 240
    // frames, and 8 seconds would read as 30.
    state.counters["fps"] = benchmark::Counter(double(frameCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The argument is the number of pages. Real time is needed because the browsers work in other
// processes, whose CPU time this process's clock does not include.
BENCHMARK(captureFrames)->Arg(1)->Arg(4)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

QCoro::Task<void> takeScreenshots(ChromiumPage& page, int first, int count, WebPage::ImageFormat format)
{
    for (int frame = first; frame < first + count; ++frame) {
        co_await page.runScript(QStringLiteral("await window.seek(t)"), timeArgument(frame));
        const QByteArray reply = co_await page.screenshotReply(format);
        benchmark::DoNotOptimize(reply.size());
    }
}

QCoro::Task<void> takeAllScreenshots(std::vector<std::unique_ptr<ChromiumPage>>& pages, WebPage::ImageFormat format)
{
    std::vector<QCoro::Task<void>> workers;
    const int share = frameCount / static_cast<int>(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        workers.push_back(takeScreenshots(*pages[i], static_cast<int>(i) * share, share, format));
    for (auto& worker : workers)
        co_await worker;
}

struct BareRun {
    // Frames per second of wall time for all the pages together, unlike the constant of the same
    // name.
    double fps = 0;
    double faultsPerFrame = 0;
};

/// The bare loop on `pageCount` fresh browsers; the faults are those of the
/// capturing alone, the browsers' start and the page loads left out.
BareRun bareRun(const QTemporaryDir& folder, int pageCount, bool hugePages, WebPage::ImageFormat format)
{
    const bench::ProcessTreeFaults faults;
    std::vector<std::unique_ptr<ChromiumPage>> pages;
    for (int i = 0; i < pageCount; ++i) {
        ChromiumPage::Options options;
        options.capture = true;
        options.browser.hugePages = hugePages;
        pages.push_back(std::make_unique<ChromiumPage>(options));
        pages.back()->schemeHandler() = ZoetraSchemeHandler(folder.path().toStdString());
        bench::runToEnd([&] { return openPage(*pages.back()); });
    }
    const long long faultsBefore = faults.count();
    const auto start = std::chrono::steady_clock::now();
    bench::runToEnd([&] { return takeAllScreenshots(pages, format); });
    // Read before the faults are counted again, so that the counting is not timed. The pages live
    // until the function returns, so their browsers still run at that count.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {frameCount / seconds, static_cast<double>(faults.count() - faultsBefore) / frameCount};
}

void hugePages(benchmark::State& state)
{
    bench::application("WebCaptureBench");
    QTemporaryDir folder;
    std::ofstream(folder.filePath(QStringLiteral("bench.html")).toStdString()) << animatedPage;
    const int pageCount = static_cast<int>(state.range(0));
    // The format travels as an integer benchmark argument, cast from the same enum at the
    // registration.
    const auto format = static_cast<WebPage::ImageFormat>(state.range(1));
    std::vector<BareRun> without;
    std::vector<BareRun> with;
    // A steady drift cancels out in this order: at 40, 38, 36 and 34 frames per second both kinds
    // average 37.
    for (auto _ : state) {
        without.push_back(bareRun(folder, pageCount, false, format));
        with.push_back(bareRun(folder, pageCount, true, format));
        with.push_back(bareRun(folder, pageCount, true, format));
        without.push_back(bareRun(folder, pageCount, false, format));
    }
    // Needs at least one run, as an empty list would divide zero by zero.
    const auto mean = [](const std::vector<BareRun>& runs, double BareRun::*measure) {
        double sum = 0;
        for (const BareRun& run : runs)
            sum += run.*measure;
        return sum / static_cast<double>(runs.size());
    };
    state.SetLabel(format == WebPage::ImageFormat::png ? "png" : "jpeg");
    state.counters["fps_without"] = mean(without, &BareRun::fps);
    state.counters["fps_with"] = mean(with, &BareRun::fps);
    // A ratio of the two means, not a mean of ratios: 33 against 30 gives 1.1, and above 1 the
    // library helps.
    state.counters["speedup"] = mean(with, &BareRun::fps) / mean(without, &BareRun::fps);
    state.counters["faults_without"] = mean(without, &BareRun::faultsPerFrame);
    state.counters["faults_with"] = mean(with, &BareRun::faultsPerFrame);
}

// Four combinations, pages first and format second. The time column also covers starting the
// browsers and loading the pages, so compare the counters instead.
BENCHMARK(hugePages)
    ->ArgsProduct({{1, 4}, {static_cast<int>(WebPage::ImageFormat::jpeg), static_cast<int>(WebPage::ImageFormat::png)}})
    ->Iterations(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
