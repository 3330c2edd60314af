// One drag step of the canvas (`move`) and of the timeline (`setTiming`) on a
// 30-scene project: each writes the layer's file and shows it in the resolved
// timing on the main thread. Then a colour edit and an undo from the key to
// the shown scene, each with the file loop's turn on the written document
// (the program's own write for the colour, a change of others for the undo).
// Reported beside a 60 Hz frame.
#include "bench/BenchEventLoop.hpp"
#include "app/model/LayerEdits.hpp"
#include "kit/core/documents/ParamSpec.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <benchmark/benchmark.h>

namespace zoetra {
namespace {

constexpr double frameAt60Hz = 1.0 / 60;

/// 30 scenes of 4 s with six layers each, the first selected.
struct DragProject {
    DragProject()
    {
        std::vector<test::FixtureScene> scenes;
        for (int i = 0; i < 30; ++i) {
            std::string layers = "[";
            for (int l = 0; l < 6; ++l)
                layers += (l ? "," : "") + std::string(R"({"id":"layer-)") + std::to_string(l) +
                          R"(","type":"Text","x":100,"y":100,"in":{"beat":2},"out":"end","props":{"text":"Line"}})";
            scenes.push_back({"scene-" + std::to_string(i), 4000, layers + "]"});
        }
        project.writeScenes(scenes);
        rig.model().open(project.root(), true);
        rig.model().setSelectedSceneID("scene-0");
    }

    test::ProjectFixture project;
    test::ModelRig rig;
};

void reportAgainstFrame(benchmark::State& state)
{
    state.counters["frames_per_step"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * frameAt60Hz, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void moveStep(benchmark::State& state)
{
    bench::application("LayerEditBench");
    DragProject drag;
    double x = 0;
    for (auto _ : state)
        drag.rig.model().layerEdits().move("layer-3", QPointF(x += 1, 200));
    reportAgainstFrame(state);
}
BENCHMARK(moveStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void setTimingStep(benchmark::State& state)
{
    bench::application("LayerEditBench");
    DragProject drag;
    double t = 0.1;
    for (auto _ : state) {
        drag.rig.model().layerEdits().setTiming("layer-3", t, std::nullopt, true);
        t = t > 3 ? 0.1 : t + 0.013;
    }
    reportAgainstFrame(state);
}
BENCHMARK(setTimingStep)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The file loop's turn on the selected scene's document, as the watcher reports it.
void echo(DragProject& drag)
{
    drag.rig.watchers.deliver({"scenes/scene-0/scene.json"});
    drag.rig.advance(std::chrono::seconds(1));
}

void colourEdit(benchmark::State& state)
{
    bench::application("LayerEditBench");
    DragProject drag;
    const ParamSpec colour = ParamSpec::make("color", ParamSpec::Kind::color, "Color", JSONValue("#000000"));
    int shade = 0;
    for (auto _ : state) {
        drag.rig.model().layerEdits().setParam(colour, "layer-3", JSONValue(shade++ % 2 ? "#ff0000" : "#00ff00"));
        echo(drag);
    }
    reportAgainstFrame(state);
}
BENCHMARK(colourEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

/// An undo as the file loop sees it: the document's earlier bytes written back by the history.
void undo(benchmark::State& state)
{
    bench::application("LayerEditBench");
    DragProject drag;
    const std::filesystem::path file = drag.project.root() / "scenes/scene-0/scene.json";
    const std::string before = test::readFile(file);
    drag.rig.model().layerEdits().move("layer-3", QPointF(300, 200));
    const std::string after = test::readFile(file);
    int step = 0;
    for (auto _ : state) {
        test::writeFile(file, step++ % 2 ? after : before);
        echo(drag);
    }
    reportAgainstFrame(state);
}
BENCHMARK(undo)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace zoetra
