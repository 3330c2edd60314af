// Resolving a large project: 60 scenes of 40 layers and 4 cues each, against a
// 120 bpm grid over 1800 s, with beat- and bar-based times and transitions.
// Resolution runs after every change of the project's files, so the figure to
// watch is the time per resolution divided by the 60 scenes.
#include "kit/core/json/JSONValue.hpp"
#include "kit/core/timing/TimingResolver.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace zoetra;

constexpr int sceneCount = 60;
constexpr int layersPerScene = 40;

// The start cycles through three forms and the end through two, so all six pairings recur every
// six layers: layer 0 runs from beat 2 to the end of `drop`, layer 1 from `hit` to bar 2.
SceneDocument makeScene(int index)
{
    std::string layers;
    for (int l = 0; l < layersPerScene; ++l) {
        const std::string id = "layer_" + std::to_string(l);
        const std::string in = l % 3 == 0 ? R"({"beat": 2})" : l % 3 == 1 ? R"("cue:hit")" : R"({"ms": 250})";
        const std::string out = l % 2 == 0 ? R"("cue:drop.end")" : R"({"bar": 2})";
        layers += (l ? "," : "") + std::string(R"({"id": ")") + id + R"(", "type": "Text", "props": {"text": "Hello", "size": 48},)"
                  + R"( "in": )" + in + R"(, "out": )" + out + "}";
    }
    // `drop` starts where `hit` ends, so a layer ending at `cue:drop.end` depends on a chain of
    // two cues.
    const std::string text = R"({"id": "scene-)" + std::to_string(index) + R"(", "duration": {"beats": 16}, "layers": [)" + layers
                             + R"(], "cues": {"hit": {"at": {"beat": 3}, "dur": {"beats": 1}}, "drop": {"at": "cue:hit.end", "dur": {"bars": 1}},)"
                             + R"( "rise": {"at": {"bar": 3}}, "tail": {"at": "end"}}})";
    return SceneDocument::fromJSON(JSONValue::decode(text));
}

void resolveLargeProject(benchmark::State& state)
{
    std::string transitions;
    // Every second scene gets a fade, 30 in all, under the same `scene-N` ids that `makeScene`
    // gives.
    for (int i = 0; i < sceneCount; i += 2)
        transitions += (i ? "," : "") + std::string(R"("scene-)") + std::to_string(i) + R"(": {"type": "fade", "dur": {"beats": 1}})";
    const Timeline timeline = Timeline::fromJSON(JSONValue::decode(
        R"({"version": 1, "name": "Bench", "fps": 30, "width": 1920, "height": 1080, "scenes": [], "audio": [],)"
        R"( "layers": [{"id": "logo", "type": "Image", "in": 0}], "transitions": {)" + transitions + "}}"));
    std::vector<SceneDocument> scenes;
    for (int i = 0; i < sceneCount; ++i)
        scenes.push_back(makeScene(i));
    // At 120 bpm, 16 beats last 8 s, so 60 scenes take at most 480 s and stay well inside the 1800
    // s grid. Parsing is finished by here, so the loop times resolution alone.
    const TimingResolver resolver(timeline, BeatGrid::fixed(120, 0, 4, 1800), {{"drop", 30}});
    for (auto _ : state)
        benchmark::DoNotOptimize(resolver.resolveVideo(scenes));
    state.counters["scenes"] = sceneCount;
    // Rate and invert together give elapsed time divided by scenes resolved, in seconds: 100
    // iterations in 0.3 s make 0.3 / 6000 = 0.00005, or 50 µs.
    state.counters["per_scene_us"] =
        benchmark::Counter(double(sceneCount) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(resolveLargeProject)->Unit(benchmark::kMillisecond);

} // namespace
