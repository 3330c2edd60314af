// How far a JPEG capture lies from the PNG capture of the same frame, by JPEG
// quality: a 1920×1080 page with a gradient, a moving disc, fine text and a
// half-transparent band, 12 frames captured both ways on one page. Reports the
// PSNR over R, G and B (`psnr_db`: the mean of all frames' squared errors;
// `worst_frame_psnr_db`), the PSNR of what a 4:2:0 movie keeps (`psnr_420_db`:
// BT.709 luma of every pixel and chroma averaged over 2×2 blocks, the planes
// weighed by their samples as FFmpeg does), and the frames per second of each
// format's capture with decoding. The exporter captures opaque formats as JPEG
// at a quality that keeps about 50 dB or more of what the movie carries.
#include "bench/BenchEventLoop.hpp"
#include "kit/web/ChromiumPage.hpp"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

namespace {

using namespace zoetra;

constexpr int frameCount = 12;
const QSize frameSize(1920, 1080);

const char* const busyPage = R"(<!doctype html><html><head><style>
html, body { margin: 0; overflow: hidden; }
#back { position: absolute; inset: 0; }
#dot { position: absolute; width: 240px; height: 240px; border-radius: 50%; }
#band { position: absolute; left: 0; top: 900px; width: 1920px; height: 120px; background: rgba(255, 255, 255, 0.4); }
p { position: absolute; left: 80px; width: 1700px; color: white; font: 22px sans-serif; }
</style></head><body><div id="back"></div><div id="dot"></div><div id="band"></div>
<h1 id="t" style="position:absolute;left:200px;top:600px;font:bold 120px sans-serif;color:white"></h1>
<p style="top: 60px">Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore
et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea commodo.</p>
<script>
window.seek = async (t) => {
  back.style.background = `linear-gradient(${t * 36}deg, #101820, #203a60 60%, #c04060)`;
  dot.style.transform = `translate(${200 + 1200 * (t % 2) / 2}px, ${300 + 200 * Math.sin(t * 3)}px)`;
  dot.style.background = `hsl(${(t * 90) % 360} 80% 60%)`;
  document.getElementById('t').textContent = t.toFixed(2) + ' s';
  await new Promise((resolve) => requestAnimationFrame(() => resolve()));
};
</script></body></html>)";

/// The sum of squared differences over R, G and B of two images of one size.
double squaredError(const QImage& first, const QImage& second)
{
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int r = qRed(rowA[x]) - qRed(rowB[x]);
            const int g = qGreen(rowA[x]) - qGreen(rowB[x]);
            const int bl = qBlue(rowA[x]) - qBlue(rowB[x]);
            sum += r * r + g * g + bl * bl;
        }
    }
    return sum;
}

/// Squared errors of what a 4:2:0 movie keeps of two frames: BT.709 luma per
/// pixel, Cb and Cr averaged over 2×2 blocks.
double squaredError420(const QImage& first, const QImage& second)
{
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    struct Yuv {
        double y, cb, cr;
    };
    const auto yuv = [](QRgb pixel) {
        const double y = 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
        return Yuv{y, (qBlue(pixel) - y) / 1.8556, (qRed(pixel) - y) / 1.5748};
    };
    double sum = 0;
    for (int y = 0; y + 1 < a.height(); y += 2)
        for (int x = 0; x + 1 < a.width(); x += 2) {
            double cbA = 0, crA = 0, cbB = 0, crB = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const Yuv pa = yuv(a.pixel(x + dx, y + dy));
                    const Yuv pb = yuv(b.pixel(x + dx, y + dy));
                    sum += (pa.y - pb.y) * (pa.y - pb.y);
                    cbA += pa.cb / 4, crA += pa.cr / 4, cbB += pb.cb / 4, crB += pb.cr / 4;
                }
            sum += (cbA - cbB) * (cbA - cbB) + (crA - crB) * (crA - crB);
        }
    return sum;
}

double psnr(double squaredErrors, double samples)
{
    const double mean = squaredErrors / samples;
    return mean == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mean);
}

/// What the frames of one run measured.
struct Comparison {
    double squaredErrors = 0;
    double squaredErrors420 = 0;
    double worstPsnr = 99;
    double pngSeconds = 0;
    double jpegSeconds = 0;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QCoro::Task<void> compareFrames(ChromiumPage* page, Comparison* comparison)
{
    const double samples = 3.0 * frameSize.width() * frameSize.height();
    for (int i = 0; i < frameCount; ++i) {
        // Named, not a temporary inside the co_await: GCC 12 mishandles those.
        const WebPage::Arguments time{{QStringLiteral("t"), i / 7.0}};
        co_await page->runScript(QStringLiteral("await window.seek(t)"), time);
        auto start = std::chrono::steady_clock::now();
        const QImage png = co_await page->capture(frameSize, WebPage::ImageFormat::png);
        comparison->pngSeconds += secondsSince(start);
        start = std::chrono::steady_clock::now();
        const QImage jpeg = co_await page->capture(frameSize, WebPage::ImageFormat::jpeg);
        comparison->jpegSeconds += secondsSince(start);
        const double error = squaredError(png, jpeg);
        comparison->squaredErrors += error;
        comparison->squaredErrors420 += squaredError420(png, jpeg);
        comparison->worstPsnr = std::min(comparison->worstPsnr, psnr(error, samples));
    }
}

void jpegAgainstPng(benchmark::State& state)
{
    bench::application("CaptureQualityBench");
    QTemporaryDir folder;
    std::ofstream(folder.filePath(QStringLiteral("busy.html")).toStdString()) << busyPage;
    ChromiumPage::Options options;
    options.viewport = frameSize;
    options.capture = true;
    options.jpegQuality = static_cast<int>(state.range(0));
    ChromiumPage page(options);
    page.schemeHandler() = ZoetraSchemeHandler(folder.path().toStdString());
    bench::runToEnd([&]() -> QCoro::Task<void> { co_await page.load(QUrl(QStringLiteral("zoetra://app/web/busy.html"))); });

    Comparison comparison;
    for (auto _ : state)
        bench::runToEnd([page = &page, result = &comparison] { return compareFrames(page, result); });
    state.counters["psnr_db"] = psnr(comparison.squaredErrors, 3.0 * frameSize.width() * frameSize.height() * frameCount);
    state.counters["psnr_420_db"] =
        psnr(comparison.squaredErrors420, 1.5 * frameSize.width() * frameSize.height() * frameCount);
    state.counters["worst_frame_psnr_db"] = comparison.worstPsnr;
    state.counters["png_capture_fps"] = frameCount / comparison.pngSeconds;
    state.counters["jpeg_capture_fps"] = frameCount / comparison.jpegSeconds;
}

BENCHMARK(jpegAgainstPng)->Arg(85)->Arg(90)->Arg(95)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
