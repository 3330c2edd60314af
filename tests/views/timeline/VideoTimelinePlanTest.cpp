// The whole-video timeline's geometry: blocks and transition marks, the
// playhead, hit testing, the caption, scrubbing and the ruler of seconds.
#include "app/views/timeline/VideoTimelinePlan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zoetra {
namespace {

using Block = VideoTimelinePlan::Block;
using Mark = VideoTimelinePlan::Mark;

ResolvedScene sceneAt(std::string id, double start, double duration,
                      std::optional<ResolvedScene::Transition> in = std::nullopt)
{
    ResolvedScene scene;
    scene.sceneId = std::move(id);
    scene.start = start;
    scene.duration = duration;
    scene.transitionIn = std::move(in);
    return scene;
}

TEST(VideoTimelinePlan, aTransitionMarkCoversExactlyTheOverlapUnderTheLaterBlock)
{
    // 20 s across 400 points: 20 points a second; b comes in over a's last 2 s.
    const std::vector<ResolvedScene> scenes{sceneAt("a", 0, 10),
                                            sceneAt("b", 8, 12, ResolvedScene::Transition{"push", 2})};
    const VideoTimelinePlan layout = VideoTimelinePlan::of(scenes, 20, 5, 400);
    EXPECT_EQ(layout.blocks, (std::vector<Block>{{"a", {0, 10, 200, 64}}, {"b", {160, 10, 240, 64}}}));
    EXPECT_EQ(layout.marks, (std::vector<Mark>{{"push", {160, 10, 40, 64}}}));
    EXPECT_EQ(layout.playhead, QRectF(99.25, 0, 1.5, 84));

    EXPECT_EQ(layout.blockAt({170, 40}), "b") << "the later block lies over the earlier one";
    EXPECT_EQ(layout.blockAt({100, 40}), "a");
    EXPECT_EQ(layout.blockAt({100, 5}), std::nullopt) << "above the blocks";
    EXPECT_EQ(layout.blockAt({401, 40}), std::nullopt);
}

TEST(VideoTimelinePlan, keepsTinyBlocksAndMarksVisibleAtTheirMinimumWidths)
{
    // 100 s across 200 points: 2 points a second.
    const std::vector<ResolvedScene> scenes{sceneAt("long", 0, 99.9),
                                            sceneAt("blink", 99.8, 0.2, ResolvedScene::Transition{"wipe", 0.1})};
    const VideoTimelinePlan layout = VideoTimelinePlan::of(scenes, 100, 0, 200);
    ASSERT_EQ(layout.blocks.size(), 2u);
    EXPECT_DOUBLE_EQ(layout.blocks[1].box.width(), 4);
    ASSERT_EQ(layout.marks.size(), 1u);
    EXPECT_DOUBLE_EQ(layout.marks[0].box.width(), 6);
    EXPECT_DOUBLE_EQ(layout.marks[0].box.x(), layout.blocks[1].box.x());
}

TEST(VideoTimelinePlan, withoutAVideoTheAxisIsOneSecondLongAndEmpty)
{
    const double length = VideoTimelinePlan::length(std::nullopt);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(VideoTimelinePlan::caption(0, length), "0 scenes \u00B7 1.00s");
    ResolvedVideo instant;
    instant.duration = 0;
    EXPECT_EQ(VideoTimelinePlan::length(instant), 0.001);
    EXPECT_EQ(VideoTimelinePlan::caption(3, 10.5), "3 scenes \u00B7 10.50s");
    const VideoTimelinePlan layout = VideoTimelinePlan::of({}, length, 0, 300);
    EXPECT_TRUE(layout.blocks.empty());
    EXPECT_TRUE(layout.marks.empty());
    EXPECT_EQ(layout.playhead, QRectF(-0.75, 0, 1.5, 84)) << "only the playhead";
}

TEST(VideoTimelinePlan, aPressSeeksToTheTimeUnderItClampedToTheVideo)
{
    struct Case {
        double x, width, length, time;
    };
    const std::vector<Case> cases{
        {100, 400, 20, 5},
        {-10, 400, 20, 0},
        {500, 400, 20, 20},
        {0.5, 1, 20, 10}, // no width to speak of: x counts as the fraction itself
        {std::numeric_limits<double>::quiet_NaN(), 400, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(VideoTimelinePlan::scrubTime(c.x, c.width, c.length), c.time) << c.x << " of " << c.width;
}

TEST(VideoTimelinePlan, theRulerStepsBySecondsByTheVideosLength)
{
    const std::vector<std::pair<double, double>> steps{{12, 1}, {12.5, 2}, {40, 2}, {40.5, 5}};
    for (const auto& [length, step] : steps)
        EXPECT_EQ(VideoTimelinePlan::rulerStep(length), step) << length;

    const std::vector<VideoTimelinePlan::Tick> ticks = VideoTimelinePlan::rulerTicks(3, QSizeF(300, 30));
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[0], (VideoTimelinePlan::Tick{{-0.5, 23, 1, 7}, "0s", 3}));
    EXPECT_EQ(ticks[1], (VideoTimelinePlan::Tick{{99.5, 23, 1, 7}, "1s", 103}));
    EXPECT_EQ(ticks[3].label, "3s");
    EXPECT_EQ(ticks[3].labelX, 284) << "the last label stays inside the ruler";
    EXPECT_EQ(VideoTimelinePlan::rulerTicks(45, QSizeF(450, 30)).back().label, "45s");
    EXPECT_EQ(VideoTimelinePlan::rulerHead(1.5, 3, QSizeF(300, 30)), QRectF(144.5, 18, 11, 12));
}

} // namespace
} // namespace zoetra
