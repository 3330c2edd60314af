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

/// A page of one renderer (a real process, which the watch may kill) whose
/// signs of life come when the test says, or at once.
struct WatchedPage {
    explicit WatchedPage(RendererWatch::Limits limits, bool answers, bool hasRenderer = true)
        : answers(answers)
    {
        renderer.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        renderer.waitForStarted();
        watch = std::make_unique<RendererWatch>(
            limits,
            [this, hasRenderer] {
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

    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    QProcess renderer;
    bool answers;
    int pings = 0;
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
        page.timers->advance(30s);
        EXPECT_EQ(page.stops, c.stops);
        EXPECT_EQ(page.rendererEnded(), !c.stops.empty());
        EXPECT_GT(page.watch->peakBytes(), 0);
    }
}

TEST(RendererWatch, waitsForEachSignOfLifeItsWholeLimit)
{
    WatchedPage page(limits(std::int64_t(1) << 40), false);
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
    page.timers->advance(30s);
    EXPECT_EQ(page.pings, 0);
    EXPECT_TRUE(page.stops.empty());
}

} // namespace
} // namespace zoetra
