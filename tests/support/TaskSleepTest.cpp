#include "kit/support/TaskSleep.hpp"

#include "tests/testing/VirtualTimerSource.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

QCoro::Task<void> sleepAndNote(std::shared_ptr<TimerSource> timers, TimerSource::Duration delay, TaskGuard guard,
                               std::shared_ptr<std::string> note)
{
    try {
        co_await sleep(timers, delay, guard);
        *note = "slept";
    } catch (const TaskCancelled&) {
        *note = "cancelled";
    }
}

struct Sleeping : ::testing::Test {
    std::shared_ptr<std::string> start(TaskSlot& slot, TimerSource::Duration delay)
    {
        auto note = std::make_shared<std::string>("waiting");
        detach(sleepAndNote(timers, delay, slot.start(), note));
        return note;
    }

    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
};

TEST_F(Sleeping, aSleepEndsWhenItsTimeHasPassed)
{
    TaskSlot slot;
    const auto note = start(slot, 120ms);
    timers->advance(119ms);
    EXPECT_EQ(*note, "waiting");
    timers->advance(1ms);
    EXPECT_EQ(*note, "slept");
    EXPECT_EQ(timers->pending(), 0u);
}

TEST_F(Sleeping, aReplacedSleepEndsAtOnceAndItsSuccessorRunsItsFullTime)
{
    TaskSlot slot;
    const auto first = start(slot, 120ms);
    timers->advance(100ms);
    const auto second = start(slot, 120ms);
    timers->advance(0ms);
    EXPECT_EQ(*first, "cancelled");
    EXPECT_EQ(timers->pending(), 1u);
    timers->advance(119ms);
    EXPECT_EQ(*second, "waiting");
    timers->advance(1ms);
    EXPECT_EQ(*second, "slept");
}

TEST_F(Sleeping, cancellingOrDroppingTheSlotEndsTheSleep)
{
    TaskSlot kept;
    const auto cancelled = start(kept, 1s);
    kept.cancel();
    auto dropped = std::make_unique<TaskSlot>();
    const auto orphaned = start(*dropped, 1s);
    dropped.reset();
    timers->advance(0ms);
    EXPECT_EQ(*cancelled, "cancelled");
    EXPECT_EQ(*orphaned, "cancelled");
    EXPECT_EQ(timers->pending(), 0u);
}

TEST_F(Sleeping, aSleepOfACancelledTaskDoesNotStart)
{
    TaskSlot slot;
    const TaskGuard guard = slot.start();
    slot.cancel();
    auto note = std::make_shared<std::string>("waiting");
    detach(sleepAndNote(timers, 10ms, guard, note));
    EXPECT_EQ(*note, "cancelled");
    EXPECT_EQ(timers->pending(), 0u);
}

TEST(BootClockTimers, aRealDelayFiresOnce)
{
    BootClockTimerSource timers;
    const auto before = timers.now();
    int fired = 0;
    const auto call = timers.schedule(1ms, [&fired] { ++fired; });
    test::waitUntil([&fired] { return fired > 0; });
    EXPECT_EQ(fired, 1);
    EXPECT_GE(timers.now() - before, 1ms);
}

} // namespace
} // namespace zoetra
