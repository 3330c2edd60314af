// The turn's context alone, on a project on disk: the real timing and
// selection, a playback on virtual time, and builds over a recording builder.
#include "app/conversation/TurnContext.hpp"

#include "app/model/Builds.hpp"
#include "app/model/Playback.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/SilentAudio.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>

namespace zoetra::turnContextTest {

// This is the ending expected of a context that is not empty. There is no newline after the last
// sentence, so comparing a whole context against it also pins that the text stops right there.
const std::string closingLines =
    "When the user says \"here\" or \"now\" they mean the playhead.\n"
    "How to act and reply (follow .zoetra/guide/voice.md): decide and do it yourself; fetch missing fonts, logos "
    "and images yourself; verify with the zoetra render tools before replying. Work silently (no narration while "
    "working), then reply once in one or two short sentences in the user's language about what they will see. "
    "Never mention files, code, JSON, cues, props, layers or tools. No lists or tables. Ask only if you truly "
    "cannot proceed.";

/// The lines of a context, for checks on one line.
std::vector<std::string> linesOf(const std::string& text)
{
    // Whatever follows the last newline is added too, even when it is empty: "a\nb" gives two
    // lines, "a\n" gives "a" and an empty line, and an empty text gives one empty line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// The line has to match from end to end. A check that should hold whatever the values in the line
// are goes through hasLineStarting instead.
bool hasLine(const std::string& text, const std::string& wanted)
{
    const std::vector<std::string> lines = linesOf(text);
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// Compares at the start of each line, so a phrase that merely occurs in the middle of another line
// is not counted.
bool hasLineStarting(const std::string& text, const std::string& prefix)
{
    for (const std::string& line : linesOf(text))
        if (line.starts_with(prefix))
            return true;
    return false;
}

/// The thumbnails are none of the context's business.
QCoro::Task<std::optional<QImage>> noThumbnail(Project, std::string, double, int) { co_return std::nullopt; }

/// A fixture project of two scenes (a named "Intro" of 2 s, "outro" of 3 s)
/// with a brief and a storyboard, loaded into the open project.
class TurnContextTest : public ::testing::Test {
protected:
    TurnContextTest()
    {
        // The length and the tempo carry fractions on purpose for the expected texts: 29.9 is
        // written as "29s" and 120.7 as "120 BPM", cut rather than rounded.
        project.write("brief.json",
                      Brief{"Launch", "A launch video", 29.9, 1920, 1080, 30, "bold", "", 120.7, {}}.encoded());
        // There is a card for "intro" and none for "outro", which the tests of the storyboard line
        // depend on. The target of 20.5 is written as 20s.
        project.write("storyboard.json",
                      R"({"status":"draft","targetSeconds":20.5,"cards":[{"id":"intro","title":"Intro","motion":"slow zoom"}]})");
        // Phrase times are seconds of the song, and the offset of 1 is taken off to get video
        // time, with zero as the floor: 0.5 to 4 becomes 0.00 to 3.00 and 4 to 8 becomes 3.00 to
        // 7.00.
        project.write("audio.json", R"({"file":"assets/audio/song.m4a","bpm":120,"offset":1,"beats":[1,1.5],)"
                                    R"("downbeats":[1],"phrases":[{"start":0.5,"end":4,"label":"intro","energy":0.25},)"
                                    R"({"start":4,"end":8,"label":"drop","energy":0.9}]})");
        // The documents are read from the folder here, after all the writes. A test that writes or
        // removes a file later has to reload again before the context can show it.
        openProject.reload(project.root());
    }

    std::string context(SessionScope scope, bool aboutSelection = true)
    {
        return turnContext.text(scope, aboutSelection);
    }
    // Gathers the three documents now shown, so that a test can replace one and pass the set to
    // show(). It dereferences the project, so one must be open.
    OpenProject::Documents shownDocuments() { return {*openProject.project(), openProject.storyboard(), openProject.brief()}; }
    /// Builds a scene of the project, failing with `error`.
    void build(const std::string& sceneId, std::string error)
    {
        // The error goes into the shared record before the build starts, because the fake builder
        // takes its outcome for the scene from there.
        record->errors[sceneId] = {std::move(error)};
        test::runTask(builds.build(sceneId, projectAlive));
    }
    std::string firstLine() const
    {
        return "You are working inside the Reelcraft editor on the project at " + project.root().string() + ".";
    }

    /// The intro scene with beats, two cues out of name order and a text layer,
    /// selected with that layer and the playhead at 0.512 s.
    void selectDetailedIntro()
    {
        // With the offset of 1, the beats at 1, 1.5 and 2 of the song fall at 0.0, 0.5 and 1.0 of
        // the video. They are all inside the intro, which lasts two seconds, and none reaches the
        // outro.
        project.write("audio.json", R"({"file":"assets/audio/song.m4a","bpm":120,"offset":1,"beats":[1,1.5,2],)"
                                    R"("downbeats":[1],"phrases":[{"start":0.5,"end":4,"label":"intro","energy":0.25},)"
                                    R"({"start":4,"end":8,"label":"drop","energy":0.9}]})");
        // By name "accent" comes before "boom", but it starts later, at 1250 ms against 500 ms.
        // The context is expected to list boom first, which shows that cues are ordered by time.
        project.write("scenes/intro/scene.json",
                      R"({"id":"intro","name":"Intro","duration":{"ms":2000},)"
                      R"("cues":{"accent":{"at":1250,"dur":250},"boom":{"at":500,"dur":250}},)"
                      R"("layers":[{"id":"title","name":"Title","type":"Text"}]})");
        openProject.reload(project.root());
        // A failed ASSERT returns from this helper and not from the test that called it, so the
        // selection below would be skipped while the test carries on.
        ASSERT_EQ(openProject.scenes().front().beats, (std::vector<double>{0.0, 0.5, 1.0}));
        // The scene is selected before the layer inside it and before the seek, whose 0.512 s
        // counts from the start of the selected scene.
        selection.selectScene("intro");
        selection.selectLayer("title");
        playback.seekScene(0.512);
    }

    // The members are built from top to bottom and destroyed in reverse. Those further down are
    // handed the ones above, directly or through a lambda, so keep this order when adding or
    // moving one.
    test::ProjectFixture project{{{"intro", 2000, "[]", "Intro"}, {"outro", 3000}}};
    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    OpenProject openProject;
    // The return type is spelled out so that the lambda yields a reference to the open project's
    // own list. A deduced type would make it return a copy. Because the list is asked for through
    // a call, a reload is seen without rebuilding the selection.
    Selection selection{[this]() -> const std::vector<ResolvedScene>& { return openProject.scenes(); }};
    // The sources are callbacks, so playback sees the selection and the project as they are when
    // it asks. A project without a video is passed on as a null pointer.
    Playback playback{timers, test::silentAudioOn(timers),
                      Playback::Sources{
                          .selectedScene = [this] { return selection.scene(); },
                          .video = [this] { return openProject.video() ? &*openProject.video() : nullptr; },
                          .previewMode = [] { return PreviewMode::scene; },
                          .musicOffset = [] { return 0.0; },
                      }};
    // The fixture keeps a share of the record because the builder itself is moved into builds;
    // this is how a test sets errors after that.
    std::shared_ptr<test::FakeSceneBuilder::Record> record = std::make_shared<test::FakeSceneBuilder::Record>();
    TaskSlot projectWork;
    // Each build started by build() is given this guard. The slot is started once per test and not
    // again.
    TaskGuard projectAlive = projectWork.start();
    Builds builds{std::make_unique<test::FakeSceneBuilder>(record), timers, noThumbnail,
                  [this]() -> const std::optional<Project>& { return openProject.project(); }};
    // Comes last because it is given the four objects above it.
    TurnContext turnContext{{openProject, selection, playback, builds}};
};

// Compares the entire text, so the order of the lines is pinned along with their wording, and an
// extra line would fail the test.
TEST_F(TurnContextTest, aSceneTurnAboutTheSelection)
{
    selectDetailedIntro();
    // The scene has both a build error and a runtime error, yet the expected text names the build
    // error alone. The runtime error appears in whatIsLeftOut, where no build has failed.
    build("intro", "x.tsx:3: Unexpected token");
    builds.noteRuntimeError("intro", "ReferenceError: y is not defined");
    // The cue starts at 3.5 s in a scene of 3 s. Although the session is about the intro, the
    // outro's fault is expected in its text: timing issues cover the project and not just the
    // scene of the session.
    project.write("scenes/outro/scene.json",
                  R"({"id":"outro","duration":{"ms":3000},"cues":{"hit":{"at":3500}},"layers":[]})");
    openProject.reload(project.root());

    // The string literals are split after some \x escapes because a hex escape takes in all the
    // hex digits that follow. Without the break, the 0 of "0.750s" would become part of the
    // character before it.
    EXPECT_EQ(context(SessionScope::scene("intro")),
              firstLine() + "\n"
              "This is a Scene session for scenes/intro/ (\"Intro\", 2.000s long).\n"
              "Only edit files inside scenes/intro/. To change a shared component, copy it into scenes/intro/ and "
              "edit the copy.\n"
              "The playhead is at 0.512s (scene-local). Nearest beat: beat 2 at 0.500s (+12ms).\n"
              "Its storyboard card: \"Intro\" \xC2\xB7 motion: slow zoom\n"
              "Resolved cues: boom 0.500s\xE2\x80\x93" "0.750s, accent 1.250s\xE2\x80\x93" "1.500s.\n"
              "The user has the layer \"Title\" (id title, type Text) selected; \"this\" or \"it\" means that "
              "layer.\n"
              "The scene currently fails with: x.tsx:3: Unexpected token\n"
              "Music: song.m4a, 120.0 BPM. Phrases in video time: intro 0.00\xE2\x80\x93" "3.00s (energy 0.25); "
              "drop 3.00\xE2\x80\x93" "7.00s (energy 0.90).\n"
              "Timing issues: outro: cue \"hit\" starts at 3.500s, after the scene ends (3.000s)\n" +
                  closingLines);
}

// The planned length is the sum of the scenes, 2 s + 3 s = 5.000s, and is independent of the
// storyboard's target. Each scene starts where the one before it ends, so the outro is at 2.000s.
TEST_F(TurnContextTest, aProjectTurnOnTheFixtureProject)
{
    EXPECT_EQ(context(SessionScope::project()),
              firstLine() + "\n"
              "This is a Project session: you may edit any scene and the shared components/ folder.\n"
              "Brief: \"A launch video\" \xE2\x80\x94 target 29s, 1920\xC3\x97" "1080, style bold, 120 BPM.\n"
              "Storyboard status: draft; 1 cards; planned length 5.000s of 20s target.\n"
              "Scenes in order:\n"
              "- intro \"Intro\": 2.000s starting at 0.000s in the video\n"
              "- outro \"outro\": 3.000s starting at 2.000s in the video\n"
              "Music: song.m4a, 120.0 BPM. Phrases in video time: intro 0.00\xE2\x80\x93" "3.00s (energy 0.25); "
              "drop 3.00\xE2\x80\x93" "7.00s (energy 0.90).\n" +
                  closingLines);
}

// Takes away one source of information after another and checks which lines go with it and which
// stay.
TEST_F(TurnContextTest, whatIsLeftOut)
{
    selectDetailedIntro();
    builds.noteRuntimeError("intro", "ReferenceError: y is not defined");
    // The music line and the closing lines do not depend on the scene, so they are still expected
    // when the scene cannot be found.
    const std::string tail =
        "Music: song.m4a, 120.0 BPM. Phrases in video time: intro 0.00\xE2\x80\x93" "3.00s (energy 0.25); "
        "drop 3.00\xE2\x80\x93" "7.00s (energy 0.90).\n" + closingLines;

    // This project was never loaded. The text is then wholly empty, without even the first line or
    // the closing lines.
    const OpenProject closed;
    EXPECT_EQ(TurnContext({closed, selection, playback, builds}).text(SessionScope::project(), true), "")
        << "no project";
    EXPECT_EQ(context(SessionScope::scene("gone")), firstLine() + "\n" + tail) << "an unresolved scene";

    // With aboutSelection false, the playhead and the selected layer are dropped although both are
    // set. The cues and the failure belong to the scene itself and remain.
    const std::string programTurn = context(SessionScope::scene("intro"), false);
    EXPECT_FALSE(hasLineStarting(programTurn, "The playhead")) << programTurn;
    EXPECT_FALSE(hasLineStarting(programTurn, "The user has the layer")) << programTurn;
    EXPECT_TRUE(hasLineStarting(programTurn, "Resolved cues: ")) << programTurn;
    EXPECT_TRUE(hasLineStarting(programTurn, "The scene currently fails with: ReferenceError")) << programTurn;

    // Now the selection is on another scene than the session. The playhead is local to the
    // selected scene, so its position would mean nothing for the intro and the line is left out,
    // even with aboutSelection true.
    selection.selectScene("outro");
    playback.seekScene(1.25);
    const std::string otherScene = context(SessionScope::scene("intro"));
    EXPECT_FALSE(hasLineStarting(otherScene, "The playhead")) << otherScene;
    // The last beat is at 1.0 s of the video and the outro starts at 2.0 s, so it has no beats.
    // The playhead sentence then stands without a beat sentence after it.
    const std::string outro = context(SessionScope::scene("outro"));
    EXPECT_TRUE(hasLine(outro, "The playhead is at 1.250s (scene-local).")) << "no beats, no beat sentence: " << outro;
    EXPECT_FALSE(hasLineStarting(outro, "Its storyboard card")) << "the outro has no card";
    EXPECT_FALSE(hasLineStarting(outro, "Resolved cues")) << outro;

    // Removes what the optional lines are made from. The brief, storyboard and music lines
    // disappear, while the heading "Scenes in order:" stays with nothing under it.
    project.remove("audio.json");
    project.remove("brief.json");
    project.remove("storyboard.json");
    project.writeScenes({});
    openProject.reload(project.root());
    EXPECT_EQ(context(SessionScope::project()),
              firstLine() + "\nThis is a Project session: you may edit any scene and the shared components/ folder.\n"
                            "Scenes in order:\n" + closingLines);
}

// Beats are numbered from one, and the signed distance is the playhead minus the beat: 0.512 -
// 0.500 gives +12ms, so plus means that the playhead is past the beat.
TEST_F(TurnContextTest, theNearestBeat)
{
    ResolvedScene scene;
    scene.beats = {0.0, 0.5, 1.0};
    // The expected texts begin with a space because they are appended to the playhead sentence.
    // The negative distance uses the minus sign U+2212 and not a hyphen. At 1.8, past the last
    // beat, that beat is still the nearest one.
    const std::pair<double, const char*> cases[] = {
        {0.512, " Nearest beat: beat 2 at 0.500s (+12ms)."},
        {0.488, " Nearest beat: beat 2 at 0.500s (\xE2\x88\x92" "12ms)."},
        {0.5, " Nearest beat: beat 2 at 0.500s (+0ms)."},
        {0.2, " Nearest beat: beat 1 at 0.000s (+200ms)."},
        {1.8, " Nearest beat: beat 3 at 1.000s (+800ms)."},
    };
    for (const auto& [playhead, expected] : cases)
        EXPECT_EQ(TurnContext::beatDescription(scene, playhead), expected) << playhead;
    // Equally near: the earlier beat is named.
    scene.beats = {0.25, 0.75};
    // Quarters are exact in binary, so both distances are exactly 0.25 and this is a true tie, not
    // one decided by rounding.
    EXPECT_EQ(TurnContext::beatDescription(scene, 0.5), " Nearest beat: beat 1 at 0.250s (+250ms).");
    // Without beats the result is an empty string, which leaves the playhead sentence unchanged
    // when appended.
    scene.beats = {};
    EXPECT_EQ(TurnContext::beatDescription(scene, 0.5), "");
}

// Twenty phrases are written and the summary stops after sixteen, p0 to p15. The rest are dropped
// without a mark, and the sentence still ends with a full stop.
TEST_F(TurnContextTest, theMusicSummaryListsSixteenPhrases)
{
    std::string phrases;
    // Phrase i runs from second i to i + 1. The comma goes before each phrase but the first, which
    // keeps the JSON array valid.
    for (int i = 0; i < 20; ++i)
        phrases += std::string(i ? "," : "") + R"({"start":)" + std::to_string(i) + R"(,"end":)" + std::to_string(i + 1) +
                   R"(,"label":"p)" + std::to_string(i) + R"(","energy":0.5})";
    project.write("audio.json", R"({"bpm":97.25,"beats":[0],"downbeats":[0],"phrases":[)" + phrases + "]}");
    openProject.reload(project.root());
    const std::string summary = *turnContext.musicSummary();
    // No file is given, so its name is empty, and with no offset the phrase times stay as written.
    // The tempo 97.25 is exact in binary and halfway between two tenths; it is written as 97.2,
    // the even one.
    EXPECT_TRUE(summary.starts_with("Music: , 97.2 BPM. Phrases in video time: p0 0.00\xE2\x80\x93" "1.00s (energy 0.50); "))
        << summary;
    EXPECT_NE(summary.find("p15 15.00"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("p16"), std::string::npos) << summary;
    EXPECT_TRUE(summary.ends_with("(energy 0.50).")) << summary;

    // Music without a tempo or phrases still gets its sentence, with 0.0 BPM and an empty list.
    project.write("audio.json", R"({"file":"music.wav","beats":[0],"downbeats":[0]})");
    openProject.reload(project.root());
    EXPECT_EQ(turnContext.musicSummary(), "Music: music.wav, 0.0 BPM. Phrases in video time: .");
    // A project without audio.json gives no value at all, unlike music that merely has no phrases.
    project.remove("audio.json");
    openProject.reload(project.root());
    EXPECT_EQ(turnContext.musicSummary(), std::nullopt);
}

// The brief's numbers are doubles written as whole numbers. The cases go past the range of a
// 64-bit integer and to values that have no whole number, where a plain cast to an integer would
// be undefined.
TEST_F(TurnContextTest, wholeNumbersOfAnySizeAreWritten)
{
    // Uses the one number for both the length and the tempo, so each call checks two places of the
    // line. If the context has no brief line, the result is empty and the comparison fails.
    const auto briefLine = [&](double seconds) {
        OpenProject::Documents documents = shownDocuments();
        documents.brief = Brief{"V", "p", seconds, 10, 20, 30, "s", "", seconds, {}};
        openProject.show(std::move(documents));
        for (const std::string& line : linesOf(context(SessionScope::project())))
            if (line.starts_with("Brief: "))
                return line;
        return std::string();
    };
    const std::string dash = "\xE2\x80\x94";
    EXPECT_EQ(briefLine(29.9), "Brief: \"p\" " + dash + " target 29s, 10\xC3\x97" "20, style s, 29 BPM.");
    // Cutting -0.7 towards zero must give "0" and not "-0".
    EXPECT_EQ(briefLine(-0.7), "Brief: \"p\" " + dash + " target 0s, 10\xC3\x97" "20, style s, 0 BPM.");
    EXPECT_EQ(briefLine(-29.9), "Brief: \"p\" " + dash + " target -29s, 10\xC3\x97" "20, style s, -29 BPM.");
    // 1e300 has 301 digits. The nearest double is not exactly that power of ten, so the digits
    // after the leading 1 are matched by their count and not by their value.
    EXPECT_TRUE(std::regex_match(briefLine(1e300), std::regex(".* target 1[0-9]{300}s, .* 1[0-9]{300} BPM\\.")))
        << briefLine(1e300);
    EXPECT_TRUE(std::regex_match(briefLine(-1e300), std::regex(".* target -1[0-9]{300}s, .*")));
    // Just above the largest signed 64-bit integer, about 9.22e18. This value is exact as a
    // double, so here all the digits can be compared.
    EXPECT_EQ(briefLine(9.3e18), "Brief: \"p\" " + dash + " target 9300000000000000000s, 10\xC3\x97" "20, style s, 9300000000000000000 BPM.");
    EXPECT_NE(briefLine(std::numeric_limits<double>::infinity()).find("target inf"), std::string::npos);
    EXPECT_NE(briefLine(std::nan("")).find("target nan"), std::string::npos);

    // The storyboard's target is written the same way, and the prefix stops after its first digit.
    // The planned length remains 5.000s without any cards, since it comes from the scenes.
    OpenProject::Documents documents = shownDocuments();
    documents.storyboard = Storyboard{Storyboard::Status::generating, 1e300, {}};
    openProject.show(std::move(documents));
    EXPECT_TRUE(hasLineStarting(context(SessionScope::project()),
                                "Storyboard status: generating; 0 cards; planned length 5.000s of 1"));
}

// A field that is absent is skipped together with its label, while one that is present but empty
// keeps the label with nothing after it. The title is quoted even when empty, and the id is not
// shown.
TEST(CardDescription, eachFieldItHas)
{
    const std::string dot = " \xC2\xB7 ";
    const std::pair<Storyboard::Card, std::string> cases[] = {
        {{"intro", "Intro", {}, {}, {}, "slow zoom", {}, true}, "\"Intro\"" + dot + "motion: slow zoom"},
        {{"a", "", {}, {}, {}, {}, {}, {}}, "\"\""},
        {{"a", "T", "sell it", "Buy now", "a red car", "pan", "cut", false},
         "\"T\"" + dot + "purpose: sell it" + dot + "on screen: Buy now" + dot + "visual: a red car" + dot +
             "motion: pan" + dot + "transition out: cut"},
        {{"a", "T", "", {}, {}, {}, "", {}}, "\"T\"" + dot + "purpose: " + dot + "transition out: "},
    };
    for (const auto& [card, expected] : cases)
        EXPECT_EQ(TurnContext::describe(card), expected);
}

} // namespace zoetra::turnContextTest
