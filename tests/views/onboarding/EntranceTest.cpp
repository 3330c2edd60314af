#include "app/views/onboarding/Entrance.hpp"
#include "app/views/onboarding/FloatingMark.hpp"
#include "app/views/kit/Motion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zoetra {
namespace {

TEST(WelcomeEntrance, elementsStartOneAfterAnother)
{
    struct Case {
        const char* element;
        double delay;
        double expected;
    };
    const std::vector<Case> cases{
        {"mark", entrance::markDelay, 0},
        {"word 0", entrance::wordDelay(0), 0.25},
        {"word 1", entrance::wordDelay(1), 0.34},
        {"word 2", entrance::wordDelay(2), 0.43},
        {"word 3", entrance::wordDelay(3), 0.52},
        {"paragraph", entrance::paragraphDelay, 0.65},
        {"button", entrance::buttonDelay, 0.8},
        {"footnote", entrance::footnoteDelay, 0.9},
    };
    for (const auto& [element, delay, expected] : cases)
        EXPECT_NEAR(delay, expected, 1e-9) << element;
}

TEST(WelcomeEntrance, onlyTheLastWordIsLime)
{
    std::string headline;
    for (const auto& word : entrance::words) {
        headline += std::string(word.text) + (word.highlighted ? "*" : "") + " ";
    }
    EXPECT_EQ(headline, "Turn intent into motion.* ");
}

TEST(WelcomeEntrance, aSpringStartsHiddenAndSettlesInPlace)
{
    EXPECT_EQ(motion::springProgress(-0.1, 0.9, 0.9), 0);
    EXPECT_EQ(motion::springProgress(0, 0.9, 0.9), 0);
    EXPECT_GT(motion::springProgress(0.3, 0.9, 0.9), 0.2);
    EXPECT_NEAR(motion::springProgress(entrance::settledAfter, 0.9, 0.55), 1, 0.01);
    // A damping of 0.55 overshoots on the way.
    double peak = 0;
    for (double t = 0; t < 2; t += 0.01)
        peak = std::max(peak, motion::springProgress(t, 0.9, 0.55));
    EXPECT_GT(peak, 1.05);

    const auto hiddenWord = entrance::wordLook(0);
    EXPECT_EQ(hiddenWord.opacity, 0);
    EXPECT_EQ(hiddenWord.lowered, 26);
    EXPECT_EQ(hiddenWord.blur, 8);
    EXPECT_EQ(entrance::textLook(0).lowered, 14);
    const auto hiddenMark = entrance::markLook(0);
    EXPECT_EQ(hiddenMark.scale, 0.4);
    EXPECT_EQ(hiddenMark.rotation, -18);
    const auto placed = entrance::wordLook(1);
    EXPECT_EQ(placed.opacity, 1);
    EXPECT_EQ(placed.lowered, 0);
    EXPECT_EQ(placed.blur, 0);
}

TEST(FloatingMarkMotion, bobsFivePointsAndSwaysTwoAndAHalfDegrees)
{
    EXPECT_EQ(FloatingMark::poseAt(0).lowered, 0);
    const double quarterBob = std::numbers::pi / 2 / 1.7;
    EXPECT_NEAR(FloatingMark::poseAt(quarterBob).lowered, 5, 1e-9);
    const double quarterSway = std::numbers::pi / 2 / 0.9;
    EXPECT_NEAR(FloatingMark::poseAt(quarterSway).degrees, 2.5, 1e-9);
    EXPECT_NEAR(FloatingMark::poseAt(-quarterSway).degrees, -2.5, 1e-9);
}

} // namespace
} // namespace zoetra
