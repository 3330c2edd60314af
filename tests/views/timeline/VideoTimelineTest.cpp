// The whole-video timeline on the real model over the sample project (Hello,
// On the beat and End card, 4 s each, joined by a push and a zoom of a beat).
#include "app/model/OpenProject.hpp"
#include "app/model/Playback.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/model/Selection.hpp"
#include "app/views/timeline/VideoTimeline.hpp"

#include "app/session/AppModel.hpp"
#include "app/views/concerns/EditorViewConcerns.hpp"
#include "app/views/timeline/LayerTimeline.hpp"
#include "app/views/timeline/MusicLane.hpp"
#include "app/views/timeline/TimelinePanel.hpp"
#include "app/views/timeline/VideoRuler.hpp"
#include "app/views/timeline/VideoScenesStrip.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "tests/testing/DoubleClick.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/TimelineConcerns.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

void sendMouse(QWidget& widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget.mapTo(widget.window(), local), widget.mapToGlobal(local), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

class VideoTimelineTest : public ::testing::Test {
protected:
    VideoTimelineTest()
    {
        ProjectInstaller::createSample(folder.path() / "Sample");
        model().open(folder.path() / "Sample", false);
        rig.advance(0ms);
        model().setPreviewMode(PreviewMode::video);
        timeline = std::make_unique<VideoTimeline>(test::videoTimelineConcerns(model()));
        timeline->resize(900, 200);
        timeline->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(timeline.get()));
    }

    AppModel& model() { return rig.model(); }
    /// Gives the open sample a song's analysis and its waveform, as an import does.
    void addMusic()
    {
        const std::filesystem::path root = folder.path() / "Sample";
        test::writeFile(root / "audio.json",
                        R"({"file":"assets/audio/song.m4a","bpm":120,"beats":[0,0.5,1],"downbeats":[0]})");
        test::writeFile(root / ".zoetra/waveform.json", R"({"rate":100,"peaks":[0.5,1]})");
        model().openProject().reload(root);
    }
    VideoScenesStrip& strip() { return timeline->scenesStrip(); }
    double length() { return model().openProject().video()->duration; }

    test::TemporaryFolder folder;
    test::ModelRig rig;
    std::unique_ptr<VideoTimeline> timeline;
};

TEST_F(VideoTimelineTest, aPressOrDragOnTheStripPausesAndSeeksWithinTheVideo)
{
    EXPECT_EQ(timeline->caption().text(), "3 scenes \u00B7 11.00s");
    const double w = strip().width();
    model().playback().play();
    ASSERT_TRUE(model().playback().isPlaying());
    sendMouse(strip(), QEvent::MouseButtonPress, {w / 4, 40}, Qt::LeftButton);
    EXPECT_FALSE(model().playback().isPlaying());
    EXPECT_NEAR(model().playback().videoTime(), length() / 4, 1e-9);
    sendMouse(strip(), QEvent::MouseMove, {w + 50, 40}, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(model().playback().videoTime(), length()) << "clamped at the end";
    sendMouse(strip(), QEvent::MouseMove, {-30, 80}, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(model().playback().videoTime(), 0) << "clamped at the start";
    sendMouse(strip(), QEvent::MouseButtonRelease, {-30, 80}, Qt::NoButton);

    model().playback().play();
    VideoRuler& ruler = timeline->ruler();
    sendMouse(ruler, QEvent::MouseButtonPress, {ruler.width() / 2.0, 10}, Qt::LeftButton);
    EXPECT_FALSE(model().playback().isPlaying());
    EXPECT_NEAR(model().playback().videoTime(), length() / 2, 1e-9);
}

TEST_F(VideoTimelineTest, aDoubleClickOnABlockOpensThatSceneAtItsStart)
{
    model().navigation().selectScene("03-end");
    model().setPreviewMode(PreviewMode::video);
    model().playback().seekScene(1.5);
    // On the beat runs from 3.5 s to 7.5 s of 11.
    const QPointF onTheBeat(strip().width() * 6 / length(), 40);
    EXPECT_EQ(strip().toolTipAt(onTheBeat), "Double-click to edit On the beat");
    EXPECT_EQ(strip().toolTipAt({strip().width() * 6 / length(), 4}), "") << "above the blocks";
    test::doubleClick(strip(), onTheBeat.toPoint());
    EXPECT_EQ(model().windowState().previewMode(), PreviewMode::scene);
    EXPECT_EQ(model().selection().sceneId(), "02-beat");
    EXPECT_DOUBLE_EQ(model().playback().playhead(), 0);
}

TEST_F(VideoTimelineTest, theMusicLaneAndItsDividerShowOnlyWithAWaveform)
{
    EXPECT_FALSE(timeline->musicLane().isVisibleTo(timeline.get()));
    addMusic();
    EXPECT_TRUE(timeline->musicLane().isVisibleTo(timeline.get()));
    EXPECT_EQ(timeline->musicLane().height(), MusicLane::heightWithPhrases);
    EXPECT_EQ(timeline->musicLane().trackTitle().text(), "song");
    EXPECT_EQ(timeline->musicLane().tempo().text(), "120 BPM");

    model().music().removeMusic();
    EXPECT_FALSE(timeline->musicLane().isVisibleTo(timeline.get()));
}

TEST(VideoTimelineWithoutVideo, readsOneSecondAndScrubsNothing)
{
    test::ModelRig rig;
    VideoTimeline timeline(test::videoTimelineConcerns(rig.model()));
    timeline.resize(800, 200);
    timeline.show();
    EXPECT_EQ(timeline.caption().text(), "0 scenes \u00B7 1.00s");
    sendMouse(timeline.scenesStrip(), QEvent::MouseButtonPress, {300, 40}, Qt::LeftButton);
    EXPECT_EQ(rig.model().playback().videoTime(), 0);
}

TEST_F(VideoTimelineTest, thePanelPlacesItAndTheScenesOwnMusicLane)
{
    TimelinePanel panel(timelinePanelConcerns(model()), rig.settings());
    EXPECT_NE(panel.videoTimelinePlace().findChild<VideoTimeline*>(), nullptr);
    const MusicLane* sceneLane = panel.layerTimeline().musicLanePlace().findChild<MusicLane*>();
    ASSERT_NE(sceneLane, nullptr);
    EXPECT_EQ(sceneLane->height(), MusicLane::heightWithoutPhrases);
}

} // namespace
} // namespace zoetra
