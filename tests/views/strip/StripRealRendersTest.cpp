// The scene strip and the whole-video timeline as the program shows them: the
// sample project's thumbnails rendered by the real frame renderer in headless
// Chromium, and music imported from a generated WAVE file by the real importer.
#include "app/model/OpenProject.hpp"
#include "app/model/Playback.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/views/strip/SceneCard.hpp"
#include "app/views/concerns/EditorViewConcerns.hpp"
#include "app/views/strip/SceneStrip.hpp"
#include "app/views/timeline/MusicLane.hpp"
#include "app/views/timeline/MusicLanePlan.hpp"
#include "app/views/timeline/VideoScenesStrip.hpp"
#include "app/views/timeline/VideoTimeline.hpp"

#include "app/model/ProjectOperations.hpp"
#include "app/render/Bitmap.hpp"
#include "app/render/FrameRenderer.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "tests/testing/FrameColours.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/SyntheticMusic.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/TimelineConcerns.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WavFile.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// Every scene's frame a little past its middle, 320 wide, as the model's thumbnails are.
QCoro::Task<std::map<std::string, QImage>> renderThumbnails(Project project, std::vector<ResolvedScene> scenes)
{
    // The last argument brings the project's width down to 320: for a project 1280 wide it is
    // 0.25. One renderer serves the scenes one after another.
    FrameRenderer renderer(static_cast<int>(project.timeline.width), static_cast<int>(project.timeline.height),
                           320.0 / static_cast<double>(project.timeline.width));
    std::map<std::string, QImage> thumbnails;
    for (const ResolvedScene& scene : scenes) {
        // The scene has to be loaded before a frame of it can be captured, and both steps are
        // awaited, so no two scenes use the renderer at once.
        co_await renderer.load(project, scene.sceneId, true);
        // A scene of 4 s is captured at 2.2 s, a time counted from the scene's own start.
        const QImage frame = co_await renderer.capture(0.55 * scene.duration);
        thumbnails[scene.sceneId] = Bitmap::scaled(frame, 320);
    }
    co_return thumbnails;
}

// The scale is Qt's, from 0 for black to 255 for white; the limits 90 and 170 used below are
// points on it.
int lightness(const QColor& color) { return color.lightness(); }

TEST(StripRealRenders, showsRenderedThumbnailsAndTheImportedMusicsWaveform)
{
    // Declared first and so destroyed last: the model and the widgets below are gone before the
    // folder is.
    test::TemporaryFolder folder;
    const auto root = folder.path() / "Sample";
    ProjectInstaller::createSample(root);
    test::TrackRecipe recipe;
    recipe.seconds = 14;
    recipe.loudFromBar = 3;
    // The file's base name matters, because the music lane is expected to show "Drums" as the
    // track's title.
    test::writeWavFile(folder.path() / "Drums.wav", test::synthesiseTrack(recipe).samples, 1, recipe.sampleRate);

    test::ModelRig rig;
    rig.musicImporter = ProjectOperations::real().importMusic;
    AppModel& model = rig.model();
    model.open(root, false);
    rig.advance(0ms);
    // The rendering needs the opened project and its resolved scenes, so it follows the opening.
    // The pictures are handed over before the clock moves on by a second.
    rig.toolHost->pictures = test::runTask(renderThumbnails(*model.openProject().project(), model.openProject().scenes()));
    rig.advance(1s);
    model.music().importMusic(folder.path() / "Drums.wav");
    // The wait ends as soon as no analysis is running, which alone does not prove a result; the
    // two assertions after it check that a waveform and the project's music are there.
    ASSERT_TRUE(test::waitUntil([&] { return !model.music().analyzingMusic(); }, 120s));
    ASSERT_TRUE(model.music().waveform());
    ASSERT_TRUE(model.openProject().project()->music);

    SceneStrip strip(sceneStripConcerns(model));
    strip.resize(760, 118);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    const QImage stripShot = test::screenshot(strip, "scene-strip-rendered");
    // The picture's box is given in the card's coordinates. Moving it by the card's origin within
    // the strip gives the place in the screenshot.
    const QRect hello = SceneCard::pictureBox().translated(strip.card("01-hello")->mapTo(&strip, QPoint()));
    // Four pixels are cut from each side, so what is drawn along the picture's edge does not
    // count. A plain fill would give one colour.
    EXPECT_GE(test::colourCount(stripShot.copy(hello.adjusted(4, 4, -4, -4))), 3u) << "a rendered picture";

    model.setPreviewMode(PreviewMode::video);
    model.playback().seekVideo(1);
    VideoTimeline timeline(test::videoTimelineConcerns(model));
    timeline.resize(1000, 200);
    timeline.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&timeline));
    ASSERT_TRUE(timeline.musicLane().isVisibleTo(&timeline));
    EXPECT_EQ(timeline.musicLane().trackTitle().text(), "Drums");
    const QImage shot = test::screenshot(timeline, "video-timeline-music");

    // Hello (dark) meets On the beat (cream) under the push from 3.5 s to 4 s.
    VideoScenesStrip& scenes = timeline.scenesStrip();
    // Pixels for each second of the video: a strip 1000 wide over 10 s would give 100, putting 3.2
    // s at x = 320.
    const double secondsToX = scenes.width() / model.openProject().video()->duration;
    const QPoint beforeCut = scenes.mapTo(&timeline, QPoint(static_cast<int>(3.2 * secondsToX), 24));
    const QPoint afterCut = scenes.mapTo(&timeline, QPoint(static_cast<int>(4.3 * secondsToX), 24));
    EXPECT_LT(lightness(shot.pixelColor(beforeCut)), 90) << "Hello's dark frame";
    EXPECT_GT(lightness(shot.pixelColor(afterCut)), 170) << "On the beat's light frame";

    // The tallest bar of the waveform, in the lane's track.
    QWidget& track = timeline.musicLane().track();
    const MusicLanePlan lane = MusicLanePlan::of(model.music().waveform(), model.openProject().project()->music, 0,
                                                     model.openProject().video()->duration, track.size(), true);
    // An empty list has no largest element, and reading the result of the search below would then
    // be undefined.
    ASSERT_FALSE(lane.waveformBars.empty());
    const QRectF tallest = *std::max_element(lane.waveformBars.begin(), lane.waveformBars.end(),
                                             [](const QRectF& a, const QRectF& b) { return a.height() < b.height(); });
    ASSERT_GT(tallest.height(), 8);
    // The bar is 1.4 wide: the most covered pixel across it.
    QColor bar;
    // The bar's left edge is cut to a whole pixel, so four columns around it are looked at: one
    // before, the edge itself and two after.
    for (int dx = -1; dx <= 2; ++dx) {
        const QColor pixel = shot.pixelColor(track.mapTo(
            &timeline, QPoint(static_cast<int>(tallest.left()) + dx, static_cast<int>(tallest.center().y()))));
        // The default colour has 0 in each channel, so a pixel replaces it only if its red exceeds
        // its green. If none does, the difference stays 0 and the check below fails.
        if (pixel.red() - pixel.green() > bar.red() - bar.green())
            bar = pixel;
    }
    EXPECT_GT(bar.red() - bar.green(), 80) << "pink";
    EXPECT_GT(bar.red() - bar.blue(), 50) << "pink";
}

} // namespace
} // namespace zoetra
