// The stage as the program shows it: the real preview page on Qt WebEngine
// drawing the sample project's first scene, with the selection box laid over
// the bounds the page reports for the selected layer.
#include "app/model/Builds.hpp"
#include "app/model/Playback.hpp"
#include "app/model/Selection.hpp"
#include "app/platform/WebEnginePage.hpp"
#include "app/views/concerns/EditorViewConcerns.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/stage/PreviewFrame.hpp"
#include "app/views/stage/PreviewStage.hpp"
#include "app/views/stage/SelectionOverlay.hpp"
#include "kit/support/ProjectInstaller.hpp"

#include "app/session/AppModel.hpp"
#include "app/session/ProjectSession.hpp"
#include "tests/testing/FrameColours.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/SceneBundle.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WebEngineSetup.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QWebEngineView>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

TEST(StageLivePreview, showsTheSampleSceneWithTheBoxAroundTheSelectedLayer)
{
    ASSERT_TRUE(test::webEnginePrepared);
    test::TemporaryFolder folder;
    const auto root = folder.path() / "Sample";
    ProjectInstaller::createSample(root);
    const std::string sceneId = "01-hello";
    ASSERT_EQ(test::bundleScene(root, sceneId), "");

    test::ModelRig rig;
    AppModel& model = rig.model();
    model.open(root, false);
    model.setSelectedSceneID(sceneId);
    rig.advance(1s);
    ASSERT_TRUE(model.builds().versions().contains(sceneId));
    model.playback().seekScene(1.5);

    auto page = std::make_unique<WebEnginePage>(semantic::stageBackground());
    QWebEngineView* view = page->view();
    PreviewStage stage(previewStageConcerns(model), model.session().preview(), std::move(page), view);
    stage.resize(1000, 680);
    stage.show();

    // The page draws the scene, then reports the selected title's bounds.
    ASSERT_TRUE(test::waitUntil([&] { return test::colourCount(view->grab().toImage()) >= 3; }, 60s));
    model.select(std::string("title"));
    ASSERT_TRUE(test::waitUntil([&] { return model.selection().rect().has_value(); }, 30s));
    const QRectF bounds = *model.selection().rect();
    EXPECT_GT(bounds.width(), 0.2) << "the headline spans much of the frame";
    EXPECT_LT(bounds.width(), 1.0);

    SelectionOverlay& overlay = *stage.selectionOverlay();
    ASSERT_TRUE(overlay.showsBox());
    const QRectF box = selectionPlan::box(bounds, overlay.size());
    QImage shot;
    const QPoint topMiddle = stage.frame()->mapTo(&stage, QPoint(static_cast<int>(box.center().x()) + 30,
                                                                 static_cast<int>(std::round(box.top()))));
    const auto boxDrawn = [&] {
        shot = test::screenshot(stage, "stage-live-preview");
        for (int down = 0; down <= 2; ++down)
            if (test::near(shot.pixelColor(topMiddle + QPoint(0, down)), brand::selection(), 12))
                return true;
        return false;
    };
    EXPECT_TRUE(test::waitUntil(boxDrawn, 10s)) << shot.pixelColor(topMiddle).name().toStdString();
    const QRect frame = stage.frame()->geometry().translated(stage.frame()->parentWidget()->mapTo(&stage, QPoint()));
    EXPECT_GE(test::colourCount(shot.copy(frame)), 3u) << "the page's frame is in the stage's picture";
}

} // namespace
} // namespace zoetra
