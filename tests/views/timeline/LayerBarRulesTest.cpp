// The layer bar's plain rules: where a bar lies in its lane, what a press on
// it does, and what each change of a drag asks of the model.
#include "app/views/timeline/LayerBarDrag.hpp"
#include "app/views/timeline/LayerBarPlan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zoetra::layerBarRulesTest {
namespace {

using layerBar::Mode;
using layerBar::Step;

// Stands for a time that could not be worked out; the rules below have to refuse it instead of
// passing it on.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

/// The scene's beats every 0.5 s, caught within 0.06 s as the model does.
double beatEveryHalfSecond(double t)
{
    // Doubling, rounding and halving gives the nearest half second: 1.03 goes to 1.0, which is
    // 0.03 away and taken, while 1.07 is 0.07 away and stays.
    const double beat = std::round(t * 2) / 2;
    return std::abs(beat - t) < 0.06 ? beat : t;
}

TEST(LayerBarPlan, placesTheVisibleWindowInTheLane)
{
    struct Case {
        const char* name;
        double in, out, duration, laneWidth;
        double left, width;
        bool label, length;
    };
    // In a 600-point lane of a 6 s scene a second is 100 points, so 1 to 3 s starts at 100 and is
    // 200 wide. The widths 44 and 150 are themselves still too small for the name and the length.
    // In the last case the whole scene is 1 point wide, so 1 s lies at 1/6.
    const Case cases[] = {
        {"a 1–3 s layer of a 6 s scene in 600 points", 1, 3, 6, 600, 100, 200, true, true},
        {"a 0.05 s layer spans 5 points, drawn 8 wide", 1, 1.05, 6, 600, 100, 8, false, false},
        {"44 points wide shows nothing", 0, 0.44, 6, 600, 0, 44, false, false},
        {"just over 44 shows the name only", 0, 0.45, 6, 600, 0, 45, true, false},
        {"150 points shows the name only", 0, 1.5, 6, 600, 0, 150, true, false},
        {"just over 150 shows the length too", 0, 1.51, 6, 600, 0, 151, true, true},
        {"a window reaching outside is cut to the scene", -2, 9, 6, 600, 0, 600, true, true},
        {"wholly after the scene: an 8-wide stub just past its end", 7, 8, 6, 600, 600, 8, false, false},
        {"far after the scene: the same stub, still in sight", 60, 70, 6, 600, 600, 8, false, false},
        {"starting at the scene's end: the same stub", 6, 8, 6, 600, 600, 8, false, false},
        {"wholly before the scene: 8 wide at its start", -3, -1, 6, 600, 0, 8, false, false},
        {"a lane of no width counts as 1 point", 1, 3, 6, 0, 1.0 / 6, 8, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bar = layerBar::barGeometry(c.in, c.out, c.duration, QSizeF(c.laneWidth, 30));
        ASSERT_TRUE(bar);
        EXPECT_DOUBLE_EQ(bar->box.left(), c.left);
        // Compared with room for rounding, since a width such as that of 0.45 s comes out of a
        // division and a multiplication.
        EXPECT_DOUBLE_EQ(bar->box.width(), c.width);
        EXPECT_EQ(bar->box.top(), 5) << "20 high, centred in the 30-point row";
        EXPECT_EQ(bar->box.height(), 20);
        EXPECT_EQ(bar->showsLabel, c.label);
        EXPECT_EQ(bar->showsLength, c.length);
    }
    // The text is the end minus the start with two decimals: 1.256 - 0.5 = 0.756 is shown as 0.76.
    EXPECT_EQ(layerBar::lengthText(1, 3), "2.00s");
    EXPECT_EQ(layerBar::lengthText(0.5, 1.256), "0.76s");
}

TEST(LayerBarPlan, aSceneWithoutLengthHasNoBarAndNoDrag)
{
    // Times are turned into points by dividing by the duration, so zero, a negative and a
    // non-finite one give neither a bar nor a drag.
    for (const double duration : {0.0, -1.0, nan, infinity}) {
        SCOPED_TRACE(duration);
        EXPECT_FALSE(layerBar::barGeometry(0, 1, duration, QSizeF(600, 30)));
        EXPECT_FALSE(layerBar::beginDrag(Mode::move, 0, 1, duration));
    }
    EXPECT_FALSE(layerBar::barGeometry(nan, 1, 6, QSizeF(600, 30)));
    EXPECT_FALSE(layerBar::beginDrag(Mode::trimEnd, 0, infinity, 6));
}

TEST(LayerBarPlan, pressesNearAnEndTrimItAndTheStartWins)
{
    struct Case {
        const char* name;
        double p, width;
        Mode mode;
    };
    // The limits are exclusive: below 7 is the start's zone, above the width minus 7 the end's. On
    // a bar 8 wide the zones overlap: 3 is below 7 and also above 1, and the start is tested
    // first, while 7.5 is left to the end.
    const Case cases[] = {
        {"the first 7 points trim the start", 6.9, 200, Mode::trimStart},
        {"7 points in moves", 7, 200, Mode::move},
        {"the middle moves", 100, 200, Mode::move},
        {"7 points from the end still moves", 193, 200, Mode::move},
        {"the last 7 points trim the end", 193.1, 200, Mode::trimEnd},
        {"a drawn-out 8-point bar pressed at 3 trims the start", 3, 8, Mode::trimStart},
        {"and pressed at 7.5 trims the end", 7.5, 8, Mode::trimEnd},
        {"a 14-point bar moves only at 7", 7, 14, Mode::move},
        {"and trims the start just before", 6.9, 14, Mode::trimStart},
        {"and the end just after", 7.1, 14, Mode::trimEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layerBar::zoneAt(c.p, c.width), c.mode);
    }
}

TEST(LayerBarDrag, freezesTheVisibleWindowAtTheFirstChange)
{
    EXPECT_EQ(layerBar::beginDrag(Mode::move, 1, 3, 6), (layerBar::Drag{Mode::move, 1, 3}));
    // The layer runs from -2 to 9 s, but the drag starts from the part that shows, 0 to 6 s.
    EXPECT_EQ(layerBar::beginDrag(Mode::trimEnd, -2, 9, 6), (layerBar::Drag{Mode::trimEnd, 0, 6}));
}

TEST(LayerBarDrag, eachStepWorksFromTheFrozenWindowAndTheWholeTranslation)
{
    // A 6 s scene in a 600-point lane: 100 points are one second.
    struct Case {
        const char* name;
        Mode mode;
        double start, end, translation;
        bool snapping;
        // The expected start, end and guide time. A missing start or end means that the step
        // leaves that side of the layer alone.
        Step step;
    };
    // Worked through: 900 points are 9 s, so the move asks for a start at 10 s and stops at 6 - 2
    // = 4. The layer from 1 to 3.03 s is 2.03 long and stops at 3.97, which the beat at 4 then
    // catches, so its end comes to 6.03. A trim of the end by 52 points reaches 3.52 and snaps to
    // 3.5.
    const Case cases[] = {
        {"a move by 50 points", Mode::move, 1, 3, 50, false, {1.5, 3.5, 1.5}},
        {"a move far right stops at 4–6 s", Mode::move, 1, 3, 900, false, {4, 6, 4}},
        {"a move far left stops at 0–2 s", Mode::move, 1, 3, -900, false, {0, 2, 0}},
        {"snapping lands the start at 1.03 on the beat at 1.0", Mode::move, 1, 3, 3, true, {1, 3, 1}},
        {"and at 2.02 on the beat at 2.0", Mode::move, 1, 3, 102, true, {2, 4, 2}},
        {"a start 0.07 from a beat stays", Mode::move, 1, 3, 7, true, {1.07, 3.07, 1.07}},
        {"without snapping 1.03 stays", Mode::move, 1, 3, 3, false, {1.03, 3.03, 1.03}},
        {"snapping after the clamp may pass the scene's end", Mode::move, 1, 3.03, 900, true, {4, 6.03, 4}},
        {"trimming the start", Mode::trimStart, 1, 3, -50, false, {0.5, std::nullopt, 0.5}},
        {"trimming the start past the end stops 1/30 s short", Mode::trimStart, 1, 3, 900, false,
         {3 - 1.0 / 30, std::nullopt, 3 - 1.0 / 30}},
        {"trimming the start before the scene passes a negative time", Mode::trimStart, 1, 3, -300, false,
         {-2, std::nullopt, -2}},
        {"trimming the end snaps it", Mode::trimEnd, 1, 3, 52, true, {std::nullopt, 3.5, 3.5}},
        {"trimming the end past the start stops 1/30 s after it", Mode::trimEnd, 1, 3, -900, false,
         {std::nullopt, 1 + 1.0 / 30, 1 + 1.0 / 30}},
        {"trimming the end past the scene sets no bound", Mode::trimEnd, 1, 3, 900, false, {std::nullopt, 12, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The translation is counted from the press, not from the step before, so rounding or
        // snapping in one step does not add up in the next.
        const auto step = layerBar::dragStep({c.mode, c.start, c.end}, c.translation, 600, 6, c.snapping,
                                             beatEveryHalfSecond);
        ASSERT_TRUE(step);
        EXPECT_EQ(step->in.has_value(), c.step.in.has_value());
        EXPECT_EQ(step->out.has_value(), c.step.out.has_value());
        // Two missing values compare equal through -99; the two checks above make sure that a
        // missing value is not matched with a real one.
        EXPECT_NEAR(step->in.value_or(-99), c.step.in.value_or(-99), 1e-9);
        EXPECT_NEAR(step->out.value_or(-99), c.step.out.value_or(-99), 1e-9);
        EXPECT_NEAR(step->guideTime, c.step.guideTime, 1e-9);
    }
}

TEST(LayerBarDrag, altInvertsTheSnappingSettingBothWays)
{
    struct Case {
        bool setting, alt, snapping;
    };
    // The four cases are the whole table: snapping is in effect exactly when the setting and the
    // Alt key differ.
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false},
                         Case{false, true, true}}) {
        SCOPED_TRACE(std::to_string(c.setting) + " with Alt " + std::to_string(c.alt));
        EXPECT_EQ(layerBar::snappingInEffect(c.setting, c.alt), c.snapping);
    }
}

TEST(LayerBarDrag, neverAsksForATimeThatIsNotANumber)
{
    const layerBar::Drag drag{Mode::move, 1, 3};
    EXPECT_FALSE(layerBar::dragStep(drag, nan, 600, 6, false, beatEveryHalfSecond));
    // Trimming the end has no upper bound that could turn an infinite time into a finite one, so
    // there is no step, unlike the move checked next.
    EXPECT_FALSE(layerBar::dragStep({Mode::trimEnd, 1, 3}, infinity, 600, 6, false, beatEveryHalfSecond));
    const auto clamped = layerBar::dragStep(drag, infinity, 600, 6, false, beatEveryHalfSecond);
    ASSERT_TRUE(clamped) << "a move stays inside the scene";
    EXPECT_DOUBLE_EQ(*clamped->in, 4);
    // The result of the snapping function is checked as well, not just the translation that goes
    // into it.
    EXPECT_FALSE(layerBar::dragStep(drag, 10, 600, 6, true, [](double) { return nan; }));
    const auto narrow = layerBar::dragStep(drag, 1, 0, 6, false, beatEveryHalfSecond);
    ASSERT_TRUE(narrow) << "a lane of no width counts as 1 point";
    // With a lane of 1 point, a translation of 1 point is the whole 6 s. The start would be at 7
    // and is held at 4.
    EXPECT_DOUBLE_EQ(*narrow->in, 4);
}

} // namespace
} // namespace zoetra::layerBarRulesTest
