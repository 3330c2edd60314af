/*
 * Runs Playback on a timer source that the test advances by hand, so the scene's clock, the
 * video's clock and the music's position can be checked to the tick without waiting. The rig
 * supplies the selected scene, the video, the mode and the music offset through callbacks, and
 * tests change them under a running loop to see the next tick react. Seeks place the clocks, play
 * starts a loop on the clock the mode calls for, and pause ends it. The music tests load a silent
 * WAV file and compare the player's position with the clock.
 */
#include "app/model/Playback.hpp"
#include "tests/testing/SignalLog.hpp"
#include "tests/testing/SilentAudio.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/VirtualTimerSource.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WavFile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Names = std::set<std::string>;

// The clocks add up many small ticks, so their sums are compared with a tolerance; values set by a
// seek are compared exactly.
constexpr double near = 1e-9;

ResolvedScene scene(std::string sceneId, double start, double duration)
{
    ResolvedScene scene;
    scene.sceneId = std::move(sceneId);
    scene.start = start;
    scene.duration = duration;
    scene.fps = 30;
    return scene;
}

/// Playback on virtual time of a 6 s video: scene "one" from 0 s to 4 s and
/// scene "two" from 4 s to 6 s, at 30 fps. The test plays the part of the
/// model: it chooses the selected scene, the preview mode and the music
/// offset, and changes the video under a running loop.
struct PlaybackRig {
    // Null without a video, without a selection or for an id the video does not have. The pointer
    // leads into the video's own list, so it is good only until that list changes or the video is
    // reset.
    const ResolvedScene* selectedScene() const
    {
        if (!video || !selected)
            return nullptr;
        const auto found = std::find_if(video->scenes.begin(), video->scenes.end(),
                                        [this](const ResolvedScene& scene) { return scene.sceneId == *selected; });
        return found == video->scenes.end() ? nullptr : &*found;
    }

    /// Stands in for a timing reload that gives every scene and the video `duration`.
    void retime(double duration)
    {
        // The starts stay as they were: after retime(2.5) scene "two" still starts at 4 s, beyond
        // the video's end, which is enough for tests that look at lengths.
        for (ResolvedScene& each : video->scenes)
            each.duration = duration;
        video->duration = duration;
    }

    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    std::optional<ResolvedVideo> video = ResolvedVideo{{scene("one", 0, 4), scene("two", 4, 2)}, {}, 6, {}};
    std::optional<std::string> selected = "one";
    PreviewMode mode = PreviewMode::scene;
    double musicOffset = 0;
    // Declared last, since it is built from the timers and its callbacks read the members above.
    // They hold this rig's address, so a rig must not be copied or moved.
    Playback playback{timers, test::silentAudioOn(timers),
                      Playback::Sources{
                          .selectedScene = [this] { return selectedScene(); },
                          .video = [this] { return video ? &*video : nullptr; },
                          .previewMode = [this] { return mode; },
                          .musicOffset = [this] { return musicOffset; },
                      }};
};

// Gives a test the rig's members directly; tests that need a fresh state for each case make a
// PlaybackRig of their own instead.
struct PlaybackTest : ::testing::Test, PlaybackRig {};

TEST_F(PlaybackTest, playStartsFromTheClockUnlessItStandsOnTheLastFrame)
{
    struct Case {
        const char* name;
        PreviewMode mode;
        double from;
        // For the scene the limit is one frame before its end, 2 - 1/30 = 1.967: 1.97 starts over
        // and 1.96 plays on. For the video it is 6 - 1/60 = 5.983, so 5.99 starts over and 5.98
        // plays on.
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
    selected = "two";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mode = c.mode;
        // Both clocks are placed in every case, and the mode then decides which of them play looks
        // at.
        playback.seekScene(c.from);
        playback.seekVideo(c.from);
        playback.play();
        EXPECT_TRUE(playback.isPlaying());
        // Compared exactly, because no timer has run since play and the clock holds just what play
        // left in it.
        EXPECT_EQ(c.mode == PreviewMode::scene ? playback.playhead() : playback.videoTime(), c.startsAt);
        playback.pause();
    }
}

TEST_F(PlaybackTest, nothingPlaysWithoutSomethingToPlayThatHasALength)
{
    struct Case {
        const char* name;
        PreviewMode mode;
        std::optional<std::string> selected;
        // None removes the video itself; 0 keeps it and takes the length from it and its scenes.
        std::optional<double> length;
    };
    const Case cases[] = {
        {"no selected scene", PreviewMode::scene, std::nullopt, 4},
        {"a selected scene that is not in the video", PreviewMode::scene, "gone", 4},
        {"a scene without length", PreviewMode::scene, "one", 0},
        {"no video", PreviewMode::video, "one", std::nullopt},
        {"a video without length", PreviewMode::video, "one", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackRig fixture;
        fixture.mode = c.mode;
        fixture.selected = c.selected;
        if (!c.length)
            fixture.video.reset();
        else
            fixture.retime(*c.length);
        // Created after the setup, so a silent log means that play itself changed nothing, not
        // even for a moment.
        test::SignalLog log(fixture.playback);
        fixture.playback.play();
        EXPECT_FALSE(fixture.playback.isPlaying());
        EXPECT_EQ(fixture.timers->pending(), 0u) << "no loop runs";
        EXPECT_EQ(log.fired(), Names{});
    }
}

TEST_F(PlaybackTest, theSceneClockFollowsElapsedTimeAndLoopsOverTheScene)
{
    selected = "two";
    // 1.95 + 0.048 gives 1.998, still inside the 2 s scene. The next 8 ms reach 2.006, which loops
    // round to 0.006.
    playback.seekScene(1.95);
    playback.play();
    timers->advance(48ms);
    EXPECT_NEAR(playback.playhead(), 1.998, near);
    timers->advance(8ms);
    EXPECT_NEAR(playback.playhead(), 0.006, near) << "the remainder after the end, not 0";
    timers->advance(1s);
    EXPECT_NEAR(playback.playhead(), 1.006, near);
    EXPECT_EQ(playback.videoTime(), 0) << "the video's clock stays";
}

TEST_F(PlaybackTest, lateTicksAddTheTimeThatReallyPassed)
{
    // Each 8 ms tick comes 12 ms late, so 20 ms pass between ticks. Counting 8 ms for each of the
    // 50 ticks would move the clock by only 0.4 s in this second.
    timers->runLate(12ms);
    playback.play();
    timers->advance(1s);
    EXPECT_NEAR(playback.playhead(), 1.0, near) << "50 ticks of 20 ms, not 50 of 8 ms";
}

TEST_F(PlaybackTest, theWholeVideoLoopsOnItsOwnClock)
{
    mode = PreviewMode::video;
    // Away from 0, so that a scene clock wrongly reset by the video's loop would be noticed.
    playback.seekScene(1);
    playback.seekVideo(5.5);
    playback.play();
    timers->advance(400ms);
    EXPECT_NEAR(playback.videoTime(), 5.9, near);
    // 5.9 + 0.2 = 6.1, which is 0.1 s past the end of the 6 s video.
    timers->advance(200ms);
    EXPECT_NEAR(playback.videoTime(), 0.1, near);
    EXPECT_EQ(playback.playhead(), 1) << "the scene's clock stays";
}

TEST_F(PlaybackTest, pauseKeepsThePositionAndPlayResumesThere)
{
    playback.play();
    timers->advance(1s);
    playback.pause();
    EXPECT_FALSE(playback.isPlaying());
    // Time that passes while paused must not be added, neither now nor when playing resumes.
    timers->advance(1s);
    EXPECT_NEAR(playback.playhead(), 1.0, near);
    EXPECT_EQ(timers->pending(), 0u) << "the loop ended";

    test::SignalLog log(playback);
    playback.pause();
    EXPECT_EQ(log.fired(), Names{}) << "a second pause changes nothing";

    playback.play();
    // 504 ms is 63 whole ticks of 8 ms, so the clock lands exactly on the time that was advanced.
    timers->advance(504ms);
    EXPECT_NEAR(playback.playhead(), 1.504, near);
}

TEST_F(PlaybackTest, playingAgainReplacesTheRunningLoop)
{
    playback.play();
    // No pause in between: the second call has to end the first loop itself, or both would add to
    // the same clock.
    playback.play();
    timers->advance(1s);
    EXPECT_NEAR(playback.playhead(), 1.0, near) << "two loops would play at double speed";
}

TEST_F(PlaybackTest, theSceneLoopFollowsTheSelectionAndEndsWhenTheSceneIsGone)
{
    playback.play();
    timers->advance(1s);
    selected = "two";
    playback.seekScene(0);
    // 2.504 s of play over a 2 s scene leave 0.504. Had the loop kept the 4 s of "one", the
    // playhead would stand at 2.504.
    timers->advance(2504ms);
    EXPECT_NEAR(playback.playhead(), 0.504, near) << "looped over the 2 s of the newly selected scene";

    // The callback now gives null, so the next tick ends the loop and leaves the playhead where it
    // was.
    selected = "gone";
    timers->advance(1s);
    EXPECT_NEAR(playback.playhead(), 0.504, near);
    EXPECT_TRUE(playback.isPlaying()) << "only a pause stops playing";
    EXPECT_EQ(timers->pending(), 0u) << "the loop ended";
}

TEST_F(PlaybackTest, theVideoLoopEndsWhenTheVideoIsGone)
{
    mode = PreviewMode::video;
    playback.play();
    timers->advance(1s);
    // Resets the video under the running loop, which must ask for it again on each tick and not
    // keep a pointer to the old one.
    video.reset();
    timers->advance(1s);
    EXPECT_NEAR(playback.videoTime(), 1.0, near);
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_EQ(timers->pending(), 0u);
}

TEST_F(PlaybackTest, aTargetThatLosesItsLengthHoldsTheClockAtZero)
{
    for (const PreviewMode played : {PreviewMode::scene, PreviewMode::video}) {
        SCOPED_TRACE(played == PreviewMode::scene ? "scene" : "video");
        PlaybackRig fixture;
        fixture.mode = played;
        fixture.playback.play();
        fixture.timers->advance(500ms);
        // The clock being played stands at 0.5 s when its length goes. A remainder over a length
        // of zero is not a number, so this case needs a result of its own, which is 0.
        fixture.retime(0);
        fixture.timers->advance(100ms);
        EXPECT_EQ(fixture.playback.playhead(), 0);
        EXPECT_EQ(fixture.playback.videoTime(), 0);
        // Unlike a target that is gone, one without length does not end playing.
        EXPECT_TRUE(fixture.playback.isPlaying());
    }
}

TEST_F(PlaybackTest, seekingStaysInsideTheSceneAndTheVideo)
{
    struct Case {
        const char* name;
        // The same value goes to both clocks, and each one limits it by its own length: 5 is cut
        // to 4 for the scene but stands for the 6 s video.
        double to;
        double playhead;
        double videoTime;
    };
    // Scene "one" lasts 4 s, the video 6 s.
    const Case cases[] = {
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {"before the start", -3, 0, 0},
        {"inside both", 2.5, 2.5, 2.5},
        {"past the scene's end", 5, 4, 5},
        {"past the video's end", 99, 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playback.seekScene(c.to);
        playback.seekVideo(c.to);
        EXPECT_EQ(playback.playhead(), c.playhead);
        EXPECT_EQ(playback.videoTime(), c.videoTime);
    }

    // From here on there is nothing to measure against, and the two clocks differ: the playhead
    // can still be moved, the video time can't.
    selected.reset();
    video.reset();
    playback.seekScene(-1);
    EXPECT_EQ(playback.playhead(), 0) << "without a scene only raised to 0";
    playback.seekScene(9);
    EXPECT_EQ(playback.playhead(), 9) << "without a scene nothing limits it above";
    playback.seekVideo(2);
    // The 6 is left over from the last case above, where 99 was cut to the video's length.
    EXPECT_EQ(playback.videoTime(), 6) << "without a video nothing moves";
}

TEST_F(PlaybackTest, aWriteOfTheSameValueNotifiesNobody)
{
    test::SignalLog log(playback);
    // Both clocks start at 0 and nothing plays, so each of these four calls finds its result
    // already in place.
    playback.seekScene(0);
    playback.seekVideo(0);
    playback.pause();
    playback.keepInsideTiming();
    EXPECT_EQ(log.fired(), Names{});

    playback.seekScene(1.5);
    EXPECT_EQ(log.fired(), Names{"playheadChanged"});
    log.clear();
    playback.play();
    playback.seekVideo(2);
    // No timer has run since play, so the playhead has not moved and its signal is rightly missing
    // from the set.
    EXPECT_EQ(log.fired(), (Names{"isPlayingChanged", "videoTimeChanged"}));
}

TEST_F(PlaybackTest, aShorterTimingBringsTheClocksBackInside)
{
    playback.seekScene(3.5);
    playback.seekVideo(5.5);
    // Shorter than both clocks. A new timing alone moves neither of them; keepInsideTiming has to
    // be called after it.
    retime(2.5);
    playback.keepInsideTiming();
    EXPECT_EQ(playback.playhead(), 2.5);
    EXPECT_EQ(playback.videoTime(), 2.5);

    selected.reset();
    retime(1);
    playback.keepInsideTiming();
    // The scenes are now 1 s long, yet the playhead keeps 2.5, while the video time is cut to the
    // new length.
    EXPECT_EQ(playback.playhead(), 2.5) << "no selected scene, nothing to fit the playhead into";
    EXPECT_EQ(playback.videoTime(), 1);
}

TEST_F(PlaybackTest, theSceneAtTheVideoTimeIsTheIncomingOneDuringATransition)
{
    // "two" starts half a second before "one" ends.
    video->scenes[1].start = 3.5;
    // "two" lasts 2 s from 3.5 s, so the video ends at 5.5 s, and both scenes cover the time from
    // 3.5 s to 4 s.
    video->duration = 5.5;
    // At 3.5 and 3.99 both scenes fit and the one that starts later wins; at 1 and 4.5 only one of
    // them fits.
    const std::pair<double, const char*> expected[] = {{1, "one"}, {3.5, "two"}, {3.99, "two"}, {4.5, "two"}};
    for (const auto& [time, sceneId] : expected) {
        playback.seekVideo(time);
        ASSERT_TRUE(playback.sceneAtVideoTime()) << time;
        EXPECT_EQ(playback.sceneAtVideoTime()->sceneId, sceneId) << time;
    }
    // A seek may put the clock on the very end, but a scene's end does not belong to the scene, so
    // none is found there.
    playback.seekVideo(5.5);
    EXPECT_FALSE(playback.sceneAtVideoTime()) << "the end of the video";
    video.reset();
    EXPECT_FALSE(playback.sceneAtVideoTime());
}

/// The same playback with ten seconds of silent music loaded.
struct PlaybackWithMusic : PlaybackTest {
    void SetUp() override
    {
        // 80,000 samples on one channel at 8,000 a second make the ten seconds.
        test::writeWavFile(folder.path() / "song.wav", std::vector<float>(10 * 8000, 0.0f), 1, 8000);
        playback.loadMusic(folder.path() / "song.wav");
        // The player appears some time after loadMusic returns. The check is fatal so that no test
        // body runs without a player to refer to.
        ASSERT_TRUE(test::waitUntil([this] { return playback.musicPlayer().player() != nullptr; }));
    }

    // Needs loaded music, as it goes through the pointer unchecked. The reference must not be kept
    // over another loadMusic, which can take the player away.
    AudioPlayer& player() { return *playback.musicPlayer().player(); }

    test::TemporaryFolder folder;
};

TEST_F(PlaybackWithMusic, theMusicFollowsTheClockBeingPlayedPlusTheOffset)
{
    struct Case {
        const char* name;
        PreviewMode mode;
        // Where the music stands after one 8 ms tick: 6.508 s when a scene is played and 3.508 s
        // for the whole video.
        double musicAfterTick;
    };
    // Scene "two" starts at 4 s; its playhead stands at 1 s, the video time at
    // 2 s, and the music's offset is 1.5 s.
    const Case cases[] = {
        {"a scene: its start, the playhead and the offset", PreviewMode::scene, 4 + 1 + 1.5 + 0.008},
        {"the whole video: the video time and the offset", PreviewMode::video, 2 + 1.5 + 0.008},
    };
    selected = "two";
    musicOffset = 1.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mode = c.mode;
        // Placed anew for each case, because the tick of the case before has moved one of the
        // clocks.
        playback.seekScene(1);
        playback.seekVideo(2);
        playback.play();
        timers->advance(8ms);
        EXPECT_TRUE(player().isPlaying());
        EXPECT_NEAR(player().currentTime(), c.musicAfterTick, near);
        playback.pause();
        EXPECT_FALSE(player().isPlaying()) << "pausing pauses the music";
    }
}

TEST_F(PlaybackWithMusic, theMusicIsSoughtOnlyWhenItDrifts)
{
    // The music belongs at 6.5 s, and at 6.508 s after the first tick.
    struct Case {
        const char* name;
        // The player's position just before play, against the 6.5 s where the music belongs.
        double playerAt;
        bool playing;
        double afterTick;
    };
    // 30 ms of drift is tolerated, so the player runs on from 6.47 to 6.478; 60 ms is not, so it
    // is brought back to 6.508. The paused player has no drift at all and must still be started.
    const Case cases[] = {
        {"30 ms behind is left alone", 6.47, true, 6.478},
        {"60 ms ahead is sought", 6.56, true, 6.508},
        {"a paused player is sought and started", 6.5, false, 6.508},
    };
    selected = "two";
    // "two" starts at 4 s, the playhead is put at 1 s, and the 1.5 s offset brings the music to
    // 6.5 s.
    musicOffset = 1.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playback.seekScene(1);
        // Set before play, so the loop meets a player that is already out of place or stopped.
        player().setCurrentTime(c.playerAt);
        if (c.playing)
            player().play();
        else
            player().pause();
        playback.play();
        timers->advance(8ms);
        EXPECT_TRUE(player().isPlaying());
        EXPECT_NEAR(player().currentTime(), c.afterTick, near);
        playback.pause();
    }
}

TEST_F(PlaybackWithMusic, musicThatStartsLaterWaitsAtItsBeginning)
{
    // The music belongs at the playhead minus 2 s, which lies before its beginning for the first
    // two seconds.
    musicOffset = -2;
    // The player runs at a wrong place, so the first tick has to both stop it and take it back to
    // 0.
    player().setCurrentTime(3);
    player().play();
    playback.play();
    timers->advance(8ms);
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(player().currentTime(), 0);
    // 1.908 s have been played in all, still short of the 2 s at which the music begins.
    timers->advance(1900ms);
    EXPECT_FALSE(player().isPlaying()) << "held, not restarted on every tick";
    EXPECT_EQ(player().currentTime(), 0);
    timers->advance(200ms);
    EXPECT_TRUE(player().isPlaying());
    // The music starts on a tick, not in between, so it may be off by up to one tick of 8 ms; the
    // tolerance is just above that.
    EXPECT_NEAR(player().currentTime(), playback.playhead() - 2, 0.009);
}

TEST_F(PlaybackWithMusic, theClocksRunOnWhenTheMusicIsTakenAway)
{
    playback.play();
    timers->advance(500ms);
    // Unloads the music in the middle of a loop, whose later ticks must then cope without a
    // player.
    playback.loadMusic(std::nullopt);
    timers->advance(500ms);
    EXPECT_EQ(playback.musicPlayer().player(), nullptr);
    // The full second is counted, since the clock runs on the timers and does not take its time
    // from the music.
    EXPECT_NEAR(playback.playhead(), 1.0, near);
    EXPECT_TRUE(playback.isPlaying());
}

} // namespace
} // namespace zoetra
