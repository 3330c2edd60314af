/*
 * Checks how a project folder becomes a Project, and what the error says when it can't. Tests
 * describe a folder as a list of file names and texts; load writes it to a temporary place, calls
 * Project::load and returns the project or the error text. Large tables pair broken input with the
 * exact message, which starts with the file and, for a wrong value, the path to it. The remaining
 * tests cover what is tolerated, how beats and markers are worked out, writing typed values back
 * to JSON, and links in place of documents.
 */
#include "kit/core/documents/DocumentReader.hpp"
#include "kit/core/project/Project.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Both arguments are raw JSON pasted into the text. The scenes argument must be a whole array, and
// extra must bring its own leading comma, as in ', "tempo": null'.
std::string timelineOf(const std::string& scenes, const std::string& extra = "")
{
    return R"({"version": 1, "name": "Demo", "fps": 30, "width": 1920, "height": 1080, "audio": [], "scenes": )"
           + scenes + extra + "}";
}

/// The fixture timeline with one text replaced.
std::string timelineWith(const std::string& from, const std::string& to)
{
    std::string text = timelineOf("[]");
    // The searched text must occur in the timeline: otherwise find gives npos and replace throws
    // std::out_of_range. Only the first occurrence is changed.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// A valid scene, for cases whose fault lies elsewhere.
const std::string intro = R"({"id": "intro", "duration": {"beats": 8}})";

void writeFiles(const std::filesystem::path& root, const Files& files)
{
    for (const auto& [relative, text] : files)
        test::writeFile(root / relative, text);
}

/// Loads a fixture folder; gives the project, or the failure's description with
/// the folder's path written as <root>.
std::variant<Project, std::string> load(const Files& files)
{
    // Lives only as long as this call, so callers should check the loaded values and not go back
    // to files under the project's root.
    test::TemporaryFolder folder;
    writeFiles(folder.path(), files);
    try {
        return Project::load(folder.path());
    } catch (const Error& error) {
        std::string text = error.description();
        // The temporary path isn't known when the expected texts are written, so each occurrence
        // is replaced. The search restarts from the beginning every time and ends because <root>
        // doesn't contain the path.
        for (std::size_t at; (at = text.find(folder.path().string())) != std::string::npos;)
            text.replace(at, folder.path().string().size(), "<root>");
        return text;
    }
}

TEST(ProjectLoad, failuresNameTheFileAndThePathOfTheFailingValue)
{
    struct Case {
        const char* what;
        Files files;
        std::string error; // a failure whose reason comes from the system is matched by its beginning
    };
    // Paths join members with dots and put list positions in brackets from 0; a key with a space
    // is quoted, as in cues["big drop"].at. A required member set to null counts as missing.
    // Points in time and lengths use different words: {"bar": 2} is a point and {"beats": 2} a
    // length, and each is refused in the other's place. Scenes load in the listed order and the
    // first failure ends the load, so "absent" is never reported after "bad".
    const Case cases[] = {
        {"timeline without audio",
         {{"timeline.json", R"({"version": 1, "name": "x", "fps": 30, "width": 1, "height": 1, "scenes": []})"}},
         "timeline.json: audio: missing required member"},
        {"fractional width", {{"timeline.json", timelineWith(R"("width": 1920)", R"("width": 64.5)")}}, "timeline.json: width: expected an integer, found 64.5"},
        {"version as text", {{"timeline.json", timelineWith(R"("version": 1)", R"("version": "1")")}}, "timeline.json: version: expected a number, found a string"},
        {"timeline is an array", {{"timeline.json", "[]"}}, "timeline.json: expected an object, found an array"},
        {"timeline is not JSON", {{"timeline.json", "{"}}, R"(timeline.json: Invalid JSON at byte 1: expected """)"},
        {"timeline missing", {}, "timeline.json: Couldn't read <root>/timeline.json: "},
        {"scene id not text", {{"timeline.json", timelineOf("[\"intro\", 2]")}}, "timeline.json: scenes[1]: expected a string, found a number"},
        {"tempo without offset", {{"timeline.json", timelineOf("[]", R"(, "tempo": {"bpm": 120})")}}, "timeline.json: tempo.offsetMs: missing required member"},
        {"transition with a string length",
         {{"timeline.json", timelineOf("[]", R"(, "transitions": {"intro": {"type": "fade", "dur": "1s"}})")}},
         "timeline.json: transitions.intro.dur: expected an object, found a string"},
        {"whole-video layer with bad time",
         {{"timeline.json", timelineOf("[]", R"(, "layers": [{"id": "a", "type": "Text", "in": "soon"}])")}},
         R"(timeline.json: layers[0].in: Unknown time reference "soon")"},
        {"layer hidden as text",
         {{"timeline.json", timelineOf(R"(["intro"])")},
          {"scenes/intro/scene.json", R"({"id": "intro", "duration": 1000, "layers": [{"id": "a", "type": "Text", "hidden": "yes"}]})"}},
         "scenes/intro/scene.json: layers[0].hidden: expected a Boolean, found a string"},
        {"layer x as text",
         {{"timeline.json", timelineOf(R"(["intro"])")},
          {"scenes/intro/scene.json", R"({"id": "intro", "duration": 1000, "layers": [{"id": "a", "type": "T"}, {"id": "b", "type": "T", "x": "10"}]})"}},
         "scenes/intro/scene.json: layers[1].x: expected a number, found a string"},
        {"props as an array",
         {{"timeline.json", timelineOf(R"(["intro"])")},
          {"scenes/intro/scene.json", R"({"id": "intro", "duration": 1000, "layers": [{"id": "a", "type": "T", "props": []}]})"}},
         "scenes/intro/scene.json: layers[0].props: expected an object, found an array"},
        {"layer without type",
         {{"timeline.json", timelineOf(R"(["intro"])")},
          {"scenes/intro/scene.json", R"({"id": "intro", "duration": 1000, "layers": [{"id": "a", "type": null}]})"}},
         "scenes/intro/scene.json: layers[0].type: missing required member"},
        {"cue without at",
         {{"timeline.json", timelineOf(R"(["intro"])")},
          {"scenes/intro/scene.json", R"({"id": "intro", "duration": 1000, "cues": {"big drop": {"dur": 100}}})"}},
         R"(scenes/intro/scene.json: cues["big drop"].at: missing required member)"},
        {"unknown time reference",
         {{"timeline.json", timelineOf(R"(["intro"])")},
          {"scenes/intro/scene.json", R"({"id": "intro", "duration": 1000, "layers": [{"id": "a", "type": "T", "in": "500"}]})"}},
         R"(scenes/intro/scene.json: layers[0].in: Unknown time reference "500")"},
        {"reference object without a number",
         {{"timeline.json", timelineOf(R"(["intro"])")},
          {"scenes/intro/scene.json", R"({"id": "intro", "duration": 1000, "cues": {"a": {"at": {"beats": 2}}}})"}},
         "scenes/intro/scene.json: cues.a.at: Expected {ms|beat|bar: number}"},
        {"span of the reference vocabulary",
         {{"timeline.json", timelineOf(R"(["intro"])")}, {"scenes/intro/scene.json", R"({"id": "intro", "duration": {"bar": 2}})"}},
         "scenes/intro/scene.json: duration: Expected {ms|beats|bars: number}"},
        {"scene without duration",
         {{"timeline.json", timelineOf(R"(["intro"])")}, {"scenes/intro/scene.json", R"({"id": "intro"})"}},
         "scenes/intro/scene.json: duration: missing required member"},
        {"scene folder missing", {{"timeline.json", timelineOf(R"(["missing"])")}},
         "scenes/missing/scene.json: Couldn't read <root>/scenes/missing/scene.json: "},
        {"scene id leaving the scenes folder", {{"timeline.json", timelineOf(R"(["intro", ".."])")}, {"scenes/intro/scene.json", intro}},
         R"(scenes/../scene.json: the scene id ".." is not a plain folder name)"},
        {"scene id with a slash", {{"timeline.json", timelineOf(R"(["../../etc"])")}},
         R"(scenes/../../etc/scene.json: the scene id "../../etc" is not a plain folder name)"},
        {"empty scene id", {{"timeline.json", timelineOf(R"([""])")}}, R"(scenes//scene.json: the scene id "" is not a plain folder name)"},
        {"second of three scenes fails, third never read",
         {{"timeline.json", timelineOf(R"(["intro", "bad", "absent"])")},
          {"scenes/intro/scene.json", intro},
          {"scenes/bad/scene.json", R"({"id": "bad", "duration": true})"}},
         "scenes/bad/scene.json: duration: expected an object, found a Boolean"},
        {"audio without downbeats",
         {{"timeline.json", timelineOf("[]")}, {"audio.json", R"({"beats": [1, 2]})"}},
         "audio.json: downbeats: missing required member"},
        {"audio phrase without energy",
         {{"timeline.json", timelineOf("[]")},
          {"audio.json", R"({"beats": [], "downbeats": [], "phrases": [{"start": 0, "end": 2, "label": "intro"}]})"}},
         "audio.json: phrases[0].energy: missing required member"},
        {"audio marker as text",
         {{"timeline.json", timelineOf("[]")}, {"audio.json", R"({"beats": [], "downbeats": [], "markers": {"drop": "10"}})"}},
         "audio.json: markers.drop: expected a number, found a string"},
        {"audio.json is a folder", {{"timeline.json", timelineOf("[]")}, {"audio.json/x", ""}}, "audio.json: Couldn't read <root>/audio.json: "},
    };
    for (const Case& c : cases) {
        const auto outcome = load(c.files);
        // Stops the test here, as std::get would throw if a project had been loaded.
        ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << c.what;
        const std::string& text = std::get<std::string>(outcome);
        // A trailing space marks a message that goes on with the system's own reason, so only its
        // beginning is compared. The text must not be empty, because back() needs a character.
        if (c.error.back() == ' ') {
            EXPECT_TRUE(text.starts_with(c.error)) << c.what << ": " << text;
        } else
            EXPECT_EQ(text, c.error) << c.what;
    }
}

TEST(ProjectLoad, aDamagedDocumentNamesItselfAndWhereItsTextStops)
{
    const std::string timeline = timelineOf(R"(["intro"])");
    // The first 72 bytes end just after the comma behind "height": 1080. The parser then wants the
    // quote that opens the next key and reports byte 72, the end of the text.
    const std::string cutTimeline = timeline.substr(0, 72);
    struct Case {
        Files files;
        std::string error;
    };
    // Bytes count from 0. A malformed number is reported at its first digit: 01 at byte 28, and 1.
    // at byte 32. A bad byte inside a string is reported at its own place: the raw tab at byte 10,
    // and 0xC0, which can't occur in UTF-8, at byte 41. A byte order mark is refused at byte 0,
    // and a zero byte after the closing brace counts as trailing content, at an offset equal to
    // the timeline's length.
    const Case cases[] = {
        {{{"timeline.json", cutTimeline}}, R"(timeline.json: Invalid JSON at byte 72: expected """)"},
        {{{"timeline.json", "\xEF\xBB\xBF" + timeline}}, "timeline.json: Invalid JSON at byte 0: unexpected character"},
        {{{"timeline.json", timeline + std::string(1, '\0')}},
         "timeline.json: Invalid JSON at byte " + std::to_string(timeline.size()) + ": unexpected trailing content"},
        {{{"timeline.json", timeline}, {"scenes/intro/scene.json", R"({"id": "intro", "duration": 01})"}},
         "scenes/intro/scene.json: Invalid JSON at byte 28: unexpected character"},
        {{{"timeline.json", timeline}, {"scenes/intro/scene.json", "{\"id\": \"in\ttro\"}"}},
         "scenes/intro/scene.json: Invalid JSON at byte 10: unexpected character"},
        {{{"timeline.json", timelineOf("[]")}, {"audio.json", R"({"beats": [1, 2], "downbeats": [1.]})"}},
         "audio.json: Invalid JSON at byte 32: unexpected character"},
        {{{"timeline.json", timelineOf("[]")}, {"audio.json", "{\"beats\": [], \"downbeats\": [], \"label\": \"\xC0\xAF\"}"}},
         "audio.json: Invalid JSON at byte 41: unexpected character"},
    };
    for (const Case& c : cases) {
        const auto outcome = load(c.files);
        ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << c.error;
        EXPECT_EQ(std::get<std::string>(outcome), c.error);
    }
}

Project loaded(const Files& files)
{
    auto outcome = load(files);
    // A failed load is recorded but doesn't stop the caller, which goes on with an empty Project.
    // Tests therefore assert a list's size before indexing into it.
    if (auto* error = std::get_if<std::string>(&outcome))
        ADD_FAILURE() << *error;
    return std::holds_alternative<Project>(outcome) ? std::get<Project>(outcome) : Project{};
}

TEST(ProjectLoad, readsTolerantlyWhatTheRulesAllow)
{
    // The input mixes null for optional members, unknown members such as agentNote and note, a
    // scene listed twice and a repeated key. The second duration is text, which would fail to load
    // if it were read.
    const Project project = loaded({
        {"timeline.json", timelineOf(R"(["intro", "intro", "full"])", R"(, "tempo": null, "agentNote": {"x": 1})")},
        {"scenes/intro/scene.json", R"({"id": "intro", "duration": {"beats": 8}, "layers": null, "cues": null})"},
        {"scenes/full/scene.json", R"({
            "id": "other-id", "name": "Full", "duration": 2000, "duration": "ignored repeat", "background": "#000",
            "layers": [{"id": "a", "type": "Text", "opacity": null, "note": "mine", "in": {"beat": 1}, "out": "cue:drop.end",
                        "props": {"text": "Hi", "list": [1, "x"], "none": null}, "hidden": false, "x": 3.5}],
            "cues": {"drop": {"at": "marker:kick", "dur": {"beats": 2}, "easing": "ease-in", "extra": 1}, "plain": {"at": 100}}
        })"},
    });
    EXPECT_FALSE(project.timeline.tempo);
    EXPECT_FALSE(project.timeline.layers);
    EXPECT_FALSE(project.timeline.transitions);
    ASSERT_EQ(project.scenes.size(), 3u); // an id listed twice loads twice
    EXPECT_EQ(project.scenes[0], project.scenes[1]);
    EXPECT_TRUE(project.scenes[0].layers.empty());
    EXPECT_TRUE(project.scenes[0].cues.empty());

    const SceneDocument& full = project.scenes[2];
    EXPECT_EQ(full.id, "other-id"); // not compared with the folder name
    EXPECT_EQ(full.duration, TimeSpan::ms(2000)); // the first of repeated keys
    ASSERT_EQ(full.layers.size(), 1u);
    const SceneDocument::Layer& layer = full.layers[0];
    // A null here reads as if the member weren't there.
    EXPECT_FALSE(layer.opacity);
    EXPECT_EQ(layer.x, 3.5);
    EXPECT_EQ(layer.hidden, false);
    EXPECT_EQ(layer.in, TimeRef::beat(1));
    // The part after the dot in cue:drop.end picks the end of the cue.
    EXPECT_EQ(layer.out, TimeRef::cue("drop", TimeRef::Edge::end));
    EXPECT_EQ(layer.props->at("list"), JSONValue::array({1, "x"}));
    // Unlike the layer's own members, a null inside props is kept as a value.
    EXPECT_TRUE(layer.props->at("none").isNull());
    EXPECT_EQ(full.cues.at("drop").at, TimeRef::marker("kick"));
    EXPECT_EQ(full.cues.at("drop").dur, TimeSpan::beats(2));
    EXPECT_EQ(full.cues.at("drop").easing, "ease-in");
    EXPECT_FALSE(full.cues.at("plain").dur);
    EXPECT_EQ(full.cues.at("plain").at, TimeRef::ms(100));
}

TEST(ProjectLoad, gridAndMarkersComeFromAudioAnalysisElseFromTheTempo)
{
    {
        // With neither a tempo nor audio.json the project still loads, just without beats, markers
        // or music.
        const Project project = loaded({{"timeline.json", timelineOf("[]")}});
        EXPECT_TRUE(project.grid.beats.empty());
        EXPECT_TRUE(project.grid.downbeats.empty());
        EXPECT_TRUE(project.markers.empty());
        EXPECT_FALSE(project.music);
    }
    {
        const Project project = loaded({{"timeline.json", timelineOf("[]", R"(, "tempo": {"bpm": 120, "offsetMs": 500})")}});
        // 120 bpm is one beat every 0.5 s. Starting at 0.5 s and running up to 1800 s, that makes
        // 1799.5 / 0.5 + 1 = 3600 beats.
        ASSERT_EQ(project.grid.beats.size(), 3600u);
        EXPECT_EQ(project.grid.beats.front(), 0.5);
        EXPECT_EQ(project.grid.beats.back(), 1800.0);
        // Without beatsPerBar a bar has four beats, so 3600 beats give 900 bars of 2 s each: the
        // second starts at 0.5 + 2 = 2.5, and the last at 0.5 + 899 * 2 = 1798.5.
        ASSERT_EQ(project.grid.downbeats.size(), 900u);
        EXPECT_EQ(project.grid.downbeats[1], 2.5);
        EXPECT_EQ(project.grid.downbeats.back(), 1798.5);
    }
    {
        // At this tempo a beat has almost no length, so only the limit maxBeats ends the grid.
        // Zero beats per bar must give no downbeats at all.
        const Project project = loaded({{"timeline.json", timelineOf("[]", R"(, "tempo": {"bpm": 1e300, "offsetMs": 0, "beatsPerBar": 0})")}});
        EXPECT_EQ(project.grid.beats.size(), std::size_t(BeatGrid::maxBeats));
        EXPECT_TRUE(project.grid.downbeats.empty());
    }
    {
        const Project project = loaded({
            {"timeline.json", timelineOf("[]", R"(, "tempo": {"bpm": 60, "offsetMs": 0})")},
            {"audio.json", R"({"track": "music", "offset": 2.5, "beats": [2.0, 2.5, 3.0], "downbeats": [2.0], "markers": {"drop": 10},
                              "phrases": [{"start": 0, "end": 2, "label": "intro", "energy": 0.1},
                                          {"start": 0, "end": 2.5, "label": "intro", "energy": 0.1},
                                          {"start": 2, "end": 10, "label": "drop", "energy": 1}]})"},
        });
        // The offset of 2.5 is subtracted from each time: beat 2.0 becomes -0.5 and the marker at
        // 10 becomes 7.5. Negative times are kept. The tempo of 60 bpm leaves no trace, because
        // audio.json takes its place.
        EXPECT_EQ(project.grid.beats, (std::vector<double>{-0.5, 0, 0.5}));
        EXPECT_EQ(project.grid.downbeats, (std::vector<double>{-0.5}));
        EXPECT_EQ(project.markers, (std::map<std::string, double>{{"drop", 7.5}}));
        ASSERT_TRUE(project.music);
        // The analysis itself keeps the times as written in the file; only the grid and markers of
        // the project are shifted.
        EXPECT_EQ(project.music->beats, (std::vector<double>{2.0, 2.5, 3.0}));
        EXPECT_EQ(project.music->markers->at("drop"), 10);
        const AudioAnalysis::VideoTime shifted = project.music->inVideoTime();
        // Shifted by 2.5, the phrases run from -2.5 to -0.5, from -2.5 to 0 and from -0.5 to 7.5.
        // The first two are dropped, so ending exactly at 0 isn't enough to stay. The third keeps
        // its negative start.
        ASSERT_EQ(shifted.phrases.size(), 1u);
        EXPECT_EQ(shifted.phrases[0], (AudioAnalysis::Phrase{-0.5, 7.5, "drop", 1}));
    }
    {
        const Project project = loaded({
            {"timeline.json", timelineOf("[]", R"(, "tempo": {"bpm": 120, "offsetMs": 0})")},
            {"audio.json", R"({"beats": [], "downbeats": [], "markers": {"a": 1}})"},
        });
        EXPECT_TRUE(project.grid.beats.empty()); // the tempo is ignored while audio.json exists
        EXPECT_EQ(project.markers.at("a"), 1); // no offset: nothing shifted
    }
}

TEST(ProjectLoad, typedFormsWriteEveryPresentMemberAndReadBack)
{
    const JSONValue scene = JSONValue::decode(R"({"id": "s", "duration": {"ms": 100}})");
    const SceneDocument document = SceneDocument::fromJSON(scene);
    // Layers and cues were absent from the input but are written as empty containers, while an
    // absent name or background isn't written.
    EXPECT_EQ(document.toJSON(), JSONValue::decode(R"({"id": "s", "duration": {"ms": 100}, "layers": [], "cues": {}})"));

    const JSONValue timeline = JSONValue::decode(timelineOf(R"(["a"])", R"(, "tempo": {"bpm": 90, "offsetMs": 10, "beatsPerBar": 3},
        "audio": [{"id": "music", "file": "assets/audio/x.m4a", "sync": true}],
        "layers": [{"id": "logo", "type": "Image", "props": {"src": "a.png"}, "in": "start", "out": {"bar": 2}, "locked": true}],
        "transitions": {"a": {"type": "crossfade", "dur": {"beats": 1}}})"));
    const Timeline typed = Timeline::fromJSON(timeline);
    // Compares JSON values and not text, so spacing doesn't matter here.
    EXPECT_EQ(typed.toJSON(), timeline);
    EXPECT_EQ(Timeline::fromJSON(typed.toJSON()), typed);
    // Compares the text itself: it has no spaces, and dur comes before type although the input has
    // them the other way round.
    EXPECT_EQ(typed.transitions->at("a").toJSON().encoded(), R"({"dur":{"beats":1},"type":"crossfade"})");

    const JSONValue audio = JSONValue::decode(R"({"bpm": 120, "offset": 0.5, "beats": [1], "downbeats": [1],
        "phrases": [{"start": 0, "end": 1, "label": "intro", "energy": 0.5}], "markers": {"x": 1}})");
    EXPECT_EQ(AudioAnalysis::fromJSON(audio).toJSON(), audio);
    EXPECT_EQ(BeatGrid::fromJSON(BeatGrid::fixed(120, 0, 2, 1).toJSON()), BeatGrid::fixed(120, 0, 2, 1));
}

TEST(ProjectLoad, aDocumentReachedThroughALinkIsNotRead)
{
    struct Case {
        // Either a file or a folder; for the folder, the error names the linked folder and not the
        // document inside it.
        const char* link;   ///< made a link to the same document outside the project
        std::string error;
    };
    const Case cases[] = {
        {"scenes/intro/scene.json",
         "scenes/intro/scene.json: scenes/intro/scene.json is a link, not a file inside the project"},
        {"scenes/intro", "scenes/intro/scene.json: scenes/intro is a link, not a folder inside the project"},
        {"timeline.json", "timeline.json: timeline.json is a link, not a file inside the project"},
        {"audio.json", "audio.json: audio.json is a link, not a file inside the project"},
    };
    for (const Case& c : cases) {
        test::TemporaryFolder project;
        test::TemporaryFolder outside;
        // The same valid files go into both folders, so each document could be read through its
        // link. Only the check for links can make the load fail.
        const Files files = {{"timeline.json", timelineOf(R"(["intro"])")},
                             {"scenes/intro/scene.json", intro},
                             {"audio.json", R"({"bpm": 120, "beats": [0.5], "downbeats": [0.5]})"}};
        writeFiles(project.path(), files);
        writeFiles(outside.path(), files);
        // Must come first, as create_symlink fails when the name is taken; remove_all handles both
        // a file and a filled folder.
        std::filesystem::remove_all(project.path() / c.link);
        std::filesystem::create_symlink(outside.path() / c.link, project.path() / c.link);
        try {
            Project::load(project.path());
            ADD_FAILURE() << c.link << " was read through its link";
        } catch (const Error& error) {
            EXPECT_EQ(error.description(), c.error);
        }
    }
}

TEST(ProjectLoad, folderLocations)
{
    Project project;
    // Setting root is enough: both locations are built from it without loading a project.
    project.root = "/p";
    EXPECT_EQ(project.sceneDirectory("intro"), std::filesystem::path("/p/scenes/intro"));
    EXPECT_EQ(project.buildDirectory(), std::filesystem::path("/p/.zoetra/build"));
}

} // namespace
} // namespace zoetra
