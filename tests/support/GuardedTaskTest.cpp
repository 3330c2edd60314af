#include "kit/support/Completion.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSleep.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zoetra {
namespace {

/// An owner whose coroutine waits twice and notes what it got to.
struct Owner {
    TaskSlot slot;
    std::vector<std::string> steps;

    GuardedTask<int> twoWaits(Completion<int> first, Completion<int> second, TaskGuard)
    {
        steps.push_back("started");
        const int a = co_await first;
        steps.push_back("after first");
        const int b = co_await second;
        steps.push_back("after second");
        co_return a + b;
    }
};

/// Pumps the event loop until `done`, at most a few hundred rounds (completions resume from it).
void pumpUntil(const std::function<bool()>& done)
{
    for (int round = 0; round < 500 && !done(); ++round)
        QCoreApplication::processEvents();
}

TEST(GuardedTask, aTaskResumedAfterItsGuardFellRunsNoneOfTheRest)
{
    struct Case {
        const char* name;
        /// What happens to the owner while the task waits for its first value.
        std::function<void(std::unique_ptr<Owner>&)> meanwhile;
        std::vector<std::string> steps;
        bool cancelled;
    };
    const std::vector<Case> cases = {
        {"nothing", [](std::unique_ptr<Owner>&) {}, {"started", "after first", "after second"}, false},
        {"replaced", [](std::unique_ptr<Owner>& owner) { (void)owner->slot.start(); }, {"started"}, true},
        {"cancelled", [](std::unique_ptr<Owner>& owner) { owner->slot.cancel(); }, {"started"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_unique<Owner>();
        Completion<int> first;
        Completion<int> second;
        auto outcome = std::make_shared<std::string>();
        detach([](GuardedTask<int> task, std::shared_ptr<std::string> outcome) -> QCoro::Task<void> {
            try {
                *outcome = std::to_string(co_await task);
            } catch (const TaskCancelled&) {
                *outcome = "cancelled";
            }
        }(owner->twoWaits(first, second, owner->slot.start()), outcome));

        c.meanwhile(owner);
        first.resolve(2);
        second.resolve(3);
        pumpUntil([&] { return !outcome->empty(); });
        EXPECT_EQ(owner->steps, c.steps);
        EXPECT_EQ(*outcome, c.cancelled ? "cancelled" : "5");
    }
}

TEST(GuardedTask, aTaskWhoseOwnerDiedWhileItWaitedEndsWithoutTouchingIt)
{
    auto owner = std::make_unique<Owner>();
    Completion<int> first;
    Completion<int> second;
    auto outcome = std::make_shared<std::string>();
    detach([](GuardedTask<int> task, std::shared_ptr<std::string> outcome) -> QCoro::Task<void> {
        try {
            co_await task;
        } catch (const TaskCancelled&) {
            *outcome = "cancelled";
        }
    }(owner->twoWaits(first, second, owner->slot.start()), outcome));

    owner.reset(); // its steps are gone: a resumption that wrote them would be caught by the sanitizers
    first.resolve(1);
    pumpUntil([&] { return !outcome->empty(); });
    EXPECT_EQ(*outcome, "cancelled");
}

GuardedTask<> failAfterWait(Completion<Done> wait, TaskGuard)
{
    co_await wait;
    throw std::runtime_error("disk full");
}

GuardedTask<> noteAfterWait(Completion<Done> wait, std::shared_ptr<bool> ran, TaskGuard)
{
    co_await wait;
    *ran = true;
}

TEST(GuardedTask, failuresReachTheAwaiterAndADroppedTaskRunsOnToItsEnd)
{
    TaskSlot failing;
    TaskSlot dropped;
    Completion<Done> wait;
    auto failure = std::make_shared<std::string>();
    detach([](GuardedTask<> task, std::shared_ptr<std::string> failure) -> QCoro::Task<void> {
        try {
            co_await task;
        } catch (const std::runtime_error& error) {
            *failure = error.what();
        }
    }(failAfterWait(wait, failing.start()), failure));

    auto ran = std::make_shared<bool>(false);
    (void)noteAfterWait(wait, ran, dropped.start()); // dropped at once, never awaited

    wait.resolve({});
    pumpUntil([&] { return *ran && !failure->empty(); });
    EXPECT_EQ(*failure, "disk full");
    EXPECT_TRUE(*ran) << "a dropped task still runs to its end";
}

TEST(GuardedTask, aTaskThatNeverWaitsHandsOverItsValueAsAPlainTask)
{
    struct Quick {
        TaskSlot slot;
        GuardedTask<std::string> name(TaskGuard) { co_return "ready"; }
    } quick;
    auto outcome = std::make_shared<std::string>();
    detach([](QCoro::Task<std::string> task, std::shared_ptr<std::string> outcome) -> QCoro::Task<void> {
        *outcome = co_await task;
    }(quick.name(quick.slot.start()).plain(), outcome));
    pumpUntil([&] { return !outcome->empty(); });
    EXPECT_EQ(*outcome, "ready");
}

} // namespace
} // namespace zoetra
