/*
 * Exercises the render queue with scripted renderers and small coroutine jobs, so order, refusals
 * and the renderer's lifetime can be watched without real rendering. Jobs enter either directly or
 * as tool calls with a caller and a scope, and two helpers turn each result or error into a string
 * that stays empty while the job is pending. Several tests hold a job open on a Completion, look
 * at the queue, then resolve it and wait for the outcomes. Where time matters, a virtual timer
 * source replaces the clock, and time passes only when the test advances it.
 */
#include "app/tools/RenderQueue.hpp"

#include "kit/support/Completion.hpp"

#include "testing/RunTask.hpp"
#include "testing/ScriptedRenderers.hpp"
#include "testing/VirtualTimerSource.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

// Sets nothing but the video's size, which is what decides whether the queue can go on using its
// renderer.
Project videoOfSize(long long width, long long height)
{
    Project project;
    project.timeline.width = width;
    project.timeline.height = height;
    return project;
}

/// Runs one job on the queue, noting its result or its failure's text.
QCoro::Task<void> runNoting(RenderQueue* queue, Project project, RenderQueue::Job<int> job, std::string* outcome)
{
    // Catching inside the coroutine turns a failure into text the test can compare. The queue and
    // the outcome are held by pointer across the co_await, so both must outlive the job.
    try {
        *outcome = std::to_string(co_await queue->run<int>(std::move(project), std::move(job)));
    } catch (const Error& error) {
        *outcome = error.description();
    }
}

TEST(RenderQueue, runsJobsOneAtATimeInTheOrderAskedAndGoesOnAfterAFailure)
{
    test::ScriptedRenderers renderers;
    RenderQueue queue(renderers.factory());
    const Project project = videoOfSize(320, 180);
    std::vector<int> started;
    // Keeps the first job unfinished until the test resolves it, so the later jobs have to queue
    // behind it.
    const Completion<Done> firstMayEnd;
    auto first = [&](FrameRenderer*) -> QCoro::Task<int> {
        started.push_back(1);
        co_await firstMayEnd;
        co_return 1;
    };
    auto failing = [&](FrameRenderer*) -> QCoro::Task<int> {
        started.push_back(2);
        throw Error("the second job failed");
        // Never reached, but it makes the lambda a coroutine. Without it the error would be thrown
        // by the call itself instead of arriving through the awaited task.
        co_return 2;
    };
    auto third = [&](FrameRenderer*) -> QCoro::Task<int> {
        started.push_back(3);
        co_return 3;
    };
    std::string outcomes[3];
    auto running1 = runNoting(&queue, project, first, &outcomes[0]);
    auto running2 = runNoting(&queue, project, failing, &outcomes[1]);
    auto running3 = runNoting(&queue, project, third, &outcomes[2]);
    QCoreApplication::processEvents(); // whatever the queue posted has run
    // All three jobs were asked for and the event loop has run, yet only the first has started:
    // the others wait for its end and not merely for a turn of the loop.
    EXPECT_EQ(started, std::vector<int>{1});

    firstMayEnd.resolve(Done{});
    // Waiting for the third outcome is enough, since jobs run in the order asked and the first two
    // must have ended by then.
    ASSERT_TRUE(test::waitUntil([&] { return !outcomes[2].empty(); }));
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(outcomes[0], "1");
    EXPECT_EQ(outcomes[1], "the second job failed");
    EXPECT_EQ(outcomes[2], "3");
}

/// Runs one tool call's job on the queue, noting its result or its failure's text.
QCoro::Task<void> runCallNoting(RenderQueue* queue, std::optional<TaskGuard> caller, Project project,
                                RenderQueue::Job<int> job, std::string* outcome, std::optional<std::string> scope = std::nullopt)
{
    // Named before the co_await: GCC 12 destroys a temporary made inside one twice.
    const ToolCallContext call{std::move(scope), std::move(caller)};
    // A refusal by the queue and a cancelled call arrive here as errors just as a failing job
    // does, so their texts land in the outcome too.
    try {
        *outcome = std::to_string(co_await queue->runForCall<int>(call, std::move(project), std::move(job)));
    } catch (const Error& error) {
        *outcome = error.description();
    }
}

TEST(RenderQueue, dropsACallWhoseCallerHungUpBeforeItsTurn)
{
    test::ScriptedRenderers renderers;
    RenderQueue queue(renderers.factory());
    const Project project = videoOfSize(320, 180);
    std::vector<int> started;
    const Completion<Done> firstMayEnd;
    auto first = [&](FrameRenderer*) -> QCoro::Task<int> {
        started.push_back(1);
        co_await firstMayEnd;
        co_return 1;
    };
    // The number is captured by value because it is a parameter that is gone by the time the job
    // runs; the list is captured by reference so that all jobs write to the same one.
    const auto numbered = [&started](int number) {
        return RenderQueue::Job<int>([&started, number](FrameRenderer*) -> QCoro::Task<int> {
            started.push_back(number);
            co_return number;
        });
    };
    // Two slots let the test cancel one caller while the other stays. The third call has no caller
    // to watch and so cannot be dropped this way.
    TaskSlot leaving;
    TaskSlot staying;
    std::string outcomes[3];
    auto running1 = runCallNoting(&queue, staying.start(), project, first, &outcomes[0]);
    auto running2 = runCallNoting(&queue, leaving.start(), project, numbered(2), &outcomes[1]);
    auto running3 = runCallNoting(&queue, std::nullopt, project, numbered(3), &outcomes[2]);
    QCoreApplication::processEvents();
    // The second call is still queued behind the first at this moment, so its caller leaves before
    // its job could start.
    leaving.cancel();

    firstMayEnd.resolve(Done{});
    ASSERT_TRUE(test::waitUntil([&] { return !outcomes[2].empty(); }));
    EXPECT_EQ(started, (std::vector<int>{1, 3}));
    EXPECT_EQ(outcomes[0], "1");
    // The dropped call still ends, with the cancellation's text, rather than leaving whoever
    // awaits it hanging.
    EXPECT_EQ(outcomes[1], TaskCancelled().description());
    EXPECT_EQ(outcomes[2], "3");
    // The dropped call must be taken off the count as well; otherwise every caller that hung up
    // would use up room for good.
    EXPECT_EQ(queue.calls(), 0);
}

TEST(RenderQueue, queuesManyCallsOfACallerAndRefusesOnlyPastGenerousBoundsWithATimeToRetry)
{
    using namespace std::chrono_literals;
    test::ScriptedRenderers renderers;
    // With virtual time, the length of a render is exactly what the test advances, which makes the
    // estimate and the retry time below exact numbers.
    const auto timers = std::make_shared<test::VirtualTimerSource>();
    RenderQueue queue(renderers.factory(), timers);
    const Project project = videoOfSize(320, 180);
    const Completion<Done> firstMayEnd;
    auto first = [&](FrameRenderer*) -> QCoro::Task<int> {
        co_await firstMayEnd;
        co_return 0;
    };
    auto quick = [](FrameRenderer*) -> QCoro::Task<int> { co_return 7; };
    // One render of 3 s: the estimate moves a quarter of the way from 1 s to it.
    const Completion<Done> timedMayEnd;
    auto timed = [&](FrameRenderer*) -> QCoro::Task<int> {
        co_await timedMayEnd;
        co_return 3;
    };
    std::string timedOutcome;
    auto timing = runCallNoting(&queue, std::nullopt, project, timed, &timedOutcome);
    // The timed job has to be under way before the clock moves, so that the 3 s count as its
    // running time. The estimate then becomes 1 + (3 - 1) / 4 = 1.5 s.
    QCoreApplication::processEvents();
    timers->advance(3s);
    timedMayEnd.resolve(Done{});
    ASSERT_TRUE(test::waitUntil([&] { return !timedOutcome.empty(); }));

    // Twenty calls at once, as an agent may make them, all wait their turn.
    const int perCaller = RenderQueue::maximumCallsPerCaller;
    // One slot more than a caller may have, for the call that is refused. The jobs hold pointers
    // into this vector, so it is sized once and must not grow.
    std::vector<std::string> outcomes(perCaller + 1);
    std::vector<QCoro::Task<void>> running;
    running.push_back(runCallNoting(&queue, std::nullopt, project, first, &outcomes[0], "scene:a"));
    for (int i = 1; i < 20; ++i)
        running.push_back(runCallNoting(&queue, std::nullopt, project, quick, &outcomes[i], "scene:a"));
    QCoreApplication::processEvents();
    // Counts the unused slots as well: every string is empty, so no call has ended or been refused
    // so far.
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), ""), static_cast<long>(outcomes.size())) << "none refused";

    // Past one caller's bound that caller is refused, told when to retry; another caller is not.
    for (int i = 20; i <= perCaller; ++i)
        running.push_back(runCallNoting(&queue, std::nullopt, project, quick, &outcomes[i], "scene:a"));
    // Indices 0 to perCaller make one call more than the bound. The count stops at the bound, so
    // the refused call never entered it.
    EXPECT_EQ(queue.calls(), perCaller);
    // 32 calls at an estimate of 1.5 s: about 48 s.
    EXPECT_EQ(queue.retryAfter(), 48s);
    EXPECT_EQ(outcomes[perCaller], ToolError::rendererBusy(perCaller, 48s).description()) << "refused at once";
    EXPECT_EQ(outcomes[perCaller],
              "The renderer is busy with 32 other renders; try again in about 48 seconds.");
    std::string otherCaller;
    // Another scope counts as another caller and gets its own allowance, though the first one's is
    // used up.
    running.push_back(runCallNoting(&queue, std::nullopt, project, quick, &otherCaller, "scene:b"));
    std::string thumbnail;
    // A job asked for directly, as a thumbnail is, does not go through the bounds on calls.
    running.push_back(runNoting(&queue, project, quick, &thumbnail));

    firstMayEnd.resolve(Done{});
    // The thumbnail was asked for last, so once it is done all the accepted calls before it are
    // done too.
    ASSERT_TRUE(test::waitUntil([&] { return !thumbnail.empty(); }));
    EXPECT_EQ(thumbnail, "7");
    EXPECT_EQ(otherCaller, "7");
    // Leaves out index 0, whose job returns 0, and the last index, which holds the refusal.
    for (int i = 1; i < perCaller; ++i)
        EXPECT_EQ(outcomes[i], "7") << i;
    running.push_back(runCallNoting(&queue, std::nullopt, project, quick, &outcomes.back(), "scene:a"));
    // The slot still holds the refusal's text until the new call ends, so the wait looks for the
    // result itself and not just for a non-empty string.
    ASSERT_TRUE(test::waitUntil([&] { return outcomes.back() == "7"; })) << "room again once the calls have ended";
    EXPECT_EQ(queue.calls(), 0);
}

TEST(RenderQueue, refusesPastTheBoundOfAllCallersTogether)
{
    test::ScriptedRenderers renderers;
    RenderQueue queue(renderers.factory());
    const Project project = videoOfSize(320, 180);
    const Completion<Done> mayEnd;
    auto waiting = [&](FrameRenderer*) -> QCoro::Task<int> {
        co_await mayEnd;
        co_return 1;
    };
    std::vector<std::string> outcomes(RenderQueue::maximumCalls + 1);
    std::vector<QCoro::Task<void>> running;
    // Each call has a scope of its own, so the bound per caller cannot be what refuses the last
    // one. With a bound of 96, indices 0 to 96 make 97 calls.
    for (int i = 0; i <= RenderQueue::maximumCalls; ++i)
        running.push_back(runCallNoting(&queue, std::nullopt, project, waiting, &outcomes[i], "scene:" + std::to_string(i)));
    EXPECT_EQ(queue.calls(), RenderQueue::maximumCalls);
    // Only the beginning is compared, which leaves the number of seconds open.
    EXPECT_TRUE(outcomes.back().starts_with("The renderer is busy with 96 other renders; try again in about ")) << outcomes.back();
    mayEnd.resolve(Done{});
    // The jobs refer to local variables of this test, so the queue has to be empty before they go
    // out of scope.
    ASSERT_TRUE(test::waitUntil([&] { return queue.calls() == 0; }));
}

TEST(RenderQueue, warmingUpStartsTheRendererForTheNextRenderWhichIsStillReleasedWhenIdle)
{
    test::ScriptedRenderers renderers;
    const auto timers = std::make_shared<test::VirtualTimerSource>();
    RenderQueue queue(renderers.factory(), timers);
    const Project project = videoOfSize(320, 180);
    test::runTask(queue.warmUp(project));
    EXPECT_EQ(renderers.record->renderersMade, std::vector<QSize>{QSize(320, 180)}) << "started before any render";
    // Warming up again with the same size must find the renderer already there, which the single
    // entry after the render confirms.
    test::runTask(queue.warmUp(project));
    const RenderQueue::Job<int> quick = [](FrameRenderer*) -> QCoro::Task<int> { co_return 1; };
    test::runTask(queue.run<int>(project, quick));
    EXPECT_EQ(renderers.record->renderersMade.size(), 1u) << "the render and a second warm-up found it";

    // No render follows this warm-up, so the full idle time passes and the renderer goes. A
    // warm-up therefore must not keep it alive indefinitely.
    test::runTask(queue.warmUp(project));
    timers->advance(RenderQueue::idleRelease);
    test::runTask(queue.run<int>(project, quick));
    EXPECT_EQ(renderers.record->renderersMade.size(), 2u) << "released when no render came";
}

TEST(RenderQueue, keepsItsRendererWhileTheVideoSizeStays)
{
    test::ScriptedRenderers renderers;
    RenderQueue queue(renderers.factory());
    // Lets a job hand out the renderer it was given. The queue still owns it, so the pointer is
    // good only until the queue replaces or releases the renderer.
    const auto rendererOf = [&queue](Project project) {
        return test::runTask(queue.run<FrameRenderer*>(project, [](FrameRenderer* renderer) -> QCoro::Task<FrameRenderer*> {
            co_return renderer;
        }));
    };
    FrameRenderer* first = rendererOf(videoOfSize(1280, 720));
    EXPECT_EQ(rendererOf(videoOfSize(1280, 720)), first);
    // The first renderer has to be inspected here, before the next size makes the queue give it
    // up.
    EXPECT_EQ(first->size(), QSize(1280, 720));
    EXPECT_EQ(first->scale(), 1);
    EXPECT_EQ(rendererOf(videoOfSize(1080, 1920))->size(), QSize(1080, 1920));
    EXPECT_EQ(rendererOf(videoOfSize(1080, 1920))->size(), QSize(1080, 1920));
    // Counts the renderers made instead of comparing pointers, since a new renderer may be placed
    // at the address of a released one.
    EXPECT_EQ(renderers.record->renderersMade, (std::vector<QSize>{{1280, 720}, {1080, 1920}}));
    // The queue keeps one renderer and not one per size, so returning to 1280 by 720 makes a
    // third.
    rendererOf(videoOfSize(1280, 720));
    EXPECT_EQ(renderers.record->renderersMade.size(), 3u) << "going back to the first size makes a new renderer";
}

TEST(RenderQueue, dropsItsRendererOnceNoRenderCameForAWhile)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        test::VirtualTimerSource::Duration idle;
        std::size_t renderersMade;
    };
    // The two cases sit on either side of the limit: 1 ms short of the idle time keeps the
    // renderer, and exactly the idle time releases it.
    for (const Case& c : {Case{"a render within the idle time finds the renderer", RenderQueue::idleRelease - 1ms, 1},
                          Case{"after the idle time the next render starts a new one", RenderQueue::idleRelease, 2}}) {
        // A fresh record, clock and queue for each case keep the first case's renderer out of the
        // second's count.
        test::ScriptedRenderers renderers;
        const auto timers = std::make_shared<test::VirtualTimerSource>();
        RenderQueue queue(renderers.factory(), timers);
        const Project project = videoOfSize(320, 180);
        const RenderQueue::Job<int> quick = [](FrameRenderer*) -> QCoro::Task<int> { co_return 1; };
        test::runTask(queue.run<int>(project, quick));
        timers->advance(c.idle);
        test::runTask(queue.run<int>(project, quick));
        EXPECT_EQ(renderers.record->renderersMade.size(), c.renderersMade) << c.name;
    }
}

// An agent that renders, thinks for minutes and renders again finds its
// renderer warm for as long as its turn runs; once no turn runs, the renderer
// goes after the idle time without a render.
TEST(RenderQueue, keepsItsRendererWhileATurnRunsAndReleasesItTheIdleTimeAfterTheLastTurn)
{
    using namespace std::chrono_literals;
    test::ScriptedRenderers renderers;
    const auto timers = std::make_shared<test::VirtualTimerSource>();
    RenderQueue queue(renderers.factory(), timers);
    const Project project = videoOfSize(320, 180);
    const RenderQueue::Job<int> quick = [](FrameRenderer*) -> QCoro::Task<int> { co_return 1; };
    const auto renderersMade = [&] { return renderers.record->renderersMade.size(); };

    // Turns are counted and not just switched on or off, which the overlapping second turn below
    // depends on.
    queue.turnBegan();
    test::runTask(queue.run<int>(project, quick));
    timers->advance(RenderQueue::idleRelease * 5);
    test::runTask(queue.run<int>(project, quick));
    EXPECT_EQ(renderersMade(), 1u) << "kept through five minutes of thought";

    queue.turnBegan(); // a second turn, of another scene
    // Two turns began and one has ended, so one still runs and the idle release must stay off.
    queue.turnEnded();
    timers->advance(RenderQueue::idleRelease * 2);
    test::runTask(queue.run<int>(project, quick));
    EXPECT_EQ(renderersMade(), 1u) << "kept while the other turn runs";

    // Twice the idle time passes since the last render while the turn still runs. If idleness were
    // counted from that render, the renderer would go as soon as the turn ended.
    timers->advance(RenderQueue::idleRelease * 2);
    queue.turnEnded();
    timers->advance(RenderQueue::idleRelease - 1ms);
    // This render comes 1 ms before the limit and starts the idle time afresh, so the next release
    // is due a full idle time later.
    test::runTask(queue.run<int>(project, quick));
    EXPECT_EQ(renderersMade(), 1u) << "a render within the idle time after the last turn finds it";
    timers->advance(RenderQueue::idleRelease);
    test::runTask(queue.run<int>(project, quick));
    EXPECT_EQ(renderersMade(), 2u) << "released once neither a turn nor a render came for the idle time";
}

TEST(RenderQueue, neverDropsItsRendererUnderALongRender)
{
    test::ScriptedRenderers renderers;
    const auto timers = std::make_shared<test::VirtualTimerSource>();
    RenderQueue queue(renderers.factory(), timers);
    const Project project = videoOfSize(320, 180);
    const RenderQueue::Job<int> quick = [](FrameRenderer*) -> QCoro::Task<int> { co_return 1; };
    // Makes the renderer and leaves an idle countdown behind, which the long render must stop from
    // firing while it runs.
    test::runTask(queue.run<int>(project, quick));
    const Completion<Done> longMayEnd;
    FrameRenderer* seen = nullptr;
    const RenderQueue::Job<int> longRender = [&](FrameRenderer* renderer) -> QCoro::Task<int> {
        seen = renderer;
        co_await longMayEnd;
        // Uses the renderer after the wait, so the result depends on it still being there. Its
        // width, 320, comes back as the outcome.
        co_return renderer->size().width();
    };
    std::string outcome;
    auto running = runNoting(&queue, project, longRender, &outcome);
    // The clock may move only after the long job has its renderer; otherwise the idle time would
    // pass before the render and release it rightly.
    ASSERT_TRUE(test::waitUntil([&] { return seen != nullptr; }));
    // Three idle times go by in the middle of the render, well past the point where an unused
    // renderer would be released.
    timers->advance(RenderQueue::idleRelease * 3);
    longMayEnd.resolve(Done{});
    ASSERT_TRUE(test::waitUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, "320") << "the renderer lived through the render";
    EXPECT_EQ(renderers.record->renderersMade.size(), 1u);
}

} // namespace
} // namespace zoetra
