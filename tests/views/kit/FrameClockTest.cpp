#include "app/views/kit/FrameClock.hpp"

#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(FrameClock, stepsItsFollowersTogetherAndRestsOnceNoneIsLeft)
{
    FrameClock& clock = FrameClock::shared();
    QObject first;
    QObject second;
    int firstSteps = 0;
    int secondSteps = 0;
    clock.follow(&first, [&] { ++firstSteps; });
    clock.follow(&second, [&] { ++secondSteps; });
    EXPECT_TRUE(clock.ticking());
    ASSERT_TRUE(test::waitUntil([&] { return firstSteps >= 3; }));
    EXPECT_EQ(secondSteps, firstSteps) << "both step in the same pass of the event loop";

    clock.unfollow(&first);
    const int stepsWhenLeft = firstSteps;
    auto* gone = new QObject;
    clock.follow(gone, [] {});
    delete gone;
    ASSERT_TRUE(test::waitUntil([&] { return secondSteps >= stepsWhenLeft + 2; }));
    EXPECT_EQ(firstSteps, stepsWhenLeft) << "a follower that left steps no more";
    EXPECT_FALSE(clock.follows(gone));

    clock.unfollow(&second);
    EXPECT_FALSE(clock.ticking()) << "no timer once nothing follows, a follower gone without leaving included";
}

TEST(FrameClock, aStepThatEndsAnotherAnimationStopsItsStepsAtOnce)
{
    FrameClock& clock = FrameClock::shared();
    QObject ending;
    QObject ended;
    int endedSteps = 0;
    clock.follow(&ending, [&] { clock.unfollow(&ended); });
    clock.follow(&ended, [&] { ++endedSteps; });
    ASSERT_TRUE(test::waitUntil([&] { return !clock.follows(&ended); }));
    EXPECT_EQ(endedSteps, 0);
    clock.unfollow(&ending);
    EXPECT_FALSE(clock.ticking());
}

} // namespace
} // namespace zoetra
