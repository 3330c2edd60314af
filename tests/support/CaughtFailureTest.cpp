#include "kit/support/CaughtFailure.hpp"
#include "kit/support/TaskSlot.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace zoetra {

/// A task's `catch (...)` reports or drops its failure, while a cancellation,
/// and anything that is no `std::exception`, goes on to the task's owner.
TEST(CaughtFailure, reportsOrDropsAFailureAndLetsACancellationGoOn)
{
    const auto handled = [](const std::function<void()>& work, bool drop) -> std::string {
        try {
            work();
        } catch (...) {
            if (drop) {
                dropCaughtFailure();
                return "dropped";
            }
            return caughtFailure();
        }
        return "no failure";
    };
    for (const bool drop : {false, true}) {
        EXPECT_EQ(handled([] { throw std::runtime_error("Disk full"); }, drop), drop ? "dropped" : "Disk full");
        EXPECT_EQ(handled([] { throw Error("The JSON could not be read"); }, drop),
                  drop ? "dropped" : "The JSON could not be read");
        EXPECT_THROW(handled([] { throw TaskCancelled(); }, drop), TaskCancelled) << drop;
        EXPECT_THROW(handled([] { throw 42; }, drop), int) << drop;
    }
}

} // namespace zoetra
