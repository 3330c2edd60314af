// The timeline's plain geometry: sections and stack indexes, the panel's
// height, scrubbing, and what the ruler, the grid and the playhead line draw.
#include "app/views/timeline/BeatGridPlan.hpp"
#include "app/views/timeline/LayerSections.hpp"
#include "app/views/timeline/PanelHeight.hpp"
#include "app/views/timeline/PlayheadPlan.hpp"
#include "app/views/timeline/RulerPlan.hpp"
#include "app/views/timeline/TimelinePlan.hpp"
#include "app/views/timeline/TimelinePanel.hpp"
#include "kit/support/SettingsStore.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zoetra::timelineLayoutTest {
namespace {

using Row = LayerSections::Row;

// The global flag alone decides which section a layer lands in: whole video when set, this scene
// when not.
ResolvedScene::Layer layer(std::string id, bool global = false)
{
    ResolvedScene::Layer made;
    made.id = std::move(id);
    made.global = global;
    return made;
}

// Beats, downbeats and cues are left empty. Tests that draw them fill them in afterwards.
ResolvedScene sceneOf(double duration, std::vector<ResolvedScene::Layer> layers = {})
{
    ResolvedScene scene;
    scene.sceneId = "s";
    scene.duration = duration;
    scene.layers = std::move(layers);
    return scene;
}

/// Each label's text; names only, as the cases compare them.
std::vector<std::string> labelTexts(const RulerPlan& ruler)
{
    std::vector<std::string> texts;
    for (const RulerPlan::Label& label : ruler.labels)
        texts.push_back(label.text.toStdString());
    return texts;
}

// Stands in for the font's text measure, so plans that do not check a pill's width need no font.
double noWidth(const QString&) { return 0; }

TEST(LayerSections, numberEachListFromTheBackAndShowItFrontToBack)
{
    // Whole-video layers come after the scene's own in the resolved list.
    const ResolvedScene mixed = sceneOf(4, {layer("a"), layer("b"), layer("c"), layer("g1", true), layer("g2", true)});
    // Layers arrive back to front, and the index restarts at 0 in both lists. So g2, last in the
    // whole-video list, has index 1 and is shown first, while c has index 2 among the scene's
    // three. The second argument says whether there is a waveform.
    const LayerSections sections = LayerSections::of(&mixed, true);
    EXPECT_EQ(sections.layerCount, 5);
    EXPECT_EQ(sections.wholeVideoRows, (std::vector<Row>{{"g2", 1}, {"g1", 0}}));
    EXPECT_EQ(sections.sceneRows, (std::vector<Row>{{"c", 2}, {"b", 1}, {"a", 0}}));
    EXPECT_TRUE(sections.showsSectionHeaders());
    EXPECT_FALSE(sections.showsEmptyState());
    EXPECT_TRUE(sections.musicLane);
    // Rows take the scene's length as their time span.
    EXPECT_EQ(sections.rowDuration, 4);
}

TEST(LayerSections, headersAndTheEmptyStateFollowWhichListsHaveLayers)
{
    const ResolvedScene wholeVideoOnly = sceneOf(2, {layer("g", true)});
    const ResolvedScene sceneOnly = sceneOf(2, {layer("a"), layer("b")});
    const ResolvedScene empty = sceneOf(2);
    // The expected values show what each answer depends on: headers need at least one whole-video
    // layer, the empty state needs a count of 0, and the music lane needs both a scene and a
    // waveform.
    struct Case {
        const char* name;
        const ResolvedScene* scene;
        bool waveform;
        int count;
        bool headers;
        bool emptyState;
        bool musicLane;
        double rowDuration;
    };
    // Without a scene the row duration is 1 and not 0, so a position divided by it stays finite.
    const Case cases[] = {
        {"whole-video layers only", &wholeVideoOnly, false, 1, true, true, false, 2},
        {"scene layers only", &sceneOnly, false, 2, false, false, false, 2},
        {"no layers", &empty, true, 0, false, true, true, 2},
        {"no scene, even with a waveform", nullptr, true, 0, false, true, false, 1},
    };
    for (const Case& c : cases) {
        const LayerSections sections = LayerSections::of(c.scene, c.waveform);
        EXPECT_EQ(sections.layerCount, c.count) << c.name;
        EXPECT_EQ(sections.showsSectionHeaders(), c.headers) << c.name;
        EXPECT_EQ(sections.showsEmptyState(), c.emptyState) << c.name;
        EXPECT_EQ(sections.musicLane, c.musicLane) << c.name;
        EXPECT_EQ(sections.rowDuration, c.rowDuration) << c.name;
    }
    // The third field is an optional note beside the title, which the scene's own section goes
    // without.
    EXPECT_EQ(LayerSections::wholeVideoHeader(),
              (LayerSections::Header{"Whole video", "rectangle.stack", "Shown over every scene"}));
    EXPECT_EQ(LayerSections::thisSceneHeader(), (LayerSections::Header{"This scene", "film", std::nullopt}));
}

TEST(PanelHeight, dragsWithinItsBoundsAndReadsTheStoredValueAsItIs)
{
    // Screen y grows downwards, so the drag distance is subtracted: 236 + 400 = 636 is held at
    // 520, 236 - 200 = 36 is raised to 120, and 236 + 64 = 300 passes unchanged.
    EXPECT_EQ(panelHeight::dragged(236, -400), 520);
    EXPECT_EQ(panelHeight::dragged(236, 200), 120);
    EXPECT_EQ(panelHeight::dragged(236, -64), 300);

    InMemorySettingsStore settings;
    EXPECT_EQ(panelHeight::stored(settings), 236) << "first start";
    // 700 lies above the 520 that a drag allows. The bounds belong to dragging, and reading does
    // not apply them.
    settings.set("timeline.height", 700.0);
    EXPECT_EQ(panelHeight::stored(settings), 700) << "used unchanged until the next drag";
    // A stored value of another type, or one that is not a number, falls back to the first-start
    // height, so a damaged setting cannot reach the layout.
    settings.set("timeline.height", std::string("tall"));
    EXPECT_EQ(panelHeight::stored(settings), 236);
    settings.set("timeline.height", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(panelHeight::stored(settings), 236);
    panelHeight::store(settings, 300);
    EXPECT_EQ(settings.number("timeline.height"), 300);
}

TEST(Scrubbing, staysInsideTheSceneAndNeverPassesANumberThatIsNot)
{
    const ResolvedScene scene = sceneOf(4);
    // Time is x / width × duration, held between 0 and the scene's length: 900 / 400 × 4 would be
    // 9 and becomes 4, while 100 gives 1.
    EXPECT_EQ(RulerPlan::scrubTime(&scene, -30, 400), 0) << "left of the ruler";
    EXPECT_EQ(RulerPlan::scrubTime(&scene, 900, 400), 4) << "right of the ruler";
    EXPECT_EQ(RulerPlan::scrubTime(&scene, 100, 400), 1);

    const ResolvedScene still = sceneOf(0);
    // No value at all differs from time 0: the caller can then leave the playhead where it is
    // instead of jumping to the start.
    EXPECT_EQ(RulerPlan::scrubTime(&still, 100, 400), std::nullopt) << "a scene without length scrubs nothing";
    EXPECT_EQ(RulerPlan::scrubTime(nullptr, 100, 400), std::nullopt);
    EXPECT_EQ(RulerPlan::scrubTime(&scene, 100, 0), std::nullopt) << "a ruler without width";
    // NaN compares false with both bounds, so clamping alone would let it through to the playhead.
    EXPECT_EQ(RulerPlan::scrubTime(&scene, std::nan(""), 400), std::nullopt);
}

TEST(TimelinePlan, spreadsTheSceneBetweenTheNameColumnAndTheInset)
{
    // The name column takes 232 points and the right inset 18, so a lane 650 wide has a track of
    // 400. One second of four is then 232 + 100 = 332.
    EXPECT_EQ(timelinePlan::xInLane(0, 4, 650), 232);
    EXPECT_EQ(timelinePlan::xInLane(4, 4, 650), 632);
    EXPECT_EQ(timelinePlan::xInLane(1, 4, 650), 332);
    // The ruler's track starts at its own 0, so the same time gives 100 there and 332 in the lane.
    // Both must use the same scale or the ruler and the rows drift apart.
    EXPECT_EQ(timelinePlan::xInTrack(1, 4, 400), 100) << "the ruler's own track gives the same x";
    // A zero or NaN duration has no scale, so there is no x to draw at.
    EXPECT_EQ(timelinePlan::xInLane(1, 0, 650), std::nullopt);
    EXPECT_EQ(timelinePlan::xInLane(1, std::nan(""), 650), std::nullopt);
}

TEST(RulerPlan, labelsEveryTwoOneOrHalfSecondByTheScenesLength)
{
    struct Case {
        double duration;
        std::vector<std::string> labels;
    };
    // The cases sit on both sides of the limits. Up to 4 s the step is 0.5 s, with one decimal; up
    // to 16 s it is 1 s; beyond that it is 2 s. The limits themselves have no tolerance: 4.0000005
    // already takes the 1 s step, though it ends on the same 4 s label.
    const Case cases[] = {
        {16, {"0s", "1s", "2s", "3s", "4s", "5s", "6s", "7s", "8s", "9s", "10s", "11s", "12s", "13s", "14s", "15s",
              "16s"}},
        {16.5, {"0s", "2s", "4s", "6s", "8s", "10s", "12s", "14s", "16s"}},
        {4, {"0.0s", "0.5s", "1.0s", "1.5s", "2.0s", "2.5s", "3.0s", "3.5s", "4.0s"}},
        {4.5, {"0s", "1s", "2s", "3s", "4s"}},
        {4.0000005, {"0s", "1s", "2s", "3s", "4s"}},
        {1.9999995, {"0.0s", "0.5s", "1.0s", "1.5s", "2.0s"}}, // the last within a millionth of a second
    };
    for (const Case& c : cases) {
        const ResolvedScene scene = sceneOf(c.duration);
        EXPECT_EQ(labelTexts(RulerPlan::of(&scene, 0, {400, 30}, noWidth)), c.labels) << c.duration;
    }
}

TEST(RulerPlan, keepsTheFirstAndLastLabelsInsideTheRuler)
{
    const ResolvedScene scene = sceneOf(4);
    const RulerPlan ruler = RulerPlan::of(&scene, 0, {400, 30}, noWidth);
    ASSERT_EQ(ruler.labels.size(), 9u);
    // Labels sit 3 points right of their time: the second one, at 0.5 s, is 50 + 3 = 53. The last
    // would land on 403, beyond the ruler's 400, and is pulled back to 384.
    EXPECT_EQ(ruler.labels.front().x, 3);
    EXPECT_EQ(ruler.labels[1].x, 53);
    EXPECT_EQ(ruler.labels.back().x, 384) << "clamped to 16 before the end";
}

TEST(RulerPlan, drawsBarTicksOnlyWhereABeatAndADownbeatRoundToTheSameMillisecond)
{
    ResolvedScene scene = sceneOf(4);
    // Matching is done on whole milliseconds because beats and downbeats are separate lists whose
    // values can differ slightly.
    scene.beats = {0, 1.0004, 2.0004, 3};
    // 1.0004 and 1.0006 round to different milliseconds; 2.0004 and 1.9996 to the same.
    scene.downbeats = {1.0006, 1.9996};
    const RulerPlan ruler = RulerPlan::of(&scene, 0, {400, 30}, noWidth);
    // One tick per beat: the downbeat at 1.0006 matches no beat and adds no tick of its own.
    ASSERT_EQ(ruler.ticks.size(), 4u);
    const std::vector<double> opacities{ruler.ticks[0].opacity, ruler.ticks[1].opacity, ruler.ticks[2].opacity,
                                        ruler.ticks[3].opacity};
    EXPECT_EQ(opacities, (std::vector<double>{0.16, 0.16, 0.35, 0.16}));
    // Rounding decides only the match and not the place: 2.0004 s lies at x = 200.04, and half the
    // tick's width less is 199.54. Both kinds of tick end at the ruler's bottom, 30, but a bar's
    // is 9 high and a beat's 5.
    EXPECT_EQ(ruler.ticks[2].box, QRectF(199.54, 21, 1, 9));
    EXPECT_EQ(ruler.ticks[3].box, QRectF(299.5, 25, 1, 5));

    const BeatGridPlan grid = BeatGridPlan::of(&scene, {650, 120});
    ASSERT_EQ(grid.beatLines.size(), 4u);
    EXPECT_EQ(grid.beatLines[2].opacity, 0.07);
    EXPECT_EQ(grid.beatLines[1].opacity, 0.035);
    // The grid shares the scale of the rows: 232 + 300 less half a point. The separator is centred
    // in the same way on the column's edge at 232.
    EXPECT_EQ(grid.beatLines[3].box, QRectF(531.5, 0, 1, 120));
    ASSERT_TRUE(grid.columnSeparator);
    EXPECT_EQ(grid.columnSeparator->box, QRectF(231.5, 0, 1, 120));
}

TEST(RulerPlan, drawsACueAtTheScenesEndOnTheRightEdgeWithItsPillPastIt)
{
    ResolvedScene scene = sceneOf(4);
    // The later cue is listed first, which shows that the plan keeps the scene's order and does
    // not sort by time.
    scene.cues = {{"drop", {4, 4}}, {"intro", {1, 2}}};
    // The measure gives 6 points a letter, so "drop" is 24 wide and its pill 32, with 4 points of
    // padding on both sides.
    const RulerPlan ruler = RulerPlan::of(&scene, 2, {400, 30}, [](const QString& name) { return 6.0 * name.size(); });
    ASSERT_EQ(ruler.cues.size(), 2u);
    const RulerPlan::Cue& drop = ruler.cues[0];
    EXPECT_EQ(drop.name, "drop");
    // Unlike ticks, a cue's line starts at its time instead of being centred on it, and it is not
    // pulled back inside the ruler as the last label is.
    EXPECT_EQ(drop.line, QRectF(400, 13, 1.5, 17));
    EXPECT_EQ(drop.pill, QRectF(400, 13, 32, 11));
    EXPECT_EQ(drop.nameX, 404);
    EXPECT_EQ(ruler.cues[1].line.x(), 100) << "only the cue's start is shown";
    // The head is 11 wide and centred on x = 200, the playhead's 2 s of 4, and it ends at the
    // ruler's bottom.
    EXPECT_EQ(ruler.playheadHead, QRectF(194.5, 18, 11, 12));
}

TEST(TimelineDrawings, showNothingWithoutASceneOrForASceneWithoutLength)
{
    // Beats, downbeats, a cue and a guide all sit at time 0, which lies within a scene of length
    // 0. What keeps them from being drawn is the missing scale, not a lack of things to draw.
    ResolvedScene still = sceneOf(0);
    still.beats = {0};
    still.downbeats = {0};
    still.cues = {{"a", {0, 0}}};
    const SnapGuide guide{0, "Bar 1"};
    for (const ResolvedScene* scene : std::vector<const ResolvedScene*>{nullptr, &still}) {
        const RulerPlan ruler = RulerPlan::of(scene, 0, {400, 30}, noWidth);
        EXPECT_TRUE(ruler.ticks.empty() && ruler.labels.empty() && ruler.cues.empty());
        EXPECT_FALSE(ruler.playheadHead);
        const BeatGridPlan grid = BeatGridPlan::of(scene, {650, 120});
        EXPECT_TRUE(grid.beatLines.empty());
        EXPECT_FALSE(grid.columnSeparator);
        const PlayheadPlan line = PlayheadPlan::of(scene, 0, guide, {650, 120}, {30, 12});
        EXPECT_FALSE(line.playhead || line.guideLine || line.guideLabel);
    }
}

TEST(PlayheadPlan, drawsTheGuideOnlyWhileOneIsSet)
{
    const ResolvedScene scene = sceneOf(4);
    const PlayheadPlan plain = PlayheadPlan::of(&scene, 1, std::nullopt, {650, 120}, {});
    // 1 s lies at x = 332, and the line is 1.5 wide, so it starts 0.75 to the left.
    EXPECT_EQ(plain.playhead, QRectF(331.25, 0, 1.5, 120));
    EXPECT_FALSE(plain.guideLine || plain.guideLabel);

    const PlayheadPlan guided = PlayheadPlan::of(&scene, 1, SnapGuide{2, "Bar 2"}, {650, 120}, {30, 12});
    EXPECT_EQ(guided.guideLine, QRectF(431.5, 0, 1, 120));
    // The last argument is the text's size, 30 by 12. The label adds 12 to its width and 4 to its
    // height, and starts 4 right of the guide at 432.
    EXPECT_EQ(guided.guideLabel, QRectF(436, 2, 42, 16));
}

} // namespace
} // namespace zoetra::timelineLayoutTest
