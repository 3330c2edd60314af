/*
 * Resolves small projects, mostly built from JSON text, into times in seconds and a list of
 * issues. Each table case gives a beat grid, timeline members, scenes and markers to a
 * TimingResolver, whose resolveVideo lays the scenes in a row, overlaps them by their transitions
 * and turns beats, bars, cues and markers into seconds. Layer and cue times inside a scene are
 * relative to its start, while scene starts and the video's own layers are in video time. A time
 * that cannot be resolved does not throw: it falls back to 0 and adds an issue.
 */
#include "kit/core/project/Project.hpp"
#include "kit/core/timing/TimingResolver.hpp"
#include "testing/Files.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace zoetra::timingResolverTest {
namespace {

/// Beats every 0.5 s from 0, downbeats every 2 s, over 40 s.
BeatGrid gridG()
{
    return BeatGrid::fixed(120, 0, 4, 40);
}

// The extra text follows the last member directly, so it has to be empty or start with a comma.
Timeline timelineWith(const std::string& extra)
{
    return Timeline::fromJSON(JSONValue::decode(
        R"({"version": 1, "name": "T", "fps": 30, "width": 1920, "height": 1080, "scenes": [], "audio": [])" + extra + "}"));
}

// Here the comma is supplied, so the text must hold at least one member and no leading comma.
SceneDocument scene(const std::string& id, const std::string& members)
{
    return SceneDocument::fromJSON(JSONValue::decode(R"({"id": ")" + id + "\", " + members + "}"));
}

std::vector<std::string> descriptions(const std::vector<TimingIssue>& issues)
{
    std::vector<std::string> result;
    for (const TimingIssue& issue : issues)
        result.push_back(issue.description());
    return result;
}

const ResolvedScene::Layer& layerOf(const ResolvedScene& scene, const std::string& id)
{
    // Returned when the layer is missing, so that the checks fail on wrong values and not on a
    // null pointer. Being static, it outlives the call that hands out a reference to it.
    static const ResolvedScene::Layer none;
    const ResolvedScene::Layer* layer = scene.layer(id);
    EXPECT_TRUE(layer) << id;
    return layer ? *layer : none;
}

const std::string noGrid = " but the project has no beat grid (add audio or a tempo)";

struct Case {
    const char* what;
    BeatGrid grid;
    std::string timeline; // members added to the timeline
    std::vector<SceneDocument> scenes;
    std::vector<std::string> issues; // descriptions, in order
    std::function<void(const ResolvedVideo&)> check;
    // Positions in video seconds. With drop at 5 and a scene starting at 4, a layer placed at that
    // marker comes in at 1. The default lets the other cases leave this last member out.
    std::map<std::string, double> markers = {};
};

TEST(TimingResolver, resolvesTheDocumentedCasesToSecondsAndIssues)
{
    // The order of the issues is part of the expectation. Overruns shorter than a frame stay
    // silent: at 30 fps a frame lasts 33.3 ms, so in a scene of 3999 ms a cue at 4032 is 33 ms
    // late and passes, while an end at 4033 is 34 ms late and is reported.
    const Case cases[] = {
        {"scenes in a row with a fade between them", {}, R"(, "transitions": {"a": {"type": "fade", "dur": 500}})",
         {scene("a", R"("duration": 4000)"), scene("b", R"("duration": 4000)")}, {},
         [](const ResolvedVideo& v) {
             EXPECT_EQ(v.scenes[0].start, 0);
             // The fade of 0.5 s pulls b back from the cut at 4 s to 3.5 s, so the video ends at
             // 7.5 s. At 3.7 s both scenes play, and the earlier one comes first.
             EXPECT_EQ(v.scenes[1].start, 3.5);
             EXPECT_EQ(v.duration, 7.5);
             EXPECT_FALSE(v.scenes[0].transitionIn);
             EXPECT_EQ(v.scenes[1].transitionIn, (ResolvedScene::Transition{"fade", 0.5}));
             const auto playing = v.scenesAt(3.7);
             ASSERT_EQ(playing.size(), 2u);
             EXPECT_EQ(playing[0]->sceneId, "a");
             EXPECT_EQ(playing[1]->sceneId, "b");
         }},
        {"scenes without overlap: a scene's end belongs to the next", {}, "",
         {scene("a", R"("duration": 4000)"), scene("b", R"("duration": 2000)"), scene("c", R"("duration": 1000)")}, {},
         [](const ResolvedVideo& v) {
             EXPECT_EQ(v.scenes[2].start, 6);
             EXPECT_EQ(v.duration, 7);
             ASSERT_EQ(v.scenesAt(4).size(), 1u);
             EXPECT_EQ(v.scenesAt(4)[0]->sceneId, "b");
             // A scene takes its start but not its end, so at 4 s only b plays. The start has a
             // small tolerance: 0.5 ns before 6 s c already counts while b is still running.
             EXPECT_EQ(v.scenesAt(6 - 0.0000000005).size(), 2u);
             EXPECT_TRUE(v.scenesAt(7).empty());
             EXPECT_TRUE(v.scenesAt(-1).empty());
         }},
        {"a transition of two beats is counted back from the cut", gridG(),
         R"(, "transitions": {"a": {"type": "wipe", "dur": {"beats": 2}}})",
         {scene("a", R"("duration": 4000)"), scene("b", R"("duration": 4000)")}, {},
         [](const ResolvedVideo& v) {
             EXPECT_EQ(v.scenes[1].transitionIn, (ResolvedScene::Transition{"wipe", 1}));
             EXPECT_EQ(v.scenes[1].start, 3);
         }},
        {"a transition for the last scene is ignored", {}, R"(, "transitions": {"b": {"type": "fade", "dur": 9000}})",
         {scene("a", R"("duration": 4000)"), scene("b", R"("duration": 4000)")}, {},
         [](const ResolvedVideo& v) { EXPECT_EQ(v.duration, 8); }},
        {"a transition longer than both scenes", {}, R"(, "transitions": {"a": {"type": "fade", "dur": 5000}})",
         {scene("a", R"("duration": 3000)"), scene("b", R"("duration": 2000)")},
         {"a: the transition out of this scene is longer than the scene",
          "b: the transition into this scene is longer than the scene"},
         [](const ResolvedVideo& v) {
             // The fade of 5 s is cut to the 3 s that a lasts, so b starts at 3 - 3 = 0. The video
             // ends with its last scene, at 2 s, although a would run to 3 s.
             EXPECT_EQ(v.scenes[1].start, 0);
             EXPECT_EQ(v.scenes[1].transitionIn->duration, 3);
             EXPECT_EQ(v.duration, 2);
         }},
        {"a scene of eight beats starting between beats", gridG(), "",
         {scene("a", R"("duration": 1250)"),
          scene("b", R"("duration": {"beats": 8}, "layers": [{"id": "t", "type": "Text", "in": {"beat": 1}, "out": {"beat": 1.5}}])")},
         {},
         [](const ResolvedVideo& v) {
             // b starts at 1.25 s, between the beats at 1 and 1.5 s. Beat 1 is the first one
             // inside the scene, 0.25 s in; beat 1.5 lies halfway to the next, at 1.75 s of the
             // video.
             EXPECT_DOUBLE_EQ(v.scenes[1].duration, 4.0);
             EXPECT_DOUBLE_EQ(layerOf(v.scenes[1], "t").in, 0.25);
             EXPECT_DOUBLE_EQ(layerOf(v.scenes[1], "t").out, 0.5);
             EXPECT_EQ(v.scenes[1].beats.front(), 0.25);
         }},
        {"a beat a hair before the scene's start counts as its first", gridG(), "",
         {scene("a", R"("duration": 1499.99)"),
          scene("b", R"("duration": 1000, "layers": [{"id": "t", "type": "Text", "in": {"beat": 1}}])")},
         {},
         [](const ResolvedVideo& v) { EXPECT_NEAR(layerOf(v.scenes[1], "t").in, 0.00001, 1e-9); }},
        {"bars count on the downbeats", gridG(), "",
         {scene("a", R"("duration": 3000)"),
          scene("b", R"("duration": 4000, "layers": [{"id": "t", "type": "Text", "in": {"bar": 1}, "out": {"bar": 2}}])")},
         {},
         [](const ResolvedVideo& v) {
             // b runs from 3 to 7 s and holds the downbeats at 4 and 6 s, which are its bars 1 and
             // 2.
             EXPECT_EQ(layerOf(v.scenes[1], "t").in, 1.0);
             EXPECT_EQ(layerOf(v.scenes[1], "t").out, 3.0);
             EXPECT_EQ(v.scenes[1].downbeats, (std::vector<double>{1, 3}));
         }},
        {"beats and bars without a grid", {}, "",
         {scene("a", R"("duration": {"beats": 8}, "layers": [{"id": "t", "type": "Text", "in": {"beat": 1}, "out": {"bar": 2}}],
                        "cues": {"c": {"at": 0, "dur": {"bars": 1}}})")},
         {"a: duration uses beats/bars" + noGrid, "a: duration resolves to 0s", "a: duration uses beats/bars" + noGrid,
          "a: layer t in: uses beats" + noGrid, "a: layer t out: uses bars" + noGrid},
         [](const ResolvedVideo& v) {
             // Lengths and positions in beats or bars become 0 without a grid, so the scene and
             // its cue have no length, but they stay in the result.
             EXPECT_EQ(v.scenes[0].duration, 0);
             EXPECT_EQ(layerOf(v.scenes[0], "t").in, 0);
             EXPECT_EQ(v.scenes[0].cues.at("c"), (ResolvedScene::Span{0, 0}));
             EXPECT_TRUE(v.scenes[0].beats.empty());
         }},
        {"positions extend the first and last intervals", BeatGrid{{1, 1.5, 2}, {1}}, "",
         {scene("a", R"("duration": 500)"),
          scene("b", R"("duration": 2500, "layers": [{"id": "t", "type": "Text", "in": {"beat": 0}, "out": {"beat": 6}}],
                        "cues": {"k": {"at": {"beat": 1}, "dur": {"beats": 1}}})")},
         {},
         [](const ResolvedVideo& v) {
             // The scene starts at 0.5 s: position -1, so beat 1 is at 0.5 s and beat 0 at 0 s.
             EXPECT_EQ(layerOf(v.scenes[1], "t").in, -0.5);
             EXPECT_EQ(layerOf(v.scenes[1], "t").out, 2.5); // index 4 of the list lies at 3 s
             EXPECT_EQ(v.scenes[1].cues.at("k"), (ResolvedScene::Span{0, 0.5}));
         }},
        {"a one-beat grid", BeatGrid{{2}, {2}}, "",
         {scene("a", R"("duration": 2000, "layers": [{"id": "t", "type": "Text", "in": {"beat": 1}}])"),
          scene("b", R"("duration": 1000, "layers": [{"id": "t", "type": "Text", "in": {"beat": 7}}])")},
         {"a: layer t in: uses beats" + noGrid},
         [](const ResolvedVideo& v) { EXPECT_EQ(layerOf(v.scenes[1], "t").in, 0); }},
        {"a cue measured on beats from where it starts", gridG(), "",
         {scene("a", R"("duration": 200)"),
          scene("b", R"("duration": 4000, "cues": {"hit": {"at": 1000, "dur": {"beats": 1}, "easing": "ease-out"}, "n": {"at": 0}})")},
         {},
         [](const ResolvedVideo& v) {
             // The cue begins at 1.2 s of the video, between two beats. Its one beat is measured
             // from there and ends at 1.7 s, which is 1.5 s into the scene that starts at 0.2 s.
             EXPECT_EQ(v.scenes[1].cues.at("hit"), (ResolvedScene::Span{1.0, 1.5}));
             EXPECT_EQ(v.scenes[1].cueEasings, (std::map<std::string, std::string>{{"hit", "ease-out"}}));
         }},
        {"cues past the scene's end", {}, "",
         {scene("a", R"("duration": 4000, "cues": {"late": {"at": 5000}, "long": {"at": 3000, "dur": 2000},
                                               "edge": {"at": 3000, "dur": 1000.0005}})")},
         {"a: cue \"late\" starts at 5.000s, after the scene ends (4.000s)",
          "a: cue \"long\" ends at 5.000s, after the scene ends (4.000s) \u2014 it never completes"},
         {}},
        {"a cue past the scene's end by less than one frame (30 fps) is not reported", {}, "",
         {scene("a", R"("duration": 3999, "cues": {"tagline": {"at": 0, "dur": 4000}, "hair": {"at": 4032},
                                               "frame": {"at": 3000, "dur": 1033}})")},
         {"a: cue \"frame\" ends at 4.033s, after the scene ends (3.999s) \u2014 it never completes"},
         [](const ResolvedVideo& v) { EXPECT_EQ(v.scenes[0].cues.at("tagline"), (ResolvedScene::Span{0, 4})); }},
        {"cues that refer to each other", {}, "",
         {scene("a", R"("duration": 4000, "cues": {"B": {"at": "cue:A.end"}, "A": {"at": "cue:B", "dur": 1000}}, "layers": [
                        {"id": "x", "type": "T", "in": "cue:B", "out": "cue:A.end"}])")},
         {"a: cue \"A\" references itself"},
         [](const ResolvedVideo& v) {
             // A waits for B, and B for the end of A. The loop is broken with 0, so B is at 0 and
             // A runs from 0 to 1 s; B is not moved to the final end of A, and the issue is given
             // once.
             EXPECT_EQ(v.scenes[0].cues.at("A"), (ResolvedScene::Span{0, 1}));
             EXPECT_EQ(v.scenes[0].cues.at("B"), (ResolvedScene::Span{0, 0}));
             EXPECT_EQ(layerOf(v.scenes[0], "x").out, 1);
         }},
        {"a layer that ends at an unknown cue", {}, "",
         {scene("a", R"("duration": 4000, "layers": [{"id": "x", "type": "T", "in": 1000, "out": "cue:nope.end"}])")},
         {"a: unknown cue \"nope\"", "a: layer x ends before it starts"},
         [](const ResolvedVideo& v) { EXPECT_EQ(layerOf(v.scenes[0], "x").out, 0); }},
        {"markers in video time", {}, "",
         {scene("a", R"("duration": 4000)"),
          scene("b", R"("duration": 4000, "layers": [{"id": "x", "type": "T", "in": "marker:drop", "out": "marker:gone"}],
                        "cues": {"c": {"at": "marker:none"}})")},
         {"b: cue c: unknown marker \"none\"", "b: layer x out: unknown marker \"gone\"", "b: layer x ends before it starts"},
         [](const ResolvedVideo& v) { EXPECT_EQ(layerOf(v.scenes[1], "x").in, 1); },
         {{"drop", 5}}},
        {"whole-video layers without scenes", {}, R"(, "layers": [{"id": "logo", "type": "Image", "in": 1000}, {"id": "bg", "type": "Shape"}])",
         {}, {"video: layer logo ends before it starts"},
         [](const ResolvedVideo& v) {
             EXPECT_EQ(v.duration, 0);
             ASSERT_EQ(v.layers.size(), 2u);
             // Without an out, a layer lasts to the end of the video, which is 0 s here; for the
             // same reason logo, coming in at 1 s, ends before it starts.
             EXPECT_EQ(v.layers[1].out, 0);
             EXPECT_TRUE(v.layers[1].global);
         }},
        {"whole-video layers are placed into the scenes they overlap", {},
         R"(, "layers": [{"id": "logo", "type": "Image", "in": 2000, "out": 6000}, {"id": "t", "type": "Text", "out": 4000}])",
         {scene("a", R"("duration": 4000, "layers": [{"id": "t", "type": "Text", "x": 1}])"), scene("b", R"("duration": 4000)")},
         {"a: layer \"t\" also exists in the whole video"},
         [](const ResolvedVideo& v) {
             // Scene a gets its own t, then logo and the whole-video t. In b only logo appears,
             // since the other layer ends at 4 s, exactly where b starts.
             ASSERT_EQ(v.scenes[0].layers.size(), 3u);
             ASSERT_EQ(v.scenes[1].layers.size(), 1u);
             EXPECT_EQ(v.scenes[0].layers[1].in, 2);
             EXPECT_EQ(v.scenes[0].layers[1].out, 6);
             // Times are shifted by the scene's start and not clipped: 2 to 6 s in the video is -2
             // to 2 s in b, so the layer runs on across the cut.
             EXPECT_EQ(v.scenes[1].layers[0].in, -2);
             EXPECT_EQ(v.scenes[1].layers[0].out, 2);
             EXPECT_TRUE(v.scenes[1].layers[0].global);
             // With the same id twice, the lookup gives the scene's own layer, because it comes
             // first.
             EXPECT_FALSE(layerOf(v.scenes[0], "t").global);
             EXPECT_EQ(layerOf(v.scenes[0], "t").x, 1);
             EXPECT_EQ(v.layers[0].out, 6);
             EXPECT_EQ(v.layers[1].out, 4);
         }},
        {"repeated layer ids are reported and kept", {}, "",
         {scene("a", R"("duration": 1000, "layers": [{"id": "x", "type": "T", "name": "First"}, {"id": "x", "type": "T"}, {"id": "x", "type": "T"}])")},
         {"a: two layers are called \"x\"", "a: two layers are called \"x\""},
         [](const ResolvedVideo& v) {
             EXPECT_EQ(v.scenes[0].layers.size(), 3u);
             EXPECT_EQ(layerOf(v.scenes[0], "x").name, "First");
         }},
        {"equal neighbouring beats never give a number that is not one", BeatGrid{{1, 1, 1}, {1, 1}},
         R"(, "transitions": {"a": {"type": "fade", "dur": {"beats": 1}}})",
         {scene("a", R"("duration": 1000, "layers": [{"id": "x", "type": "T", "in": {"beat": 2}}])"),
          scene("b", R"("duration": {"bars": 1}, "layers": [{"id": "x", "type": "T", "in": {"bar": 1}}])")},
         {"a: layer x in: uses beats" + noGrid, "b: duration uses beats/bars" + noGrid, "b: duration resolves to 0s",
          "b: layer x in: uses bars" + noGrid, "b: the transition into this scene is longer than the scene"},
         [](const ResolvedVideo& v) {
             // Intervals of 0 s cannot be divided by, so this grid is reported like a missing one,
             // and b starts right at the cut at 1 s.
             EXPECT_EQ(v.scenes[1].transitionIn->duration, 0);
             EXPECT_EQ(v.scenes[1].start, 1);
             EXPECT_EQ(v.toJSON().encoded().find("null"), std::string::npos);
         }},
        {"a beat a millisecond before a scene's start is its first beat", [] {
             BeatGrid grid = BeatGrid::fixed(120, 0, 4, 16);
             // Beat 16 lies at 16 * 0.5 = 8 s and downbeat 4 at 4 * 2 = 8 s. Both move to 7.999 s,
             // so the bar still begins on a beat.
             grid.beats[16] = grid.downbeats[4] = 7.999;
             return grid;
         }(),
         "",
         {scene("a", R"("duration": 8000)"),
          scene("b", R"("duration": 4000, "cues": {"tagline": {"at": {"beat": 1}, "dur": {"beats": 8}}})")},
         {},
         [](const ResolvedVideo& v) {
             EXPECT_EQ(v.scenes[1].beats.size(), 9u) << "0 to 4 s, both ends";
             // The beat lies 1 ms before the scene, but it is listed at 0 and not at -0.001. The 9
             // beats are this one and those from 8.5 to 12 s.
             EXPECT_EQ(v.scenes[1].beats.front(), 0);
             EXPECT_EQ(v.scenes[1].downbeats, (std::vector<double>{0, 2, 4}));
             EXPECT_NEAR(v.scenes[1].cues.at("tagline").start, 0, 0.0011);
             EXPECT_NEAR(v.scenes[1].cues.at("tagline").end, 4, 0.0011);
             EXPECT_EQ(v.scenes[0].beats.size(), 17u) << "and the last of the scene before, as one on the cut is";
         }},
        {"canonically equal names find each other", {}, "",
         {scene("a", "\"duration\": 1000, \"cues\": {\"caf\\u00e9\": {\"at\": 500}}, \"layers\": [{\"id\": \"x\", \"type\": \"T\", \"in\": \"cue:cafe\xCC\x81\"}]")},
         {},
         [](const ResolvedVideo& v) { EXPECT_EQ(layerOf(v.scenes[0], "x").in, 0.5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TimingResolver resolver(timelineWith(c.timeline), c.grid, c.markers);
        const ResolvedVideo video = resolver.resolveVideo(c.scenes);
        EXPECT_EQ(descriptions(video.issues), c.issues);
        ASSERT_EQ(video.scenes.size(), c.scenes.size());
        if (c.check)
            c.check(video);
        // The shorter call gives only scenes and issues, and has to agree with resolveVideo in
        // each case.
        const auto [scenes, issues] = resolver.resolve(c.scenes);
        EXPECT_EQ(scenes, video.scenes);
        EXPECT_EQ(issues, video.issues);
    }
}

TEST(TimingResolver, fillsPlacementDefaultsFromTheFrame)
{
    const TimingResolver resolver(timelineWith(""), gridG(), {});
    const ResolvedVideo video = resolver.resolveVideo({scene("a", R"("duration": 4000, "layers": [{"id": "big_title", "type": "Text"}])")});
    const ResolvedScene::Layer& layer = video.scenes[0].layers[0];
    // The name comes from the id, with the underscore turned into a space and a capital first. The
    // position is the middle of the frame, 1920 / 2 and 1080 / 2, and the layer lasts the 4 s of
    // the scene.
    EXPECT_EQ(layer, (ResolvedScene::Layer{"big_title", "Big title", "Text", {}, 960, 540, 1, 0, 1, 0, 4, false, false, false}));
    EXPECT_EQ(video.scenes[0].background, "#ffffff");
    EXPECT_EQ(video.scenes[0].fps, 30);
    EXPECT_EQ(video.scenes[0].width, 1920);
}

TEST(TimingResolver, issueTextsAndJSONForms)
{
    EXPECT_EQ((TimingIssue{"video", "x"}).description(), "video: x");
    const ResolvedScene scene{"a", 0, std::nullopt, 4, 30, 640, 360, "#fff", {}, {}, {}, {}, {}};
    const JSONValue json = scene.toJSON();
    EXPECT_FALSE(json.find("transitionIn"));
    EXPECT_EQ(ResolvedScene::fromJSON(json), scene);
    ResolvedScene broken = scene;
    broken.duration = std::numeric_limits<double>::infinity();
    // JSON has no form for infinity, so encoding has to throw instead of writing a text that
    // cannot be read back.
    EXPECT_THROW(broken.toJSON().encoded(), JSONValue::EncodeError);
}

TEST(TimingResolver, resolvedJSONOfASmallProjectMatchesTheGolden)
{
    const std::filesystem::path fixture = test::fixture("core/fixtures/small-project");
    const Project project = Project::load(fixture);
    const ResolvedVideo video = project.resolver().resolveVideo(project.scenes);
    const std::string golden = test::readFile(fixture / "resolved.golden.json");
    // The encoded text ends without a line break, so the one in the golden file is added here.
    // Decoding the golden must then give back exactly the same numbers.
    EXPECT_EQ(video.toJSON().encoded() + "\n", golden);
    EXPECT_EQ(ResolvedVideo::fromJSON(JSONValue::decode(golden)), video);
}

} // namespace
} // namespace zoetra::timingResolverTest
