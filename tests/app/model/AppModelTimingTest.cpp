/*
 * Checks what reading the project folder again does to a model that may already show something:
 * the selected scene, the times, the load error, the brief, the music player and the art
 * direction. The tests change files in a fixture, call reload() or load() directly and then read
 * the model and its signals. A reload either takes over the new project and fits selection and
 * times to it, or throws and leaves the shown state alone. The art direction has a load of its
 * own, which must tell the program's own writes from those of others.
 */
#include "app/model/OpenProject.hpp"
#include "app/model/Playback.hpp"
#include "app/model/ProjectArtDirection.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/Selection.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/SignalLog.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zoetra {
namespace {

using Names = std::set<std::string>;

// Nothing is loaded by the fixture itself, so a test can also watch the very first reload.
struct TimingReload : ::testing::Test {
    AppModel& model() { return rig.model(); }

    test::ProjectFixture project{{{"intro", 3000}, {"outro", 5000}}};
    test::ModelRig rig;
};

TEST_F(TimingReload, aFirstReloadPublishesTheProjectAndSelectsTheFirstScene)
{
    project.write("storyboard.json", R"({"status":"draft","targetSeconds":8,"cards":[]})");
    test::SignalLog log({&model(), &model().openProject(), &model().selection()});
    model().openProject().reload(project.root());

    ASSERT_TRUE(model().openProject().project());
    EXPECT_EQ(model().openProject().scenes().size(), 2u);
    // The scenes play one after the other: 3 s and 5 s make 8 s.
    EXPECT_EQ(model().openProject().video()->duration, 8.0);
    EXPECT_EQ(model().selection().sceneId(), "intro");
    EXPECT_TRUE(model().openProject().storyboard());
    EXPECT_FALSE(model().openProject().brief());
    // The names form a set, so neither the order of the signals nor a repeated one is checked.
    EXPECT_EQ(log.fired(), (Names{"changed", "sceneIdChanged", "reloaded"}));

    // The same folder again publishes nothing but the load: the project equals the one shown.
    log.clear();
    model().openProject().reload(project.root());
    EXPECT_EQ(log.fired(), (Names{"reloaded"}));
}

TEST_F(TimingReload, aReloadThatCannotLoadTheProjectChangesNothing)
{
    model().openProject().reload(project.root());
    // Reported after the first reload, because a successful reload clears the error.
    model().openProject().reportLoadFailure("an earlier failure");
    model().playback().seekScene(2);
    // The text breaks off where a value should follow, so the timeline cannot be parsed.
    project.write("timeline.json", R"({"version":1,"name":)");
    test::SignalLog log({&model(), &model().openProject(), &model().selection()});

    // The failure reaches the caller as an exception. reload() does not set the error text itself,
    // so the earlier one is still there below.
    EXPECT_THROW(model().openProject().reload(project.root()), Error);
    EXPECT_EQ(log.fired(), Names{});
    EXPECT_EQ(model().openProject().loadError(), "an earlier failure");
    EXPECT_EQ(model().openProject().scenes().size(), 2u);
    EXPECT_EQ(model().selection().sceneId(), "intro");
    EXPECT_EQ(model().playback().playhead(), 2);
}

TEST_F(TimingReload, timesAndTheSelectionStayInsideTheReloadedProject)
{
    struct Case {
        const char* name;
        std::vector<test::ProjectFixture::Scene> scenesAfter;
        std::string selected;
        double playhead, videoTime;
        std::optional<std::string> selectedAfter;
        double playheadAfter, videoTimeAfter;
    };
    // Times that still fit stay, others drop to the new end. In the second case the outro shrinks
    // to 2.5 s: the playhead goes from 4 to 2.5 and the video time from 7 to 3 + 2.5 = 5.5. In the
    // fourth the selection falls back to the intro, now 1 s long, which lowers the playhead from 2
    // to 1. With no scene left the video time becomes 0, while the playhead keeps its 4.
    const Case cases[] = {
        {"times inside stay", {{"intro", 3000}, {"outro", 5000}}, "outro", 4, 7, "outro", 4, 7},
        {"a shorter scene lowers the playhead", {{"intro", 3000}, {"outro", 2500}}, "outro", 4, 7, "outro", 2.5, 5.5},
        {"a removed scene selects the first", {{"intro", 3000}}, "outro", 2, 1, "intro", 2, 1},
        {"the first scene's playhead is clamped too", {{"intro", 1000}}, "outro", 2, 0.5, "intro", 1, 0.5},
        {"no scene left", {}, "outro", 4, 7, std::nullopt, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a project and a model of its own, so no selection or time carries over
        // from the case before.
        test::ProjectFixture fixture{{{"intro", 3000}, {"outro", 5000}}};
        test::ModelRig rig;
        rig.model().openProject().reload(fixture.root());
        // Chosen before seeking, because the playhead counts within the selected scene and 4 s
        // fits the outro but not the 3 s intro.
        rig.model().setSelectedSceneID(c.selected);
        rig.model().playback().seekScene(c.playhead);
        rig.model().playback().seekVideo(c.videoTime);

        fixture.writeScenes(c.scenesAfter);
        rig.model().openProject().reload(fixture.root());
        EXPECT_EQ(rig.model().selection().sceneId(), c.selectedAfter);
        EXPECT_EQ(rig.model().playback().playhead(), c.playheadAfter);
        EXPECT_EQ(rig.model().playback().videoTime(), c.videoTimeAfter);
        EXPECT_FALSE(rig.model().openProject().loadError());
    }
}

TEST_F(TimingReload, aSuccessfulReloadClearsTheLoadError)
{
    model().openProject().reportLoadFailure("The project couldn't be opened");
    model().openProject().reload(project.root());
    EXPECT_FALSE(model().openProject().loadError());
}

TEST_F(TimingReload, theBriefIsReadWhenItDecodes)
{
    project.write("brief.json", R"({"name":"Launch","prompt":"A launch video","seconds":20,"width":1920,
        "height":1080,"fps":30,"style":"bold","styleNotes":"","bpm":120,"brand":{"colors":["#ff0000"]}})");
    model().openProject().reload(project.root());
    ASSERT_TRUE(model().openProject().brief());
    EXPECT_EQ(model().openProject().brief()->name, "Launch");

    // A brief with just a name does not decode. It counts as no brief and replaces the one read
    // before, while the reload itself succeeds.
    project.write("brief.json", R"({"name":"Launch"})");
    model().openProject().reload(project.root());
    EXPECT_FALSE(model().openProject().brief());
}

TEST_F(TimingReload, theMusicPlayerFollowsTheAnalysis)
{
    // The content cannot be played, yet loadedURL() names the file: the test is about which file
    // is chosen, not about sound.
    project.write("assets/audio/song.m4a", "not really audio");
    project.writeMusic("assets/audio/song.m4a");
    project.writeWaveform("0.1,0.2");
    model().openProject().reload(project.root());
    EXPECT_EQ(model().playback().musicPlayer().loadedURL(), project.root() / "assets/audio/song.m4a");
    EXPECT_TRUE(model().music().waveform());

    // A new analysis of the same file keeps the player's file.
    project.writeMusic("assets/audio/song.m4a", 96);
    model().openProject().reload(project.root());
    EXPECT_EQ(model().playback().musicPlayer().loadedURL(), project.root() / "assets/audio/song.m4a");
}

TEST_F(TimingReload, musicWithoutAFileOrWithoutAnAnalysisIsUnloaded)
{
    for (const bool withAnalysis : {true, false}) {
        SCOPED_TRACE(withAnalysis ? "an analysis without a file" : "no analysis");
        test::ProjectFixture fixture;
        test::ModelRig rig;
        fixture.writeMusic("song.m4a");
        fixture.writeWaveform("0.3");
        rig.model().openProject().reload(fixture.root());
        // The player has to hold a file first, or finding none after the second reload would prove
        // nothing.
        ASSERT_TRUE(rig.model().playback().musicPlayer().loadedURL());

        if (withAnalysis)
            fixture.writeMusic(std::nullopt);
        else
            fixture.remove("audio.json");
        rig.model().openProject().reload(fixture.root());
        EXPECT_FALSE(rig.model().playback().musicPlayer().loadedURL());
        EXPECT_FALSE(rig.model().playback().musicPlayer().player());
    }
}

TEST_F(TimingReload, aMusicFileOutsideTheProjectIsNotOpened)
{
    // The path climbs two folders up from the project's root. The player takes no file from there,
    // and the reload does not fail over it.
    project.writeMusic("../../etc/passwd");
    model().openProject().reload(project.root());
    EXPECT_FALSE(model().playback().musicPlayer().loadedURL());
    EXPECT_FALSE(model().playback().musicPlayer().player());
}

struct ArtDirectionLoad : ::testing::Test {
    // load() reads from the folder of the open project, so the project is loaded before each test.
    // Both members are already built when this body runs, although they are declared below.
    ArtDirectionLoad() { model().openProject().reload(project.root()); }
    AppModel& model() { return rig.model(); }

    static ArtDirection withMood(std::string mood)
    {
        ArtDirection direction;
        direction.mood = std::move(mood);
        return direction;
    }

    test::ProjectFixture project;
    test::ModelRig rig;
};

TEST_F(ArtDirectionLoad, withoutAProjectNothingIsRead)
{
    // The fixture's own model has a project open, so this test needs a fresh one.
    test::ModelRig empty;
    empty.model().artDirection().load();
    EXPECT_FALSE(empty.model().artDirection().current());
    EXPECT_FALSE(empty.model().artDirection().error());
}

TEST_F(ArtDirectionLoad, theFileIsReadAndAnUnreadableOneKeepsTheLastGood)
{
    project.write("art-direction.json", withMood("calm").encoded());
    model().artDirection().load();
    ASSERT_TRUE(model().artDirection().current());
    EXPECT_EQ(model().artDirection().current()->mood, "calm");

    // This is valid JSON with a number where the mood is a text, so the decoding fails and not the
    // parsing.
    project.write("art-direction.json", R"({"mood": 3})");
    test::SignalLog log(model().artDirection());
    model().artDirection().load();
    EXPECT_EQ(model().artDirection().current()->mood, "calm");
    EXPECT_EQ(model().artDirection().error(), "The art direction file couldn't be read.");
    // The direction on show stays the same, so the error is all that is announced.
    EXPECT_EQ(log.fired(), Names{"errorChanged"});

    // A missing file is no failure: it clears both the direction and the error, where an
    // unreadable one keeps the direction and sets the error.
    project.remove("art-direction.json");
    model().artDirection().load();
    EXPECT_FALSE(model().artDirection().current());
    EXPECT_FALSE(model().artDirection().error());
}

TEST_F(ArtDirectionLoad, theEchoOfTheProgramsOwnWriteIsNotReadBack)
{
    model().artDirection().update([](ArtDirection& art) { art = withMood("as written"); });
    // Once the quiet time is over the first edit is written. The second one, made right after, is
    // so far just in memory.
    rig.advance(ProjectArtDirection::quietTime);
    model().artDirection().update([](ArtDirection& art) { art = withMood("edited in the app"); });
    ASSERT_EQ(ArtDirection::load(project.root())->mood, "as written") << "the second edit waits for its write";
    test::SignalLog log(model().artDirection());
    // The file still holds the program's last write, "as written", which is older than the edit in
    // memory. Taking it over would undo that edit, so load() leaves everything as it is.
    model().artDirection().load();
    EXPECT_EQ(model().artDirection().current()->mood, "edited in the app");
    EXPECT_EQ(log.fired(), Names{});

    // Someone else's edit of the file is read.
    project.write("art-direction.json", withMood("the agent's").encoded());
    model().artDirection().load();
    // Text that the program did not write itself is taken over, even though an edit made in the
    // app was still waiting for its write.
    EXPECT_EQ(model().artDirection().current()->mood, "the agent's");
}

} // namespace
} // namespace zoetra
