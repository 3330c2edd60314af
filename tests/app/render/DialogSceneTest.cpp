// A scene whose layer opens JavaScript dialogs on every frame renders and exports
// through the real player page, esbuild, headless Chromium and FFmpeg: every
// dialog is dismissed as it opens instead of holding the page.
#include "app/export/VideoExporter.hpp"
#include "app/render/FrameRenderer.hpp"
#include "kit/core/project/Project.hpp"

#include "testing/Ffprobe.hpp"
#include "testing/Files.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"
#include "testing/WaitUntil.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

// Red where every confirm was answered "no", green otherwise; it also asks
// before the page is left.
const char* const nagSource = R"TSX(
import { defineLayer, useFrame } from "@zoetra/runtime";

export const Nag = defineLayer({
  fill: true,
  component: () => {
    const frame = useFrame();
    alert("frame " + frame);
    const confirmed = confirm("keep going?");
    window.onbeforeunload = (event) => { event.preventDefault(); return "stay"; };
    return <div style={{ position: "absolute", left: 0, top: 0, width: 80, height: 90,
                         background: confirmed ? "#00ff00" : "#ff0000" }} />;
  },
});
)TSX";

class DialogScene : public ::testing::Test {
protected:
    DialogScene()
    {
        const auto root = folder.path();
        test::writeFile(root / "timeline.json", R"({"version": 1, "name": "Nag", "fps": 30, "width": 160,
            "height": 90, "scenes": ["nag"], "audio": []})");
        test::writeFile(root / "scenes/nag/scene.json", R"({"id": "nag", "duration": {"ms": 500},
            "background": "#000000", "layers": [{"id": "nag", "type": "Nag", "x": 80, "y": 45}]})");
        test::writeFile(root / "scenes/nag/Nag.tsx", nagSource);
    }

    test::TemporaryFolder folder;
};

QCoro::Task<std::vector<QImage>> renderFrames(Project project, std::vector<double> times)
{
    FrameRenderer renderer(160, 90, 1.0);
    co_await renderer.load(project, "nag", true);
    std::vector<QImage> frames;
    for (const double t : times)
        frames.push_back(co_await renderer.capture(t));
    co_return frames;
}

TEST_F(DialogScene, rendersWithEveryDialogDismissed)
{
    const Project project = Project::load(folder.path());
    const std::vector<QImage> frames = test::runTask(renderFrames(project, {0, 0.2, 0.4}));
    ASSERT_EQ(frames.size(), 3u);
    for (const QImage& frame : frames) {
        ASSERT_EQ(frame.size(), QSize(160, 90));
        EXPECT_EQ(frame.pixelColor(40, 45), QColor(255, 0, 0));
        EXPECT_EQ(frame.pixelColor(120, 45), QColor(0, 0, 0));
    }
}

TEST_F(DialogScene, exportsWithEveryDialogDismissed)
{
    const Project project = Project::load(folder.path());
    VideoExporter::Options options;
    options.pageCount = 1;
    VideoExporter exporter(options);
    test::TemporaryFolder out;
    const auto destination = out.path() / "nag.mp4";
    exporter.start(project, project.resolver().resolveVideo(project.scenes), ExportSettings{}, destination);
    ASSERT_TRUE(test::waitUntil([&] { return exporter.state().kind != VideoExporter::State::Kind::rendering; }, 180s));
    EXPECT_EQ(exporter.state().kind, VideoExporter::State::Kind::finished) << exporter.state().message;
    EXPECT_EQ(test::framePresentationTimes(destination).size(), 15u);
}

} // namespace
} // namespace zoetra
