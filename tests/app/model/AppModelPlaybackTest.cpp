/*
 * Checks the two playback clocks of the model, the playhead inside the selected scene and the time
 * in the whole video, and the music player that follows them. A test loads a project folder, picks
 * a scene or the video mode, seeks, plays and then advances virtual time, which drives the ticks
 * of the loop, 8 ms apart. Because no real time is involved, the clocks can be compared with exact
 * sums. The music player alone appears asynchronously and has to be waited for.
 */
#include "app/model/EditorNavigation.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Playback.hpp"
#include "kit/media/AudioPlayer.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/SignalLog.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WavFile.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Names = std::set<std::string>;

// Allows only for the rounding of adding many small steps, and is far below one tick, so a tick
// too many or too few still fails.
constexpr double near = 1e-9;

/// A project of a 4 s scene "one" and a 2 s scene "two" at 30 fps, opened in
/// a model on virtual time.
struct AppModelPlayback : ::testing::Test {
    AppModelPlayback() { open(); }

    AppModel& model() { return rig.model(); }
    void open() { model().openProject().reload(project.root()); }

    /// Ten seconds of silent music in the project, whose music time `offset`
    /// plays at video time 0.
    AudioPlayer& music(const std::string& offset)
    {
        // One channel at 8000 samples a second, so 10 * 8000 samples last ten seconds, longer than
        // the six seconds of video. The player is not there as soon as the project is loaded,
        // hence the wait below; the reference belongs to the project loaded by this call, so each
        // use of the helper should take the new one.
        std::vector<float> silence(10 * 8000, 0.0f);
        std::filesystem::create_directories(project.root() / "assets/audio");
        test::writeWavFile(project.root() / "assets/audio/song.wav", silence, 1, 8000);
        project.write("audio.json", R"({"file":"assets/audio/song.wav","bpm":120,"offset":)" + offset +
                                        R"(,"beats":[0],"downbeats":[0]})");
        open();
        EXPECT_TRUE(test::waitUntil([this] { return model().playback().musicPlayer().player() != nullptr; }));
        return *model().playback().musicPlayer().player();
    }

    // Scene "two" starts at 4 s of the video, which ends at 6 s; the numbers in the tests rest on
    // these lengths. Declared before the rig so that the folder outlives the model.
    test::ProjectFixture project{{{"one", 4000}, {"two", 2000}}};
    test::ModelRig rig;
};

TEST_F(AppModelPlayback, playRestartsOnlyFromTheLastFrame)
{
    struct Case {
        const char* name;
        PreviewMode mode;
        double from;
        double startsAt;
    };
    // Scene "two" lasts 2 s at 30 fps; the whole video lasts 6 s.
    const Case cases[] = {
        {"on the scene's last frame", PreviewMode::scene, 1.97, 0},
        {"just before the scene's last frame", PreviewMode::scene, 1.96, 1.96},
        {"inside the scene", PreviewMode::scene, 0.4, 0.4},
        {"within a 60th of a second of the video's end", PreviewMode::video, 5.99, 0},
        {"a 50th of a second before the video's end, whatever the frame rate", PreviewMode::video, 5.98, 5.98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ModelRig rig;
        rig.model().openProject().reload(project.root());
        rig.model().navigation().selectScene("two");
        rig.model().setPreviewMode(c.mode);
        rig.model().playback().seekScene(c.from);
        rig.model().playback().seekVideo(c.from);
        rig.model().playback().play();
        EXPECT_TRUE(rig.model().playback().isPlaying());
        // Only the clock of the mode under test is compared. No time is advanced after play, so
        // the start position can be checked exactly.
        EXPECT_EQ(c.mode == PreviewMode::scene ? rig.model().playback().playhead() : rig.model().playback().videoTime(), c.startsAt);
    }
}

TEST_F(AppModelPlayback, nothingPlaysWithoutASceneOrAVideo)
{
    // The id is set directly to one that no scene has, which leaves the model without a scene to
    // play. The empty rig below covers the video mode, where no project is loaded at all.
    model().setSelectedSceneID("missing");
    model().playback().play();
    EXPECT_FALSE(model().playback().isPlaying());

    test::ModelRig empty;
    empty.model().setPreviewMode(PreviewMode::video);
    empty.model().playback().play();
    EXPECT_FALSE(empty.model().playback().isPlaying());
}

TEST_F(AppModelPlayback, theClockFollowsElapsedTimeAndLoopsOverTheScene)
{
    model().navigation().selectScene("two");
    model().playback().seekScene(1.95);
    model().playback().play();
    // Six ticks take the playhead from 1.95 to 1.998 s, just short of the end. The seventh reaches
    // 2.006 s, and what exceeds the 2 s carries over into the next round, so looping loses no
    // time.
    rig.advance(48ms);
    EXPECT_NEAR(model().playback().playhead(), 1.998, near);
    rig.advance(8ms);
    EXPECT_NEAR(model().playback().playhead(), 0.006, near) << "the remainder after the end, not 0";
    rig.advance(1s);
    EXPECT_NEAR(model().playback().playhead(), 1.006, near);
}

TEST_F(AppModelPlayback, lateTicksAddTheTimeThatReallyPassed)
{
    // Every tick of 8 ms now comes 12 ms late, so 50 of them fill the second. A clock that added a
    // fixed 8 ms per tick would stand at 0.4 s.
    rig.timers->runLate(12ms);
    model().playback().play();
    rig.advance(1s);
    EXPECT_NEAR(model().playback().playhead(), 1.0, near) << "50 ticks of 20 ms, not 50 of 8 ms";
}

TEST_F(AppModelPlayback, theWholeVideoPlaysOnItsOwnClock)
{
    model().setPreviewMode(PreviewMode::video);
    model().playback().seekVideo(5.5);
    model().playback().play();
    rig.advance(400ms);
    EXPECT_NEAR(model().playback().videoTime(), 5.9, near);
    // 5.9 + 0.2 = 6.1 s passes the end of the video by 0.1 s. The playhead of the scene stays at 0
    // throughout, since only the clock of the current mode runs.
    rig.advance(200ms);
    EXPECT_NEAR(model().playback().videoTime(), 0.1, near);
    EXPECT_EQ(model().playback().playhead(), 0);
}

TEST_F(AppModelPlayback, playingAgainReplacesTheRunningLoop)
{
    model().playback().play();
    model().playback().play();
    rig.advance(1s);
    EXPECT_NEAR(model().playback().playhead(), 1.0, near) << "two loops would play at double speed";
}

TEST_F(AppModelPlayback, aTargetThatLosesItsLengthHoldsTheClockAtZero)
{
    for (const PreviewMode mode : {PreviewMode::scene, PreviewMode::video}) {
        SCOPED_TRACE(mode == PreviewMode::scene ? "scene" : "video");
        test::ProjectFixture fixture{{{"one", 2000}}};
        test::ModelRig rig;
        rig.model().openProject().reload(fixture.root());
        rig.model().setPreviewMode(mode);
        rig.model().playback().play();
        rig.advance(500ms);
        // The scene shrinks to nothing while it plays, so there is no length to wrap the time
        // around. The clocks must stay at 0 and playing must go on.
        fixture.writeScenes({{"one", 0}});
        rig.model().openProject().reload(fixture.root());
        rig.advance(100ms);
        EXPECT_EQ(rig.model().playback().playhead(), 0);
        EXPECT_EQ(rig.model().playback().videoTime(), 0);
        EXPECT_TRUE(rig.model().playback().isPlaying());
    }
}

TEST_F(AppModelPlayback, theSceneLoopFollowsTheSelectionAndEndsWhenTheSceneIsGone)
{
    model().playback().play();
    rig.advance(1s);
    // Selecting another scene does not stop the loop but starts the playhead at 0 again: after 504
    // ms it stands at 0.504 s, not at 1.504 s.
    model().navigation().selectScene("two");
    rig.advance(504ms);
    EXPECT_NEAR(model().playback().playhead(), 0.504, near);

    model().setSelectedSceneID("gone");
    rig.advance(1s);
    EXPECT_NEAR(model().playback().playhead(), 0.504, near);
    EXPECT_TRUE(model().playback().isPlaying()) << "only a pause stops playing";
    // No timer is left waiting, so a scene that is gone costs no further ticks even though the
    // model still counts as playing.
    EXPECT_EQ(rig.timers->pending(), 0u) << "the loop ended";
}

TEST_F(AppModelPlayback, pauseStopsTheLoopAndTheMusicWhereTheyAre)
{
    AudioPlayer& player = music("0");
    model().playback().play();
    rig.advance(1s);
    ASSERT_TRUE(player.isPlaying());
    model().playback().pause();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(model().playback().isPlaying());
    rig.advance(1s);
    EXPECT_NEAR(model().playback().playhead(), 1.0, near);
    EXPECT_EQ(rig.timers->pending(), 0u);

    // The log starts after the first pause, so it shows that pausing what is already paused emits
    // nothing.
    test::SignalLog log(model().playback());
    model().playback().pause();
    EXPECT_EQ(log.fired(), Names{});
}

TEST_F(AppModelPlayback, theMusicIsSoughtOnlyWhenItDrifts)
{
    // Scene "two" starts at 4 s; with the offset 1.5 s and the playhead at 1 s
    // the music belongs at 6.5 s, and at 6.508 s after the first tick.
    struct Case {
        const char* name;
        double playerAt;
        bool playing;
        double afterTick;
    };
    // The music belongs at 4 + 1 + 1.5 = 6.5 s. A player at 6.47 s is not touched and simply plays
    // on for 8 ms to 6.478 s; the one at 6.56 s is set to 6.508 s, the place that belongs to the
    // first tick.
    const Case cases[] = {
        {"3 ms behind is left alone", 6.47, true, 6.478},
        {"6 ms ahead is sought", 6.56, true, 6.508},
        {"a paused player is sought and started", 6.5, false, 6.508},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioPlayer& player = music("1.5");
        model().navigation().selectScene("two");
        model().playback().seekScene(1);
        player.setCurrentTime(c.playerAt);
        if (c.playing)
            player.play();
        else
            player.pause();
        model().playback().play();
        rig.advance(8ms);
        EXPECT_TRUE(player.isPlaying());
        EXPECT_NEAR(player.currentTime(), c.afterTick, near);
        // Pausing and returning to scene "one" keeps a case from running on into the next, which
        // loads the project again.
        model().playback().pause();
        model().navigation().selectScene("one");
    }
}

TEST_F(AppModelPlayback, musicThatStartsLaterWaitsAtItsBeginning)
{
    // An offset of -2 means that the music begins 2 s into the video. The player is deliberately
    // left running at 3 s, so the first tick has to stop it and take it back to 0.
    AudioPlayer& player = music("-2");
    player.setCurrentTime(3);
    player.play();
    model().playback().play();
    rig.advance(8ms);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.currentTime(), 0);
    rig.advance(1900ms);
    EXPECT_FALSE(player.isPlaying()) << "held, not restarted on every tick";
    EXPECT_EQ(player.currentTime(), 0);
    rig.advance(200ms);
    EXPECT_TRUE(player.isPlaying());
    // By now 2.108 s have been advanced, so the music has just begun. The tolerance is slightly
    // more than one 8 ms tick, since the player and the playhead need not have moved in the same
    // step.
    EXPECT_NEAR(player.currentTime(), model().playback().playhead() - 2, 0.009);
}

TEST_F(AppModelPlayback, seekingTheVideoStaysInsideIt)
{
    // Times before the start become 0 and times after the end become 6, the full length. Without a
    // project the length is 0, so each seek ends at 0.
    for (const auto& [to, expected] : {std::pair{-3.0, 0.0}, {2.5, 2.5}, {99.0, 6.0}}) {
        model().playback().seekVideo(to);
        EXPECT_EQ(model().playback().videoTime(), expected) << to;
    }
    test::ModelRig empty;
    empty.model().playback().seekVideo(2);
    EXPECT_EQ(empty.model().playback().videoTime(), 0);
}

TEST_F(AppModelPlayback, theSceneAtTheVideoTimeIsTheIncomingOneDuringATransition)
{
    // The crossfade of 1 s makes the scenes overlap, so "two" begins at 3 s instead of 4 s. At 3.5
    // s both are on screen and the incoming one is the answer; without the transition it would
    // still be "one".
    project.write("timeline.json", R"({"version":1,"name":"Fixture","fps":30,"width":1280,"height":720,
        "scenes":["one","two"],"audio":[],"transitions":{"one":{"type":"crossfade","dur":{"ms":1000}}}})");
    open();
    const std::pair<double, const char*> expected[] = {{1, "one"}, {3.5, "two"}, {4.5, "two"}};
    for (const auto& [time, scene] : expected) {
        model().playback().seekVideo(time);
        ASSERT_TRUE(model().playback().sceneAtVideoTime()) << time;
        EXPECT_EQ(model().playback().sceneAtVideoTime()->sceneId, scene) << time;
    }
    test::ModelRig empty;
    EXPECT_FALSE(empty.model().playback().sceneAtVideoTime());
}

} // namespace
} // namespace zoetra
