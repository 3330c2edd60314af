// Reading and writing a 5 MB document with OrderedJSON and JSONValue, beside
// nlohmann::json doing the same work in the same run. Compare the bytes_per_second
// columns: OrderedJSON/Parse against Nlohmann/Parse, OrderedJSON/Format against
// Nlohmann/DumpIndented. Every figure counts the bytes of the one source
// document, so writers with different layouts compare by the document they write.

#include "kit/core/json/JSONValue.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "kit/core/text/Numbers.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

/// A deterministic document of about 5 MB shaped like the program's scene
/// files: objects of short members, time references, colour lists, text with
/// escapes and non-ASCII characters, nested number arrays.
const std::string& fiveMegabyteDocument()
{
    static const std::string text = [] {
        zoetra::OrderedJSON::Array layers;
        std::size_t approximateSize = 0;
        for (int i = 0; approximateSize < 5'000'000; ++i) {
            const std::string id = "layer-" + zoetra::numbers::integer(i);
            zoetra::OrderedJSON layer = zoetra::OrderedJSON::object({
                {"id", id},
                {"type", i % 3 == 0 ? "text" : "shape"},
                {"enter", zoetra::OrderedJSON::object({{"beat", i % 16}})},
                {"exit", "cue:hit" + zoetra::numbers::integer(i % 7) + ".end"},
                {"props", zoetra::OrderedJSON::object({
                              {"text", "Caf\xC3\xA9 \xE2\x80\x94 line " + zoetra::numbers::integer(i) + "\n\"quoted\"\ttab"},
                              {"x", i * 0.125},
                              {"y", -i * 3.5e-3},
                              {"colors", zoetra::OrderedJSON::array({"#ff0066", "#00ccff", "#ffffff"})},
                              {"points", zoetra::OrderedJSON::array({zoetra::OrderedJSON::array({i, i + 1}),
                                                                     zoetra::OrderedJSON::array({i * 2.5, 1e-3})})},
                              {"visible", i % 2 == 0},
                              {"mask", nullptr},
                          })},
            });
            layers.push_back(std::move(layer));
            approximateSize += 330;
        }
        return zoetra::OrderedJSON::object({{"id", "bench"}, {"layers", zoetra::OrderedJSON(std::move(layers))}}).formatted();
    }();
    return text;
}

void setBytes(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void OrderedJSONParse(benchmark::State& state)
{
    const std::string& text = fiveMegabyteDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(zoetra::OrderedJSON::parse(text));
    setBytes(state, text.size());
}

void NlohmannParse(benchmark::State& state)
{
    const std::string& text = fiveMegabyteDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
    setBytes(state, text.size());
}

void JSONValueDecode(benchmark::State& state)
{
    const std::string& text = fiveMegabyteDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(zoetra::JSONValue::decode(text));
    setBytes(state, text.size());
}

void OrderedJSONFormat(benchmark::State& state)
{
    const zoetra::OrderedJSON document = zoetra::OrderedJSON::parse(fiveMegabyteDocument());
    for (auto _ : state)
        benchmark::DoNotOptimize(document.formatted());
    setBytes(state, fiveMegabyteDocument().size());
}

void NlohmannDumpIndented(benchmark::State& state)
{
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(fiveMegabyteDocument());
    for (auto _ : state)
        benchmark::DoNotOptimize(document.dump(2));
    setBytes(state, fiveMegabyteDocument().size());
}

void JSONValueEncode(benchmark::State& state)
{
    const zoetra::JSONValue document = zoetra::JSONValue::decode(fiveMegabyteDocument());
    for (auto _ : state)
        benchmark::DoNotOptimize(document.encoded());
    setBytes(state, fiveMegabyteDocument().size());
}

} // namespace

BENCHMARK(OrderedJSONParse)->Name("OrderedJSON/Parse")->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannParse)->Name("Nlohmann/Parse")->Unit(benchmark::kMillisecond);
BENCHMARK(JSONValueDecode)->Name("JSONValue/Decode")->Unit(benchmark::kMillisecond);
BENCHMARK(OrderedJSONFormat)->Name("OrderedJSON/Format")->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannDumpIndented)->Name("Nlohmann/DumpIndented")->Unit(benchmark::kMillisecond);
BENCHMARK(JSONValueEncode)->Name("JSONValue/Encode")->Unit(benchmark::kMillisecond);
