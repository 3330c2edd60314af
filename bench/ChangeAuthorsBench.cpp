// Who wrote what, asked of a turn that has claimed many files: what the
// window pays on each delivery of the folder's changes (`authors`) and on each
// snapshot of the chat log while the turn runs (`persisted`). Half of the
// files come from the turn's write trace (as many as a trace keeps), the rest
// from what the folder saw; every file is on disk.
#include "app/conversation/Conversation.hpp"
#include "app/model/ChangeAuthors.hpp"
#include "kit/support/TimerSource.hpp"
#include "kit/support/WriteTrace.hpp"
#include "tests/testing/TemporaryFolder.hpp"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace zoetra {
namespace {

namespace fs = std::filesystem;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "ChangeAuthorsBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

/// A project of `files` small files in folders of 100, all claimed by the
/// running turn of "scene:intro".
struct ClaimedProject {
    explicit ClaimedProject(std::size_t files)
    {
        application();
        fs::create_directories(folder.path() / ".zoetra");
        std::set<std::string> sighted;
        conversation.beginTurn("scene:intro", std::nullopt, "Make many files");
        authors.follow("scene:intro", trace);
        for (std::size_t at = 0; at < files; ++at) {
            const std::string file = "made/" + std::to_string(at / 100) + "/f" + std::to_string(at) + ".txt";
            fs::create_directories((folder.path() / file).parent_path());
            std::ofstream(folder.path() / file) << at;
            if (at < WriteTrace::mostFiles && at < files / 2)
                trace->note((folder.path() / file).string());
            else
                sighted.insert(file);
        }
        authors.sight(sighted);
    }

    test::TemporaryFolder folder;
    ChangeAuthors authors{[this] { return std::optional(folder.path()); }};
    Conversation conversation{[this] { return std::optional(folder.path()); }, authors,
                              std::make_shared<BootClockTimerSource>()};
    std::shared_ptr<WriteTrace> trace = std::make_shared<WriteTrace>(folder.path());
};

void BM_AuthorsOnADelivery(benchmark::State& state)
{
    ClaimedProject project(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(project.authors.authors());
}
BENCHMARK(BM_AuthorsOnADelivery)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ChatLogSnapshot(benchmark::State& state)
{
    ClaimedProject project(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(project.conversation.persisted());
}
BENCHMARK(BM_ChatLogSnapshot)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zoetra
