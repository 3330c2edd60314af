// The sample project as the application ships it: it loads, resolves without a
// timing issue, every scene builds and every scene draws a frame.
#include "kit/core/project/Project.hpp"
#include "kit/core/text/Uuid.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/ProjectInstaller.hpp"

#include "testing/FrameColours.hpp"
#include "testing/Player.hpp"
#include "testing/SceneBundle.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>


namespace zoetra {
namespace {

TEST(SampleProject, loadsResolvesCleanlyBuildsAndDrawsEveryScene)
{
    test::TemporaryFolder folder;
    const auto root = folder.path() / "Sample";
    ProjectInstaller::createSample(root);

    const Project project = Project::load(root);
    const ResolvedVideo video = project.resolver().resolveVideo(project.scenes);
    for (const TimingIssue& issue : video.issues)
        ADD_FAILURE() << issue.description();
    ASSERT_GE(video.scenes.size(), 3u);
    EXPECT_TRUE(project.timeline.tempo.has_value());
    EXPECT_FALSE(video.layers.empty()) << "a whole-video layer";
    size_t transitions = 0, cues = 0;
    for (const ResolvedScene& scene : video.scenes) {
        transitions += scene.transitionIn.has_value();
        cues += scene.cues.size();
    }
    EXPECT_GE(transitions, 2u);
    EXPECT_GE(cues, 3u);

    for (const ResolvedScene& scene : video.scenes)
        ASSERT_EQ(test::bundleScene(root, scene.sceneId), "") << scene.sceneId;

    test::Player player(root, QSize(video.scenes.front().width, video.scenes.front().height));
    for (const ResolvedScene& scene : video.scenes) {
        SCOPED_TRACE(scene.sceneId);
        player.load(QString::fromStdString("/build/" + scene.sceneId + ".mjs?v=" + makeUuidString()),
                    QString::fromStdString(scene.toJSON().encoded()));
        for (double t : {scene.duration * 0.25, scene.duration * 0.75})
            EXPECT_GE(test::colourCount(player.frameAt(t)), 3u) << "a frame with something on it at " << t;
    }
    for (const QJsonObject& error : player.messagesOf("error"))
        ADD_FAILURE() << error.value("message").toString().toStdString();
}

} // namespace
} // namespace zoetra
