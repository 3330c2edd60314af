// The timeline panel on a scene of 40 layers (eight bars of beats, a few
// cues), 1280 points wide at its tallest: the repaint one playback tick causes
// (the playhead moved by 8 ms, then the event loop paints what it dirtied)
// beside a repaint of the whole panel. Reported: each in milliseconds and the
// tick's share of the full repaint; a tick runs every 8 ms while playing.
#include "app/model/Playback.hpp"
#include "app/session/AppModel.hpp"
#include "app/views/concerns/EditorViewConcerns.hpp"
#include "app/views/timeline/TimelinePanel.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "bench/BenchMain.hpp"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace zoetra {
namespace {

using Clock = std::chrono::steady_clock;

QApplication& widgetApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::endedApplication<QApplication>("TimelinePanelBench");
}

/// One 8-second scene of 40 text layers over music at 120 BPM, selected.
struct FortyLayers {
    FortyLayers()
    {
        std::string layers = "[";
        for (int i = 0; i < 40; ++i)
            layers += (i ? "," : "") + std::string(R"({"id":"layer-)") + std::to_string(i) +
                      R"(","type":"Text","in":{"beat":)" + std::to_string(1 + i % 8) + R"(},"props":{"text":"Line"}})";
        project.writeScenes({{"scene", 8000, layers + "]"}});
        std::string beats;
        std::string downbeats;
        for (int i = 0; i <= 16; ++i) {
            beats += (i ? "," : "") + std::to_string(i * 0.5);
            if (i % 4 == 0)
                downbeats += (i ? "," : "") + std::to_string(i * 0.5);
        }
        project.write("audio.json", R"({"bpm":120,"beats":[)" + beats + R"(],"downbeats":[)" + downbeats + "]}");
        project.write("scenes/scene/scene.json",
                      R"({"id":"scene","duration":{"ms":8000},"cues":{"drop":{"at":{"beat":5}},"outro":{"at":{"beat":13}}},"layers":)" +
                          layers + "]}");
        settings.set("timeline.height", 520.0);
        rig.model().open(project.root(), false);
        rig.model().setSelectedSceneID("scene");
    }

    test::ProjectFixture project;
    InMemorySettingsStore settings;
    test::ModelRig rig{&settings};
};

double milliseconds(Clock::duration elapsed) { return std::chrono::duration<double, std::milli>(elapsed).count(); }

void playheadTickBesideFullRepaint(benchmark::State& state)
{
    widgetApplication();
    FortyLayers scene;
    AppModel& model = scene.rig.model();
    TimelinePanel panel(timelinePanelConcerns(model), scene.settings);
    panel.resize(1280, panel.height());
    panel.show();
    QApplication::processEvents();

    Clock::duration ticks{};
    Clock::duration fulls{};
    double playhead = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        playhead = playhead > 7.9 ? 0 : playhead + 0.008;
        model.playback().seekScene(playhead);
        QApplication::processEvents();
        const Clock::time_point ticked = Clock::now();
        panel.update();
        QApplication::processEvents();
        ticks += ticked - start;
        fulls += Clock::now() - ticked;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["tick_ms"] = milliseconds(ticks) / runs;
    state.counters["full_ms"] = milliseconds(fulls) / runs;
    state.counters["tick_share"] = milliseconds(ticks) / milliseconds(fulls);
}
BENCHMARK(playheadTickBesideFullRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace zoetra
