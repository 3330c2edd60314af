// One drag step of a layer bar in the timeline panel on a scene of 40 layers:
// the pointer moves, the bar retimes its layer through the model (the file is
// written, the project reloaded and resolved), and the 40 rows follow the
// reload and repaint. Beside it, the model's retiming alone. Reported: each in
// milliseconds and the share of the step that the rows add; a 60 Hz frame is 16.7 ms.
#include "app/model/LayerEdits.hpp"
#include "app/session/AppModel.hpp"
#include "app/views/concerns/EditorViewConcerns.hpp"
#include "app/views/timeline/LayerRow.hpp"
#include "app/views/timeline/LayerRowPlace.hpp"
#include "app/views/timeline/LayerStackView.hpp"
#include "app/views/timeline/LayerTimeline.hpp"
#include "app/views/timeline/TimelinePanel.hpp"
#include "bench/BenchMain.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <chrono>

namespace zoetra {
namespace {

using Clock = std::chrono::steady_clock;

QApplication& layerRowsApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::endedApplication<QApplication>("LayerRowsBench");
}

/// One 8-second scene at 120 BPM with 40 text layers, selected; shown in a
/// panel 1280 points wide when `shown`.
struct FortyLayerRows {
    explicit FortyLayerRows(bool shown)
    {
        std::string layers = "[";
        for (int i = 0; i < 40; ++i)
            layers += (i ? "," : "") + std::string(R"({"id":"layer-)") + std::to_string(i) +
                      R"(","type":"Text","in":{"ms":1000},"out":{"ms":3000},"props":{"text":"Line"}})";
        project.writeScenes({{"scene", 8000, layers + "]"}});
        project.write("timeline.json", R"({"version":1,"name":"Bench","fps":30,"width":1280,"height":720,)"
                                       R"("tempo":{"bpm":120,"offsetMs":0},"scenes":["scene"],"audio":[]})");
        settings.set("timeline.height", 520.0);
        rig.model().open(project.root(), false);
        rig.model().setSelectedSceneID("scene");
        if (!shown)
            return;
        panel = std::make_unique<TimelinePanel>(timelinePanelConcerns(rig.model()), settings);
        panel->resize(1280, panel->height());
        panel->show();
        QApplication::processEvents();
    }

    LayerBar& bar(const std::string& id)
    {
        for (LayerRowPlace* place : panel->layerTimeline().stack().rowPlaces())
            if (place->layerId() == id)
                return place->findChild<LayerRow*>()->bar();
        throw std::runtime_error("no row");
    }

    test::ProjectFixture project;
    InMemorySettingsStore settings;
    test::ModelRig rig{&settings};
    std::unique_ptr<TimelinePanel> panel;
};

void sendBarMouse(LayerBar& bar, QEvent::Type type, QPointF at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, bar.mapTo(bar.window(), at), bar.mapToGlobal(at), button, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&bar, &event);
}

double milliseconds(Clock::duration elapsed) { return std::chrono::duration<double, std::milli>(elapsed).count(); }

void barDragStepBesideRetiming(benchmark::State& state)
{
    layerRowsApplication();
    FortyLayerRows scene(true);
    FortyLayerRows bare(false);
    AppModel& model = bare.rig.model();
    LayerBar& bar = scene.bar("layer-20");
    const double second = bar.width() / 8.0;
    sendBarMouse(bar, QEvent::MouseButtonPress, QPointF(2 * second, 15));

    Clock::duration steps{};
    Clock::duration retimings{};
    double offset = 0;
    for (auto _ : state) {
        offset = offset > 3 ? 0.1 : offset + 0.013;
        const Clock::time_point start = Clock::now();
        sendBarMouse(bar, QEvent::MouseMove, QPointF((2 + offset) * second, 15));
        QApplication::processEvents();
        const Clock::time_point stepped = Clock::now();
        model.layerEdits().setTiming("layer-20", 1 + offset, 3 + offset, true);
        steps += stepped - start;
        retimings += Clock::now() - stepped;
    }
    sendBarMouse(bar, QEvent::MouseButtonRelease, QPointF(2 * second, 15));
    const double runs = static_cast<double>(state.iterations());
    state.counters["step_ms"] = milliseconds(steps) / runs;
    state.counters["retiming_ms"] = milliseconds(retimings) / runs;
    state.counters["rows_share"] = 1 - milliseconds(retimings) / milliseconds(steps);
}
BENCHMARK(barDragStepBesideRetiming)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace zoetra
