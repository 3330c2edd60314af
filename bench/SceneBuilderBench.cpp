// Bundling speed: 20 scenes built at once (as when a project opens) against the
// same 20 built one after another. Counters report scenes per second.
#include "kit/core/project/Project.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/SceneBuilder.hpp"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zoetra::BuildResult;
using zoetra::Project;
using zoetra::SceneBuilder;

constexpr int sceneCount = 20;

// The statics keep `argc`, `argv` and the name alive as long as the application, which holds
// references to them; repeated calls reuse the one application.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "scene_builder_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

/// A project of 20 small scenes sharing one component, in a temporary folder.
struct Fixture {
    fs::path root;
    Project project;

    Fixture()
    {
        // `mkdtemp` writes the generated name over the X's in place, so the pattern has to be a
        // mutable string.
        std::string pattern = (fs::temp_directory_path() / "zoetra-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        project.root = root;
        write("components/Label.tsx", "export function Label({ text }: { text: string }) { return <span>{text}</span>; }\n");
        for (int i = 0; i < sceneCount; ++i) {
            const std::string scene = "scenes/s" + std::to_string(i);
            write(scene + "/Scene.tsx",
                  "import { useState } from 'react';\nimport { Label } from '../../components/Label';\n"
                  "import { frames } from './frames';\n"
                  "export default function Scene() { const [n] = useState(0); return <div>{frames.map((f) => "
                  "<Label key={f} text={`frame ${f + n}`} />)}</div>; }\n");
            write(scene + "/frames.ts", "export const frames: number[] = Array.from({ length: 30 }, (_, i) => i);\n");
        }
    }
    ~Fixture() { fs::remove_all(root); }

    void write(const std::string& relative, const std::string& content)
    {
        // An output stream creates a missing file but no missing folder, so the parents are made
        // first.
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << content;
    }
};

// Returns how many of the scenes built successfully. The builder and the path are taken by value,
// so the coroutine's own frame keeps them across its suspensions.
QCoro::Task<int> buildAll(SceneBuilder builder, std::filesystem::path projectRoot, bool together)
{
    int succeeded = 0;
    if (together) {
        // A QCoro task starts running when it is called, so the loop below has started all 20
        // builds before the first is awaited. Awaiting them in order then only collects results.
        std::vector<QCoro::Task<BuildResult>> builds;
        for (int i = 0; i < sceneCount; ++i)
            builds.push_back(builder.build("s" + std::to_string(i), projectRoot));
        for (auto& build : builds) {
            const BuildResult result = co_await std::move(build);
            succeeded += result.succeeded() ? 1 : 0;
        }
    } else {
        for (int i = 0; i < sceneCount; ++i) {
            // Awaited inside the loop, so the next build starts only after this one has ended.
            const BuildResult result = co_await builder.build("s" + std::to_string(i), projectRoot);
            succeeded += result.succeeded() ? 1 : 0;
        }
    }
    co_return succeeded;
}

void runBuilds(benchmark::State& state, bool together)
{
    ensureApplication();
    Fixture fixture;
    const SceneBuilder builder(zoetra::ZoetraResources::esbuild());
    for (auto _ : state) {
        QEventLoop loop;
        // Stays at -1 until the coroutine has its count, which tells "still running" from
        // "finished with no successes".
        int succeeded = -1;
        // The captures live in the lambda object, not in the coroutine's frame, so it is kept in a
        // named variable that outlasts the task.
        auto run = [&]() -> QCoro::Task<> {
            succeeded = co_await buildAll(builder, fixture.project.root, together);
            loop.quit();
        };
        auto task = run();
        // If everything finished without suspending, `quit()` has already run on a loop not yet
        // started, and `exec()` would then wait forever.
        if (succeeded < 0)
            loop.exec();
        if (succeeded != sceneCount) {
            state.SkipWithError("a build failed");
            break;
        }
    }
    // Twenty scenes per iteration over the elapsed time: 10 iterations in 4 s give 200 / 4 = 50.
    state.counters["scenes_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * sceneCount), benchmark::Counter::kIsRate);
}

void BM_BuildTwentyScenesTogether(benchmark::State& state) { runBuilds(state, true); }
void BM_BuildTwentyScenesOneByOne(benchmark::State& state) { runBuilds(state, false); }

// Timed by the wall clock, because time spent waiting in the event loop hardly shows as CPU time
// of this thread.
BENCHMARK(BM_BuildTwentyScenesTogether)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildTwentyScenesOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
