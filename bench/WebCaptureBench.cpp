// Frame capture through headless Chromium: seek a simple animated 1920×1080 page
// and capture 120 frames, with one page and with four pages (four browsers)
// working in parallel. Reports frames per second.
#include "bench/BenchEventLoop.hpp"
#include "kit/web/ChromiumPage.hpp"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace zoetra;

constexpr int frameCount = 120;
constexpr double fps = 30;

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
    return {{QStringLiteral("t"), frame / fps}};
}

QCoro::Task<void> captureFrames(ChromiumPage& page, int first, int count, int& captured)
{
    for (int frame = first; frame < first + count; ++frame) {
        co_await page.runScript(QStringLiteral("await window.seek(t)"), timeArgument(frame));
        const QImage image = co_await page.capture(QSize(1920, 1080));
        benchmark::DoNotOptimize(image.constBits());
        ++captured;
    }
}

QCoro::Task<void> captureAll(std::vector<std::unique_ptr<ChromiumPage>>& pages)
{
    int captured = 0;
    std::vector<QCoro::Task<void>> workers;
    const int share = frameCount / static_cast<int>(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        workers.push_back(captureFrames(*pages[i], static_cast<int>(i) * share, share, captured));
    for (auto& worker : workers)
        co_await worker;
}

QCoro::Task<void> openPage(ChromiumPage& page)
{
    bool gotReady = false;
    QObject::connect(&page, &WebPage::messageReceived, &page, [&gotReady](const QJsonValue&) { gotReady = true; });
    co_await page.load(QUrl(QStringLiteral("zoetra://app/web/bench.html")));
    while (!gotReady)
        co_await page.runScript(QStringLiteral("await new Promise((r) => setTimeout(r, 20))"));
}

void captureFrames(benchmark::State& state)
{
    bench::application("WebCaptureBench");
    QTemporaryDir folder;
    std::ofstream(folder.filePath(QStringLiteral("bench.html")).toStdString()) << animatedPage;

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
    state.counters["fps"] = benchmark::Counter(double(frameCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(captureFrames)->Arg(1)->Arg(4)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
