// The shipped sample project rendered by the application's own frame renderer:
// every scene gives frames with something on them.
#include "app/render/FrameRenderer.hpp"
#include "kit/core/project/Project.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "testing/FrameColours.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>


namespace zoetra {
namespace {

// The project is taken by value, so the coroutine owns the scenes that its loop refers to across
// each co_await.
QCoro::Task<std::vector<QImage>> renderEveryScene(Project project)
{
    FrameRenderer renderer(static_cast<int>(project.timeline.width), static_cast<int>(project.timeline.height), 0.5);
    std::vector<QImage> frames;
    for (const SceneDocument& scene : project.scenes) {
        // One renderer serves all scenes, so each is loaded before its capture. Frames are added
        // in project order, which lets the test pair frames[i] with scenes[i].
        co_await renderer.load(project, scene.id, true);
        QImage frame = co_await renderer.capture(0.75);
        frames.push_back(frame);
    }
    co_return frames;
}

TEST(SampleRender, everySceneRendersANonBlankFrame)
{
    test::TemporaryFolder folder;
    const auto root = folder.path() / "Sample";
    ProjectInstaller::createSample(root);
    const Project project = Project::load(root);
    const std::vector<QImage> frames = test::runTask(renderEveryScene(project));
    // A mismatch has to stop the test here, because the loop indexes scenes by frame number.
    ASSERT_EQ(frames.size(), project.scenes.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].size(), FrameRenderer::pixelSize(project.timeline.width, project.timeline.height, 0.5));
        // A blank frame has a single colour.
        EXPECT_GE(test::colourCount(frames[i]), 3u) << project.scenes[i].id;
    }
}

} // namespace
} // namespace zoetra
