#include "app/views/stage/StagePlan.hpp"

#include "app/model/OpenProject.hpp"
#include "app/session/AppModel.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using stagePlan::Content;

TEST(StagePlan, whatFillsThePreviewArea)
{
    struct Case {
        const char* name;
        bool selectedScene, loadError, project, scenes;
        Content expected;
    };
    const Case cases[] = {
        {"a selected scene", true, false, true, true, Content::preview},
        {"a load error keeps the selected scene's preview", true, true, true, true, Content::preview},
        {"a load error with no scene to show", false, true, true, true, Content::loadError},
        {"a load error before any project", false, true, false, false, Content::loadError},
        {"no project yet", false, false, false, false, Content::spinner},
        {"a selection that no longer resolves", false, false, true, true, Content::spinner},
        {"a project without scenes", false, false, true, false, Content::empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stagePlan::content(c.selectedScene, c.loadError, c.project, c.scenes), c.expected) << c.name;
}

TEST(StagePlan, headerNamesThePlaceOfTheSelectedScene)
{
    std::vector<ResolvedScene> scenes(3);
    scenes[0].sceneId = "intro";
    scenes[1].sceneId = "middle";
    scenes[2].sceneId = "outro";
    EXPECT_EQ(stagePlan::scenePosition(scenes, "middle"), "Scene 2 of 3");
    EXPECT_EQ(stagePlan::scenePosition(scenes, "gone"), std::nullopt);
    EXPECT_EQ(stagePlan::scenePosition(scenes, std::nullopt), std::nullopt);
    EXPECT_EQ(stagePlan::sceneNameText("Big reveal"), "\u00B7 Big reveal");
}

TEST(StagePlan, headerShowsTheSceneNameOrItsIdWithoutOne)
{
    test::ProjectFixture project({{"intro", 2000, "[]", "Hello"}, {"middle"}, {"outro", 2000, "[]", "Bye"}});
    test::ModelRig rig;
    rig.model().open(project.root(), false);
    rig.advance(1s);
    EXPECT_EQ(stagePlan::sceneNameText(rig.model().openProject().sceneName("middle")), "\u00B7 middle");
    EXPECT_EQ(stagePlan::sceneNameText(rig.model().openProject().sceneName("outro")), "\u00B7 Bye");
}

TEST(StagePlan, issuesAreJoinedInOrder)
{
    EXPECT_EQ(stagePlan::issuesLine({}), "");
    EXPECT_EQ(stagePlan::issuesLine({{"intro", "Duration is zero."}, {"outro", "Unknown cue \"x\"."}}),
              "intro: Duration is zero. \u00B7 outro: Unknown cue \"x\".");
}

TEST(StagePlan, statusDescribesTheSceneOnlyWhileItsOwnTurnRuns)
{
    EXPECT_EQ(stagePlan::statusScopeKey("intro", {"scene:intro", "project"}), "scene:intro");
    EXPECT_EQ(stagePlan::statusScopeKey("intro", {"project"}), "project")
        << "the project's turn live-edits the scene";
    EXPECT_EQ(stagePlan::statusScopeKey("intro", {"scene:outro"}), "project");
}

TEST(StagePlan, theFrameKeepsTheSceneProportionsCentred)
{
    struct Case {
        const char* name;
        QRectF available;
        long long width, height;
        QRectF expected;
    };
    const Case cases[] = {
        {"wide space", {0, 0, 400, 100}, 1920, 1080, {111.1111111, 0, 177.7777778, 100}},
        {"tall space", {10, 20, 160, 400}, 1920, 1080, {10, 175, 160, 90}},
        {"no height counts as one", {0, 0, 1920, 1080}, 1920, 0, {0, 539.5, 1920, 1}},
    };
    for (const Case& c : cases) {
        const QRectF fitted = stagePlan::fitted(c.available, c.width, c.height);
        EXPECT_NEAR(fitted.x(), c.expected.x(), 1e-4) << c.name;
        EXPECT_NEAR(fitted.y(), c.expected.y(), 1e-4) << c.name;
        EXPECT_NEAR(fitted.width(), c.expected.width(), 1e-4) << c.name;
        EXPECT_NEAR(fitted.height(), c.expected.height(), 1e-4) << c.name;
    }
}

} // namespace
} // namespace zoetra
