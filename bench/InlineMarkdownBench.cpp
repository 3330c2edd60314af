// Converting agent replies to rich text, on replies from 64 KiB to 512 KiB of
// the shapes that made the former converter search ahead again and again:
// links nested in links, and brackets and emphasis that never close. Google
// Benchmark fits the growth (the "BigO" line should read N or N lgN).
#include "app/views/chat/InlineMarkdown.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace zoetra;

QString repeated(const QString& piece, qsizetype characters)
{
    QString text;
    while (text.size() < characters)
        text += piece;
    return text;
}

QString nestedLinks(qsizetype characters)
{
    const qsizetype depth = characters / 16;
    return repeated(QStringLiteral("["), depth) + QStringLiteral("x") + repeated(QStringLiteral("](https://a.b)"), depth * 14);
}

QString unclosed(qsizetype characters) { return repeated(QStringLiteral("[a *b _c "), characters); }

template <QString (*make)(qsizetype)>
void convert(benchmark::State& state)
{
    const QString text = make(state.range(0) * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(inlineMarkdown::html(text));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(convert<nestedLinks>)->Name("convertNestedLinks")->RangeMultiplier(2)->Range(64, 512)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(convert<unclosed>)->Name("convertUnclosed")->RangeMultiplier(2)->Range(64, 512)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
