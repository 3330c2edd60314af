// A two-second drag of the music section's "Video starts at" field on a
// project with its real git history: one step per 60 Hz frame, each writing
// audio.json, reloading the timing and recording a project version at once.
// Reports the main thread's time per step beside a frame, how many versions
// the history had recorded when the drag ended and when it caught up, and how
// long after the drag's end it caught up.
#include "app/model/ProjectMusic.hpp"
#include "app/session/AppModel.hpp"
#include "bench/BenchEventLoop.hpp"
#include "kit/support/ProjectHistory.hpp"
#include "tests/testing/FakeDesktopServices.hpp"
#include "tests/testing/FakeFileChooser.hpp"
#include "tests/testing/FakeFileWatcher.hpp"
#include "tests/testing/FakeNotificationCentre.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/FakeToolHost.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace zoetra {
namespace {

constexpr int framesPerSecond = 60;
constexpr int scrubSteps = 2 * framesPerSecond;

/// The real model on the boot clock over a project with a real git history.
struct ScrubProject {
    ScrubProject()
    {
        project.write("audio.json", R"({"file":"assets/audio/song.m4a","bpm":120,"duration":95.4,)"
                                    R"("beats":[0,0.5,1,1.5],"downbeats":[0]})");
        model = std::make_unique<AppModel>(AppModel::Services{
            settings,
            std::make_shared<BootClockTimerSource>(),
            [] { return std::make_unique<NullAudioOutput>(); },
            std::make_shared<ShellEnvironment>(ShellEnvironment::Environment{{"PATH", "/usr/bin:/bin"}}),
            [] { return std::make_unique<test::FakeSceneBuilder>(std::make_shared<test::FakeSceneBuilder::Record>()); },
            [] { return std::make_unique<test::FakeToolHost>(); },
            [this](std::filesystem::path root) {
                history = std::make_shared<ProjectHistory>(std::move(root));
                return history;
            },
            watchers.factory(),
            std::make_shared<test::FakeFileChooser>(),
            std::make_shared<test::FakeDesktopServices>(),
            notifications.notifier(),
        });
        model->open(project.root(), false);
        bench::runToEnd([this]() -> QCoro::Task<void> { co_await history->position("project"); });
    }

    std::size_t versions()
    {
        std::size_t count = 0;
        bench::runToEnd([this, &count]() -> QCoro::Task<void> {
            count = (co_await history->versions(".")).size();
        });
        return count;
    }

    test::ProjectFixture project;
    InMemorySettingsStore settings;
    test::FakeFileWatchers watchers;
    test::FakeNotifications notifications;
    std::shared_ptr<ProjectHistory> history;
    std::unique_ptr<AppModel> model;
};

void musicStartScrub(benchmark::State& state)
{
    bench::application("MusicStartScrubBench");
    for (auto _ : state) {
        state.PauseTiming();
        ScrubProject scrub;
        const std::size_t before = scrub.versions();
        state.ResumeTiming();

        double stepSeconds = 0;
        int step = 0;
        QEventLoop dragging;
        QTimer frame;
        frame.setInterval(1000 / framesPerSecond);
        QObject::connect(&frame, &QTimer::timeout, [&] {
            QElapsedTimer clock;
            clock.start();
            scrub.model->music().setMusicOffset(0.01 * ++step);
            stepSeconds += clock.nsecsElapsed() / 1e9;
            if (step == scrubSteps)
                dragging.quit();
        });
        frame.start();
        dragging.exec();
        frame.stop();

        QElapsedTimer catchUp;
        catchUp.start();
        bench::runToEnd([&scrub]() -> QCoro::Task<void> { co_await scrub.history->position("project"); });
        const double lagSeconds = catchUp.nsecsElapsed() / 1e9;

        state.PauseTiming();
        state.counters["steps"] = scrubSteps;
        state.counters["step_ms"] = 1000 * stepSeconds / scrubSteps;
        state.counters["frame_ms"] = 1000.0 / framesPerSecond;
        state.counters["catch_up_s"] = lagSeconds;
        state.counters["versions"] = double(scrub.versions() - before);
        state.ResumeTiming();
    }
}
BENCHMARK(musicStartScrub)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
} // namespace zoetra
