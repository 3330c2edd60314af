#include "app/views/timeline/TransportState.hpp"

#include "app/model/Playback.hpp"
#include "app/session/AppModel.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/TimelineConcerns.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Position = TransportState::Position;

TEST(Timecode, roundsToHundredthsBeforeTakingMinutesAndShowsNothingItCannotRead)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> cases[] = {
        {0, "00:00.00"},
        {65.2, "01:05.20"},
        {6000, "100:00.00"},
        {59.999, "01:00.00"},
        {59.994, "00:59.99"},
        {119.995, "02:00.00"},
        {-1, "00:00.00"},
        {std::nan(""), "00:00.00"},
        {infinity, "00:00.00"},
        {-infinity, "00:00.00"},
        {1e300, "00:00.00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TransportState::timecode(seconds), text) << seconds;
}

/// Two scenes, "Opening" (2 s) and "Finale" (3 s), over music whose beats start
/// a quarter second in; four beats a bar.
class TransportStateTest : public ::testing::Test {
protected:
    TransportStateTest()
    {
        project.write("audio.json", R"({"bpm":240,"beats":[0.25,0.5,0.75,1,1.25,1.5,1.75],"downbeats":[0.25,1.25]})");
        model().open(project.root(), false);
        rig.advance(0ms);
    }
    AppModel& model() { return rig.model(); }

    test::ProjectFixture project{{{"intro", 2000, "[]", "Opening"}, {"outro", 3000, "[]", "Finale"}}};
    test::ModelRig rig;
};

TEST_F(TransportStateTest, showsTheScenesTimeAndItsBarAndBeatFromTheFirstBeatOn)
{
    model().setSelectedSceneID("intro");
    model().playback().seekScene(0.1);
    TransportState state = TransportState::of(test::transportConcerns(model()));
    EXPECT_TRUE(state.canPlay);
    EXPECT_EQ(state.current, "00:00.10");
    EXPECT_EQ(state.total, "/ 00:02.00");
    EXPECT_EQ(state.position, std::nullopt) << "before the first beat";
    EXPECT_TRUE(state.showsSnap);

    model().playback().seekScene(1.25);
    EXPECT_EQ(TransportState::of(test::transportConcerns(model())).position, (Position{"metronome", "Bar 2 \u00B7 Beat 1"}));
    model().playback().seekScene(0.76);
    EXPECT_EQ(TransportState::of(test::transportConcerns(model())).position, (Position{"metronome", "Bar 1 \u00B7 Beat 3"}));
}

TEST_F(TransportStateTest, withoutASceneCannotPlayAndTotalsNothing)
{
    model().setSelectedSceneID(std::nullopt);
    const TransportState state = TransportState::of(test::transportConcerns(model()));
    EXPECT_FALSE(state.canPlay);
    EXPECT_EQ(state.total, "/ 00:00.00");
    EXPECT_EQ(state.position, std::nullopt);
    EXPECT_TRUE(state.showsSnap);

    model().setPreviewMode(PreviewMode::video);
    EXPECT_FALSE(TransportState::of(test::transportConcerns(model())).canPlay) << "in the whole video too";
}

TEST_F(TransportStateTest, inTheWholeVideoShowsTheVideoTimeAndTheSceneUnderIt)
{
    model().setSelectedSceneID("intro");
    model().setPreviewMode(PreviewMode::video);
    model().playback().seekVideo(2.5);
    const TransportState state = TransportState::of(test::transportConcerns(model()));
    EXPECT_TRUE(state.canPlay);
    EXPECT_EQ(state.current, "00:02.50");
    EXPECT_EQ(state.total, "/ 00:05.00");
    EXPECT_EQ(state.position, (Position{"film", "Finale"}));
    EXPECT_FALSE(state.showsSnap);

    model().playback().seekVideo(5);
    EXPECT_EQ(TransportState::of(test::transportConcerns(model())).position, std::nullopt) << "no scene covers the video's very end";
}

} // namespace
} // namespace zoetra
