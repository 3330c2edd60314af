#include "kit/support/TaskSlot.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace zoetra {
namespace {

TEST(TaskSlot, startingCancellingReplacingAndDestroyingTellTheTaskToStop)
{
    auto slot = std::make_unique<TaskSlot>();
    EXPECT_FALSE(slot->isRunning());
    const TaskGuard first = slot->start();
    EXPECT_TRUE(slot->isRunning());
    EXPECT_FALSE(first.cancelled());
    EXPECT_NO_THROW(first.check());

    const TaskGuard second = slot->start();
    EXPECT_TRUE(first.cancelled()) << "a replaced task stops";
    EXPECT_FALSE(first.isLatest());
    EXPECT_TRUE(first.ownerAlive());
    EXPECT_THROW(first.check(), TaskCancelled);
    EXPECT_FALSE(second.cancelled());

    slot->cancel();
    EXPECT_FALSE(slot->isRunning());
    EXPECT_TRUE(second.cancelled());
    EXPECT_TRUE(second.isLatest()) << "a cancelled task that nobody replaced still speaks for its owner";

    const TaskGuard third = slot->start();
    EXPECT_FALSE(third.cancelled()) << "cancelling one task does not cancel the next";
    slot.reset();
    EXPECT_FALSE(third.ownerAlive());
    EXPECT_FALSE(third.isLatest());
    EXPECT_THROW(third.check(), TaskCancelled);
}

} // namespace
} // namespace zoetra
