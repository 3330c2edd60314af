// Cleaning website logos with the application's own SVG allow-list pass, on
// inputs from 1 MiB to 5 MiB (5 MiB is the largest logo the importer
// downloads). Two shapes of logo: many small elements with gradients, styles,
// text and hostile parts to drop, and one path whose data is the whole file
// (the case that made the former cleaner quadratic). Google Benchmark fits
// the growth (the "BigO" line should read N, and time per MiB stay flat).
#include "app/website/SvgSanitizer.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace zoetra;

constexpr qsizetype mebibyte = 1024 * 1024;

QByteArray manyElements(qsizetype bytes)
{
    QByteArray svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 1000 1000">)svg"
                     R"svg(<defs><linearGradient id="g"><stop offset="0" stop-color="#f30"/><stop offset="1" style="stop-color: rgb(0, 102, 255)"/></linearGradient></defs>)svg";
    for (int i = 0; svg.size() < bytes; ++i) {
        const QByteArray n = QByteArray::number(i % 1000);
        svg += "<g transform=\"translate(" + n + " " + n + ")\" onclick=\"go()\"><path id=\"p" + QByteArray::number(i) +
               "\" d=\"M0 0C10 20 30 40 50 60S70 80 90 100z\" fill=\"url(#g)\" style=\"stroke: #000; stroke-width: 2; background: url(https://x.example/a)\"/>"
               "<use xlink:href=\"#p" + QByteArray::number(i) + "\" x=\"5\"/><text x=\"1\" y=\"2\">Acme &amp; Co</text>"
               "<p/><iframe srcdoc=\"&lt;script&gt;go()&lt;/script&gt;\"/><style>@\\69mport 'x';</style></g>\n";
    }
    return svg + "</svg>";
}

QByteArray oneLongPath(qsizetype bytes)
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000 1000"><path d="M0 0)";
    while (svg.size() < bytes)
        svg += " L 123.5 456.25 C 1 2 3 4 5 6\n\t";
    return svg + R"(z" fill="#123456"/></svg>)";
}

template <QByteArray (*make)(qsizetype)>
void clean(benchmark::State& state)
{
    const QByteArray svg = make(state.range(0) * mebibyte);
    for (auto _ : state)
        benchmark::DoNotOptimize(SvgSanitizer::sanitize(svg));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * svg.size());
}
BENCHMARK(clean<manyElements>)->Name("cleanManyElements")->DenseRange(1, 5, 1)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(clean<oneLongPath>)->Name("cleanOneLongPath")->DenseRange(1, 5, 1)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
