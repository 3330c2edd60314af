// The inspectors' plain rules, without a window: the parameter sections, the
// layer commands, the scene and music texts, the beat of a time and the
// timing bar's geometry.
#include "app/views/inspector/LayerCommands.hpp"
#include "app/views/inspector/MotionFacts.hpp"
#include "app/views/inspector/MusicFacts.hpp"
#include "app/views/inspector/ParamGroups.hpp"
#include "app/views/inspector/SceneFacts.hpp"
#include "app/views/inspector/TimingBarPlan.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

// Only the key and the group differ between specs, since the grouping tests look at nothing else;
// the label and kind are fillers.
ParamSpec spec(std::string key, std::string group)
{
    return ParamSpec::make(std::move(key), ParamSpec::Kind::number, "Label", {}, {}, {}, {}, {}, false,
                           std::move(group));
}

/// The group names of the sections, each with its parameters' keys.
std::vector<std::string> names(const std::vector<paramGroups::Group>& groups)
{
    // Flattens each group into one string, such as "physics:speed,drag", so that one comparison
    // checks the order of the groups and the order of the keys within them.
    std::vector<std::string> shown;
    for (const paramGroups::Group& group : groups) {
        std::string keys;
        for (const ParamSpec& s : group.specs)
            keys += (keys.empty() ? "" : ",") + s.key;
        shown.push_back(group.name + ":" + keys);
    }
    return shown;
}

// `name` becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct GroupingCase {
    const char* name;
    std::vector<ParamSpec> specs;
    std::vector<std::string> designSections;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GroupingCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const GroupingCase& c, std::ostream* out) { *out << c.name; }

class ParamGrouping : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(ParamGrouping, ordersTheDesignSections)
{
    EXPECT_EQ(names(paramGroups::designGroups(GetParam().specs)), GetParam().designSections);
}

// Known groups come in a fixed order whatever the order of the input, and others follow Options in
// byte order, which puts "Particles" before "physics". Within a group the parameters keep their
// given order: speed, then drag, although other groups lie between them. Animation never makes a
// design section.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamGrouping,
    ::testing::Values(
        GroupingCase{"noParameters", {}, {}},
        GroupingCase{"allAnimationGivesNoSection", {spec("entrance", "Animation"), spec("exit", "Animation")}, {}},
        GroupingCase{"knownGroupsInTheirOrder",
                     {spec("fill", "Color"), spec("gap", "Layout"), spec("font", "Typography"), spec("text", "Text"),
                      spec("src", "Image"), spec("loop", "Options")},
                     {"Text:text", "Typography:font", "Color:fill", "Image:src", "Layout:gap", "Options:loop"}},
        GroupingCase{"otherGroupsAfterOptionsUpperCaseFirst",
                     {spec("speed", "physics"), spec("mode", "Options"), spec("count", "Particles"),
                      spec("text", "Text"), spec("drag", "physics")},
                     {"Text:text", "Options:mode", "Particles:count", "physics:speed,drag"}},
        GroupingCase{"animationLeftOutOthersKept",
                     {spec("stagger", "Animation"), spec("size", "Typography"), spec("delay", "Animation")},
                     {"Typography:size"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The group name is matched exactly, so "easing" in lower-case "animation" is left out. The result
// keeps the input's order, exit before entrance.
TEST(ParamGroups, motionSpecsKeepOnlyAnimationInOrder)
{
    const std::vector<ParamSpec> specs{spec("exit", "Animation"), spec("size", "Typography"),
                                       spec("entrance", "Animation"), spec("easing", "animation")};
    std::vector<std::string> keys;
    for (const ParamSpec& s : paramGroups::motionSpecs(specs))
        keys.push_back(s.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"exit", "entrance"}));
}

// Callers pass three bare booleans, so their order matters: hidden, locked, global.
ResolvedScene::Layer layer(bool hidden, bool locked, bool global)
{
    ResolvedScene::Layer made;
    made.id = "title";
    made.hidden = hidden;
    made.locked = locked;
    made.global = global;
    return made;
}

// The first flag is inverted: its command toggles `hidden`, but its label is "Visible", so a
// hidden layer shows it off with the plain "eye". The other two follow their fields directly. The
// order of the flags is part of the check.
TEST(LayerCommands, flagsShowTheLayersStateWithFilledIconsWhileOn)
{
    using layerCommands::Command;
    using layerCommands::Flag;
    EXPECT_EQ(layerCommands::flags(layer(true, false, false)),
              (std::vector<Flag>{{Command::toggleHidden, "Visible", "eye", false},
                                 {Command::toggleLocked, "Locked", "lock", false},
                                 {Command::toggleWholeVideo, "All scenes", "rectangle.stack", false}}));
    EXPECT_EQ(layerCommands::flags(layer(false, true, true)),
              (std::vector<Flag>{{Command::toggleHidden, "Visible", "eye.fill", true},
                                 {Command::toggleLocked, "Locked", "lock.fill", true},
                                 {Command::toggleWholeVideo, "All scenes", "rectangle.stack.fill", true}}));
}

// The second entry changes with `global`, and its title says what a click will do, not the present
// state. The size is asserted first because the lines below index the list.
TEST(LayerCommands, menuOffersTheMoveTheLayerHasNotMade)
{
    EXPECT_EQ(layerCommands::menu(layer(false, false, false)).at(1).title, "Show in All Scenes");
    const auto wholeVideo = layerCommands::menu(layer(false, false, true));
    ASSERT_EQ(wholeVideo.size(), 3u);
    EXPECT_EQ(wholeVideo[0].title, "Duplicate");
    EXPECT_EQ(wholeVideo[1].title, "Only in This Scene");
    EXPECT_EQ(wholeVideo[2].title, "Delete");
    EXPECT_TRUE(wholeVideo[2].destructive && wholeVideo[2].separatorBefore);
}

// The singular is used for 1 alone, so 0 reads "0 layers". Lengths have two decimals even when
// they are whole.
TEST(SceneFacts, textsCountLayersAndSeconds)
{
    EXPECT_EQ(sceneFacts::layerCount(0), "Scene \u00B7 0 layers");
    EXPECT_EQ(sceneFacts::layerCount(1), "Scene \u00B7 1 layer");
    EXPECT_EQ(sceneFacts::layerCount(2), "Scene \u00B7 2 layers");
    EXPECT_EQ(sceneFacts::lengthText(3.5), "3.50s");
    EXPECT_EQ(sceneFacts::lengthText(0), "0.00s");
}

// `change` is the difference to add to `current`, not the new length. It is empty when there is
// nothing to write, so a change of 0 is not expected.
struct LengthCase {
    double delivered;
    long long current;
    std::optional<long long> change;
};

// The delivered number is held to 1 to 256, cut to a whole beat, and then `current` is subtracted:
// 12.7 gives 12 - 8 = 4, and 500 gives 256 - 8 = 248. Because it is cut and not rounded, 8.9 stays
// at 8 and writes nothing.
TEST(SceneFacts, beatsBecomeAWholeChangeWithinOneTo256)
{
    const LengthCase cases[] = {
        {12.7, 8, 4},           // cut to 12
        {0, 8, -7},             // at least 1 beat
        {500, 8, 248},          // at most 256
        {-3.9, 2, -1},          // cut after clamping, to 1
        {8, 8, std::nullopt},   // already that long: nothing to write
        {8.9, 8, std::nullopt}, // cut to the current length
    };
    for (const LengthCase& c : cases)
        EXPECT_EQ(sceneFacts::lengthChange(c.delivered, c.current), c.change) << c.delivered << " from " << c.current;
}

// `phrases` is a count. Without one the list stays unset, which differs from an empty list. The
// entries are all alike, since the summary uses only their number.
AudioAnalysis music(std::optional<std::string> file, std::optional<double> bpm, std::optional<double> duration,
                    std::optional<std::size_t> phrases)
{
    AudioAnalysis made;
    made.file = std::move(file);
    made.bpm = bpm;
    made.duration = duration;
    if (phrases)
        made.phrases = std::vector<AudioAnalysis::Phrase>(*phrases, AudioAnalysis::Phrase{0, 1, "verse", 0.5});
    return made;
}

// The track name loses its folders and just the last extension, so song.v2.mp3 becomes "song.v2".
// Tempo is rounded to one decimal, 121.96 to 122.0, and the length to whole seconds, 0.6 to 1. The
// latest start is one second before the end, 95.4 - 1 = 94.4, and not below 0 for a track shorter
// than that.
TEST(MusicFacts, summaryNameAndLatestStart)
{
    struct Case {
        AudioAnalysis music;
        std::string name, summary;
        double latestStart;
    };
    const Case cases[] = {
        {music(std::nullopt, std::nullopt, std::nullopt, std::nullopt), "", "0.0 BPM \u00B7 0 phrases \u00B7 0s", 0},
        {music("assets/audio/Night Drive.m4a", 121.96, 95.4, 1), "Night Drive",
         "122.0 BPM \u00B7 1 phrase \u00B7 95s", 94.4},
        {music("song.v2.mp3", 90, 0.6, 7), "song.v2", "90.0 BPM \u00B7 7 phrases \u00B7 1s", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(musicFacts::trackName(c.music), c.name);
        EXPECT_EQ(musicFacts::summary(c.music), c.summary);
        EXPECT_DOUBLE_EQ(musicFacts::latestStart(c.music), c.latestStart) << c.summary;
    }
}

// Beats are numbered from 1, so 1.04 is nearest to the third entry, 1.0, and gives 3. The limit is
// strict. It is tested against the beat at 0.0 because 0.06 - 0.0 has no rounding error that could
// tip the comparison. With no beats there is no answer.
TEST(MotionFacts, aTimeFallsOnTheNearestBeatLessThan60msAway)
{
    const std::vector<double> beats{0.0, 0.5, 1.0, 1.5};
    const std::pair<double, std::optional<int>> cases[] = {
        {1.04, 3},          {0.97, 3}, {1.25, std::nullopt}, // halfway: 0.25 s from both
        {0.06, std::nullopt},                                // exactly 0.06 s from beat 1
        {0.0, 1},           {1.7, std::nullopt},  {1.55, 4},
    };
    for (const auto& [t, beat] : cases)
        EXPECT_EQ(motionFacts::beatAt(t, beats), beat) << t;
    EXPECT_EQ(motionFacts::beatAt(0, {}), std::nullopt);
    // Of two equally near beats the earlier wins.
    EXPECT_EQ(motionFacts::beatAt(0.25, {0.24, 0.26}), 1);
}

// The layer runs over both ends of a 10 second scene, so -0.2 is raised to 0 and 12 is lowered to
// 10. The span's text carries the unit once, after the end.
TEST(MotionFacts, onScreenSpanStaysInsideTheScene)
{
    ResolvedScene::Layer early;
    early.in = -0.2;
    early.out = 12;
    const motionFacts::Span span = motionFacts::onScreen(early, 10);
    EXPECT_EQ(span, (motionFacts::Span{0, 10}));
    EXPECT_EQ(motionFacts::spanText(span), "0.00\u201310.00s");
    EXPECT_EQ(motionFacts::secondsText(span.start), "0.00s");
    EXPECT_EQ(motionFacts::sceneMotionLine(3.5), "Scene motion \u00B7 3.50s");
    EXPECT_EQ(motionFacts::beatText(3), "beat 3");
}

// The order is that of the vector. The last scene and an id that isn't in the list both give
// nothing, so a caller cannot tell the two apart.
TEST(MotionFacts, nextSceneFollowsTimelineOrder)
{
    std::vector<ResolvedScene> scenes(3);
    scenes[0].sceneId = "a";
    scenes[1].sceneId = "b";
    scenes[2].sceneId = "c";
    EXPECT_EQ(motionFacts::nextScene(scenes, "a"), "b");
    EXPECT_EQ(motionFacts::nextScene(scenes, "c"), std::nullopt);
    EXPECT_EQ(motionFacts::nextScene(scenes, "zz"), std::nullopt);
}

// An empty type counts as built in, like "Text" and "Shape". Other names get the second text, and
// so does "text", which differs only in case.
TEST(MotionFacts, withoutMotionTextDependsOnTheType)
{
    const std::string_view builtIn = "This layer doesn't move yet. Ask the agent to animate it \u2014 it turns it into "
                                     "a layer with its own motion settings.";
    const std::string_view project = "This layer has no motion settings to tweak. Ask the agent for changes.";
    EXPECT_EQ(motionFacts::withoutMotionText("Text"), builtIn);
    EXPECT_EQ(motionFacts::withoutMotionText(""), builtIn);
    EXPECT_EQ(motionFacts::withoutMotionText("Shape"), builtIn);
    EXPECT_EQ(motionFacts::withoutMotionText("LowerThird"), project);
    EXPECT_EQ(motionFacts::withoutMotionText("text"), project) << "types are matched exactly";
}

// The bar is 200 wide, so a 10 second scene has 20 points per second: a layer from 2 to 6 starts
// at 40 and is 80 wide. The layer of 0.01 s would be 0.2 wide and is widened to 4.
TEST(TimingBarPlan, spanAndTicksOnTheScenesScale)
{
    struct Case {
        const char* name;
        double start, end, duration;
        std::vector<double> beats;
        QRectF span;
        std::vector<timingBar::Tick> ticks;
    };
    // Ticks sit at beat / duration * 200, so beat 2.5 is at 50. The taller ones are the first and
    // then each fourth after it, here indexes 0 and 4. A scene of zero length is laid out as 0.001
    // s to avoid dividing by zero, which puts the beat at 0.0005 halfway, at 100.
    const Case cases[] = {
        {"wholeScene", 0, 10, 10, {}, QRectF(0, 0, 200, 16), {}},
        {"shortLayerIsFourPointsWide", 5, 5.01, 10, {}, QRectF(100, 0, 4, 16), {}},
        {"everyFourthTickTaller",
         2,
         6,
         10,
         {0, 2.5, 5, 7.5, 10},
         QRectF(40, 0, 80, 16),
         {{QRectF(0, 20, 1, 7), 0.35},
          {QRectF(50, 20, 1, 4), 0.15},
          {QRectF(100, 20, 1, 4), 0.15},
          {QRectF(150, 20, 1, 4), 0.15},
          {QRectF(200, 20, 1, 7), 0.35}}},
        {"zeroSecondSceneDrawnAs1ms", 0, 0, 0, {0.0005}, QRectF(0, 0, 4, 16), {{QRectF(100, 20, 1, 4 + 3), 0.35}}},
    };
    for (const Case& c : cases) {
        const timingBar::Geometry geometry = timingBar::layout(200, c.start, c.end, c.duration, c.beats);
        // The track is the same in all cases, full width and 16 high, as it depends on neither the
        // layer nor the beats.
        EXPECT_EQ(geometry.track, QRectF(0, 0, 200, 16)) << c.name;
        EXPECT_EQ(geometry.span, c.span) << c.name;
        EXPECT_EQ(geometry.ticks, c.ticks) << c.name;
    }
}

} // namespace
} // namespace zoetra
