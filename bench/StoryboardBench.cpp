// The storyboard board on a project of 200 scenes, each with its storyboard
// card: opening the board in a window already on screen (built, laid out at
// 1100 × 760 with the cards in view built, and painted) must take less than
// 100 ms. Beside it, one card's text edited in the storyboard and the board
// following the reload. Offscreen.
#include "app/session/AppModel.hpp"
#include "app/views/concerns/ModelViews.hpp"
#include "app/views/storyboard/StoryboardView.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int sceneCount = 200;

QApplication& widgetApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never deleted: with the board's windows shown, Qt's own input devices
    // outlive any end of it and crash the program's end.
    static int argc = 1;
    static char name[] = "StoryboardBench";
    static char* argv[] = {name, nullptr};
    static auto* const app = new QApplication(argc, argv);
    return *app;
}

/// 200 scenes of two seconds and a generated storyboard with a card for each.
struct LongStoryboard {
    LongStoryboard()
    {
        std::vector<test::ProjectFixture::Scene> scenes;
        std::string cards;
        for (int n = 1; n <= sceneCount; ++n) {
            const std::string id = "s" + std::to_string(n);
            scenes.emplace_back(id, 2000);
            cards += (n > 1 ? "," : "") + std::string(R"({"id":")") + id + R"(","title":"Scene )" + std::to_string(n) +
                     R"(","purpose":"Carry the story on","onScreenText":"Line )" + std::to_string(n) +
                     R"(","visual":"A wide shot","motion":"Slow push in"})";
        }
        project.writeScenes(scenes);
        project.write("storyboard.json", R"({"status":"generated","targetSeconds":400,"cards":[)" + cards + "]}");
        rig.model().open(project.root(), false);
        rig.advance(0ms);
    }

    test::ProjectFixture project;
    test::ModelRig rig;
};

double milliseconds(Clock::duration elapsed) { return std::chrono::duration<double, std::milli>(elapsed).count(); }

/// The main window's workspace: shown once, so that each board opens in a
/// window that is already on screen, as a workspace tab switch opens it.
QWidget& workspace()
{
    // Kept to the program's end, as the application is.
    static auto* const made = new QWidget;
    QWidget& host = *made;
    if (!host.layout()) {
        new QVBoxLayout(&host);
        host.layout()->setContentsMargins(0, 0, 0, 0);
        host.resize(1100, 760);
        host.show();
        QApplication::processEvents();
    }
    return host;
}

/// Builds the board in the workspace, lets it lay out and build the cards in
/// view, and paints it. Reported beside the whole: the widgets made, then the
/// layout and first paint with the cards in view built, in milliseconds.
void openBoard(benchmark::State& state)
{
    widgetApplication();
    LongStoryboard project;
    QWidget& host = workspace();
    Clock::duration made{};
    Clock::duration shown{};
    std::size_t built = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto* board = new StoryboardView(storyboardConcerns(project.rig.model()));
        const Clock::time_point constructed = Clock::now();
        host.layout()->addWidget(board);
        QApplication::processEvents();
        QApplication::processEvents();
        // Painted here, whether or not the event loop has come to it yet.
        host.repaint();
        const Clock::time_point end = Clock::now();
        made += constructed - start;
        shown += end - constructed;
        state.PauseTiming();
        built = board->cards().size();
        delete board;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["scenes"] = sceneCount;
    state.counters["cards_built"] = double(built);
    state.counters["made_ms"] = milliseconds(made) / runs;
    state.counters["shown_ms"] = milliseconds(shown) / runs;
}

/// One card's visual rewritten through the model, and the open board following it.
void editOneCard(benchmark::State& state)
{
    widgetApplication();
    LongStoryboard project;
    QWidget& host = workspace();
    auto* board = new StoryboardView(storyboardConcerns(project.rig.model()));
    host.layout()->addWidget(board);
    QApplication::processEvents();
    QApplication::processEvents();
    int edit = 0;
    for (auto _ : state) {
        project.rig.model().storyboardRequests().editCard("s2", "visual", "A wide shot " + std::to_string(++edit));
        project.rig.advance(0ms);
        QApplication::processEvents();
    }
    delete board;
    state.counters["scenes"] = sceneCount;
}

BENCHMARK(openBoard)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(editOneCard)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
} // namespace zoetra
