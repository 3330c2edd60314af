#include "kit/web/RendererWatch.hpp"

#include "testing/VirtualTimerSource.hpp"
#include "testing/WaitUntil.hpp"

#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// A renderer that takes `bytes` more memory (claimed, not written to) for
/// each line it reads, and says so.
const QString growingRenderer = QStringLiteral(
    "import mmap, sys\nkept = []\nfor line in sys.stdin:\n"
    "    kept.append(mmap.mmap(-1, int(line), flags=mmap.MAP_PRIVATE))\n    print(flush=True)\n");

/// A page of one renderer (a real process, which the watch may kill) whose
/// signs of life come when the test says, or at once.
struct WatchedPage {
    explicit WatchedPage(RendererWatch::Limits limits, bool answers, bool hasRenderer = true)
        : answers(answers)
    {
        renderer.start(QStringLiteral("python3"), {QStringLiteral("-c"), growingRenderer});
        renderer.waitForStarted();
        watch = std::make_unique<RendererWatch>(
            limits,
            [this, hasRenderer] {
                ++lookups;
                return hasRenderer ? std::vector<std::int64_t>{renderer.processId()} : std::vector<std::int64_t>{};
            },
            timers, [this](std::function<void()> answered) {
                ++pings;
                if (this->answers)
                    answered();
                else
                    unanswered.push_back(std::move(answered));
            });
        QObject::connect(watch.get(), &RendererWatch::stopped, [this](RendererStop reason) { stops.push_back(reason); });
    }
    ~WatchedPage()
    {
        renderer.kill();
        renderer.waitForFinished();
    }

    bool rendererEnded() { return test::waitUntil([this] { return renderer.state() == QProcess::NotRunning; }, 10s); }

    /// Has the renderer claim `bytes` more memory.
    void grow(std::int64_t bytes)
    {
        renderer.write(QByteArray::number(static_cast<qlonglong>(bytes)) + '\n');
        renderer.waitForReadyRead(10000);
        renderer.readAll();
    }

    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    QProcess renderer;
    bool answers;
    int pings = 0;
    /// How often the watch looked for the renderers.
    int lookups = 0;
    std::vector<std::function<void()>> unanswered;
    std::vector<RendererStop> stops;
    std::unique_ptr<RendererWatch> watch;
};

RendererWatch::Limits limits(std::int64_t memoryBytes, std::int64_t claimedBytes = std::int64_t(1) << 40)
{
    RendererWatch::Limits limits;
    limits.memoryBytes = memoryBytes;
    limits.claimedBytes = claimedBytes;
    limits.interval = 250ms;
    limits.answerLimit = 2s;
    return limits;
}

TEST(RendererWatch, endsARendererOverItsMemoryOrAPageThatStopsAnswering)
{
    struct Case {
        const char* name;
        std::int64_t memoryBytes;
        std::int64_t claimedBytes;
        bool answers;
        std::vector<RendererStop> stops;
    };
    const std::int64_t plenty = std::int64_t(1) << 40;
    const Case cases[] = {
        {"within its memory and answering", plenty, plenty, true, {}},
        {"over its memory", 4096, plenty, true, {RendererStop::outOfMemory}},
        {"over the memory it may claim", plenty, 4096, true, {RendererStop::outOfMemory}},
        {"not answering", plenty, plenty, false, {RendererStop::notAnswering}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedPage page(limits(c.memoryBytes, c.claimedBytes), c.answers);
        const RunningJobs::Mark working = page.watch->working();
        page.timers->advance(30s);
        EXPECT_EQ(page.stops, c.stops);
        EXPECT_EQ(page.rendererEnded(), !c.stops.empty());
        EXPECT_GT(page.watch->peakBytes(), 0);
    }
}

TEST(RendererWatch, waitsForEachSignOfLifeItsWholeLimit)
{
    WatchedPage page(limits(std::int64_t(1) << 40), false);
    const RunningJobs::Mark working = page.watch->working();
    page.timers->advance(250ms); // the first sign of life is asked for
    EXPECT_EQ(page.pings, 1);
    page.timers->advance(1750ms);
    EXPECT_TRUE(page.stops.empty()) << "asked 1.75 s ago";
    page.unanswered.front()();
    page.timers->advance(250ms);
    EXPECT_EQ(page.pings, 2) << "a sign of life is asked for once the last one came";

    page.timers->advance(1s);
    page.watch->forgetPing(); // the page's document was replaced
    page.timers->advance(1250ms);
    EXPECT_TRUE(page.stops.empty()) << "the sign of life asked after the navigation has had 1 s";
    page.timers->advance(1s);
    EXPECT_EQ(page.stops, std::vector{RendererStop::notAnswering});
    EXPECT_TRUE(page.rendererEnded());
}

TEST(RendererWatch, asksNothingOfAPageWithoutARenderer)
{
    WatchedPage page(limits(std::int64_t(1) << 40), false, false);
    const RunningJobs::Mark working = page.watch->working();
    page.timers->advance(30s);
    EXPECT_EQ(page.pings, 0);
    EXPECT_TRUE(page.stops.empty());
}

// A page at rest costs nothing: once its work has ended and it has settled,
// its renderers are neither looked for nor read nor asked anything until it
// works again.
TEST(RendererWatch, restsOnceThePageHasSettledAfterItsWorkAndWakesWithTheNext)
{
    WatchedPage page(limits(std::int64_t(1) << 40), true);
    page.timers->advance(30s);
    EXPECT_EQ(page.lookups, 0) << "a page that never worked is not watched";
    EXPECT_FALSE(page.watch->watching());

    {
        const RunningJobs::Mark working = page.watch->working();
        page.timers->advance(10s);
        EXPECT_EQ(page.pings, 40) << "asked at every check while it works";
    }
    page.timers->advance(2s);
    EXPECT_FALSE(page.watch->watching()) << "settled a second after its work";
    const int lookups = page.lookups;
    const int pings = page.pings;
    page.timers->advance(10min);
    EXPECT_EQ(page.lookups, lookups);
    EXPECT_EQ(page.pings, pings);
    EXPECT_EQ(page.timers->pending(), 0u) << "no check waits for its time";

    const RunningJobs::Mark working = page.watch->working();
    page.timers->advance(1s);
    EXPECT_EQ(page.pings, pings + 4) << "the next work wakes it";
    EXPECT_TRUE(page.stops.empty());
}

// Settling needs the page quiet: a sign of life that has not come back, or a
// renderer that keeps claiming memory after the page's work (a scene's timer
// filling memory), keeps the watch on until the page is ended.
TEST(RendererWatch, aPageThatStillRunsAfterItsWorkIsWatchedUntilItSettlesOrIsEnded)
{
    WatchedPage silent(limits(std::int64_t(1) << 40), false);
    silent.watch->working();
    silent.timers->advance(1500ms);
    EXPECT_TRUE(silent.watch->watching()) << "its sign of life has not come";
    EXPECT_TRUE(silent.stops.empty());
    silent.timers->advance(1s);
    EXPECT_EQ(silent.stops, std::vector{RendererStop::notAnswering});
    EXPECT_TRUE(silent.rendererEnded());

    WatchedPage growing(limits(std::int64_t(1) << 40, std::int64_t(1) << 30), true);
    growing.watch->working();
    for (int step = 0; step < 40 && growing.stops.empty(); ++step) {
        growing.grow(std::int64_t(64) << 20);
        growing.timers->advance(250ms);
        ASSERT_TRUE(growing.watch->watching() || !growing.stops.empty()) << "rested while growing, step " << step;
    }
    EXPECT_EQ(growing.stops, std::vector{RendererStop::outOfMemory});
    EXPECT_TRUE(growing.rendererEnded());
}

} // namespace
} // namespace zoetra
