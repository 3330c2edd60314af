/*
 * Checks the arithmetic behind the canvas overlay: where the selection's handles sit and which one
 * the pointer hits, what a move, scale or rotation drag results in, and where the text editor
 * goes. The functions take plain points, sizes and rectangles and return values, so no window or
 * model is needed. Three units meet here: layer positions in video units, pointer and handles in
 * points, and layer bounds as fractions of the stage. perPoint() gives the factor between the
 * first two, and the drag that moves a layer takes it as an argument.
 */
#include "app/views/stage/SelectionDrags.hpp"
#include "app/views/stage/SelectionPlan.hpp"
#include "app/views/stage/TextEditorPlacement.hpp"

#include <gtest/gtest.h>

namespace zoetra::canvasOverlayMathsTest {
namespace {

namespace drags = selectionDrags;
namespace geometry = selectionPlan;
using Part = geometry::Part;

const QSizeF hd(1920, 1080);

TEST(SelectionPlan, videoUnitsPerPointFollowTheStageWidth)
{
    EXPECT_DOUBLE_EQ(geometry::perPoint(1920, 960), 2);
    // The width counts as at least 1 before the division, so 0 and 1 both give 1920 and nothing
    // divides by zero.
    EXPECT_DOUBLE_EQ(geometry::perPoint(1920, 1), 1920) << "a collapsed stage counts as 1 point wide";
    EXPECT_DOUBLE_EQ(geometry::perPoint(1920, 0), 1920);
    EXPECT_EQ(geometry::pivot({960, 540}, 2), QPointF(480, 270));
}

TEST(SelectionPlan, boxHandlesStemAndKnobSitAroundTheLayer)
{
    // The bounds are fractions of the stage: 0.25 * 400 and 0.5 * 200 put the corner at (100, 100)
    // with a size of 200 by 50, before the 6 points are added on each side.
    const QRectF box = geometry::box({0.25, 0.5, 0.5, 0.25}, {400, 200});
    EXPECT_EQ(box, QRectF(94, 94, 212, 62)) << "the bounds in points grown by 6";
    // The handle is 9 square and the area that catches the pointer 19 square, both centred on a
    // corner: 94 - 4.5 = 89.5 and 306 - 9.5 = 296.5.
    EXPECT_EQ(geometry::handle(box, Part::topLeft), QRectF(89.5, 89.5, 9, 9));
    EXPECT_EQ(geometry::handleTarget(box, Part::bottomRight), QRectF(296.5, 146.5, 19, 19));
    EXPECT_EQ(geometry::stem(box), QRectF(199.25, 78, 1.5, 16));
    EXPECT_EQ(geometry::knob(box), QRectF(194.5, 70.5, 11, 11));
}

TEST(SelectionPlan, thePointerFindsTheTopmostPart)
{
    const QRectF box(100, 100, 200, 100);
    struct Case {
        QPointF point;
        Part expected;
    };
    // A corner beats the body: (291, 191) lies inside the box but also within 9.5 of the corner
    // (300, 200), so it resizes instead of moving. The knob is centred 18 above the top edge, at y
    // 82, and the stem at y 90 catches nothing.
    const Case cases[] = {
        {{200, 150}, Part::move},      {{200, 82}, Part::knob},          {{200, 90}, Part::none},
        {{96, 96}, Part::topLeft},     {{308, 100}, Part::topRight},     {{100, 209}, Part::bottomLeft},
        {{291, 191}, Part::bottomRight}, {{320, 150}, Part::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(geometry::partAt(box, c.point), c.expected) << c.point.x() << ", " << c.point.y();
}

TEST(SelectionDrags, aMoveTravelsPerPointAndSnapsToTheMiddle)
{
    struct Case {
        const char* name;
        QPointF origin, translation;
        bool snapOff;
        QPointF expected;
        drags::Guides guides;
    };
    // The result is origin + translation * 2, and an axis snaps when it ends less than 10 video
    // units from the middle: 751 + 200 = 951 is 9 away from 960 and snaps, 950 is 10 away and
    // stays. The axes snap separately, each with its own guide.
    const Case cases[] = {
        {"two units a point", {300, 200}, {100, 0}, false, {500, 200}, {}},
        {"9 units from the middle snaps", {751, 200}, {100, 0}, false, {960, 200}, {true, false}},
        {"10 units from the middle does not", {750, 200}, {100, 0}, false, {950, 200}, {}},
        {"both axes", {955, 535}, {0.5, 1}, false, {960, 540}, {true, true}},
        {"Ctrl turns snapping off", {751, 537}, {100, 0}, true, {951, 537}, {}},
        {"unrounded", {300.25, 200}, {0.5, 0.25}, false, {301.25, 200.5}, {}},
    };
    for (const Case& c : cases) {
        const drags::Move move = drags::move(c.origin, c.translation, 2, hd, c.snapOff);
        EXPECT_EQ(move.position, c.expected) << c.name;
        EXPECT_EQ(move.guides, c.guides) << c.name;
    }
}

TEST(SelectionDrags, scaleFollowsTheDistanceFromThePivot)
{
    const QPointF pivot(200, 200);
    // The new scale is the old one times the pointer's distance now over its distance at the
    // start: 1 * 50 / 100 = 0.5, and 1.5 * 300 / 100 = 4.5. A start too close to the pivot gives
    // no value, since a tiny divisor would make the scale jump.
    EXPECT_EQ(drags::scale(1, {300, 200}, {250, 200}, pivot), 0.5);
    EXPECT_EQ(drags::scale(1, {300, 200}, {201, 200}, pivot), 0.05) << "never under 0.05";
    EXPECT_EQ(drags::scale(1.5, {200, 300}, {200, 500}, pivot), 4.5) << "no upper limit";
    EXPECT_EQ(drags::scale(1, {300, 200}, {333.3, 200}, pivot), 1.33) << "two decimals";
    EXPECT_EQ(drags::scale(1, {201, 201}, {400, 400}, pivot), std::nullopt) << "starting within 2 of the pivot";
    EXPECT_EQ(drags::scale(1, {202, 200}, {400, 400}, pivot), std::nullopt) << "2 exactly is still within";
}

TEST(SelectionDrags, rotationTurnsClockwiseWrapsAndSnapsWithShift)
{
    const QPointF pivot(0, 0);
    // A point 100 from the pivot. With y growing downwards, a larger angle lies further clockwise
    // on screen.
    const auto turned = [](double degrees) {
        const double radians = degrees * M_PI / 180;
        return QPointF(100 * std::cos(radians), 100 * std::sin(radians));
    };
    struct Case {
        const char* name;
        double start, turn;
        bool shift;
        double expected;
    };
    // The pointer starts at 10 degrees, so just the angle it travels may count. 170 + 30 = 200
    // wraps to -160, and with Shift 37 goes to 30, the nearest multiple of 15.
    const Case cases[] = {
        {"past 180 wraps", 170, 30, false, -160},
        {"past -180 wraps", -170, -30, false, 160},
        {"whole degrees", 0, 12.6, false, 13},
        {"Shift: nearest 15", 0, 37, true, 30},
        {"Shift: halves away from zero", 0, 7.5, true, 15},
        {"Shift: negative halves too", 0, -7.5, true, -15},
        {"past 360 wraps", 350, 20, false, 10},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(drags::rotation(c.start, turned(10), turned(10 + c.turn), pivot, c.shift), c.expected, 1e-9)
            << c.name;
}

TEST(TextEditorPlacement, sitsUnderTheBoxButAboveTheBottomEdge)
{
    const QSizeF stage(800, 450);
    EXPECT_EQ(textEditorPlacement::centre(std::nullopt, stage), QPointF(400, std::min(0.55 * 450 + 34, 450 - 30.0)));
    EXPECT_EQ(textEditorPlacement::width(std::nullopt, stage), std::max(0.5 * 800 + 24, 320.0));
    // 0.55 * 100 + 34 = 89 would pass the limit of 100 - 30 = 70, and 0.5 * 400 + 24 = 224 is
    // raised to 320.
    EXPECT_EQ(textEditorPlacement::centre(std::nullopt, {400, 100}), QPointF(200, 70)) << "30 above the bottom";
    EXPECT_EQ(textEditorPlacement::width(std::nullopt, {400, 100}), 320) << "never narrower than 320";
    EXPECT_EQ(textEditorPlacement::centre(QRectF(0.1, 0.2, 0.2, 0.1), stage), QPointF(160, 0.3 * 450 + 34));
    EXPECT_EQ(textEditorPlacement::width(QRectF(0.1, 0.2, 0.5, 0.1), stage), 424);
}

TEST(TextEditorPlacement, staysInsideTheStageWhateverTheLayersPlace)
{
    const QSizeF stage(800, 450);
    const QSizeF editor(320, 40);
    // The editor's centre goes 34 below the layer's bottom edge: 0.3 * 450 + 34 = 169, less half
    // the height of 40, gives top 149. The frame then stays 8 from the left, top and right edges,
    // so the rightmost x is 800 - 8 - 320 = 472.
    const struct {
        const char* name;
        std::optional<QRectF> layer;
        QRectF expected;
    } cases[] = {
        {"a layer in the middle: centred under it", QRectF(0.4, 0.2, 0.2, 0.1), {240, 149, 320, 40}},
        {"a layer at the right edge", QRectF(0.9, 0.2, 0.1, 0.1), {472, 149, 320, 40}},
        {"a layer past the left edge", QRectF(-0.2, 0.2, 0.1, 0.1), {8, 149, 320, 40}},
        {"a layer at the bottom", QRectF(0.4, 0.9, 0.2, 0.1), {240, 400, 320, 40}},
        {"a layer above the top", QRectF(0.4, -0.5, 0.2, 0.1), {240, 8, 320, 40}},
    };
    for (const auto& c : cases) {
        const QRectF frame = textEditorPlacement::frame(c.layer, stage, editor);
        EXPECT_EQ(frame, c.expected) << c.name;
        EXPECT_TRUE(QRectF(QPointF(0, 0), stage).contains(frame)) << c.name;
    }
    // A stage narrower than the editor would be: the editor narrows and wraps.
    EXPECT_EQ(textEditorPlacement::fittedWidth(std::nullopt, {300, 200}), 284);
    // With 8 kept free on both sides, a stage 800 wide leaves 784, so the 424 from width() stands;
    // a stage 300 wide leaves just 284.
    EXPECT_EQ(textEditorPlacement::fittedWidth(std::nullopt, stage), 424);
}

} // namespace
} // namespace zoetra::canvasOverlayMathsTest
