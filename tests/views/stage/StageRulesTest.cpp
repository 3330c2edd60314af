#include "app/views/stage/StageRules.hpp"

#include "app/views/concerns/EditorConcerns.hpp"
#include "app/model/AppModel.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using stageRules::Content;

TEST(StageRules, whatFillsThePreviewArea)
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
        EXPECT_EQ(stageRules::content(c.selectedScene, c.loadError, c.project, c.scenes), c.expected) << c.name;
}

TEST(StageRules, headerNamesThePlaceOfTheSelectedScene)
{
    std::vector<ResolvedScene> scenes(3);
    scenes[0].sceneId = "intro";
    scenes[1].sceneId = "middle";
    scenes[2].sceneId = "outro";
    EXPECT_EQ(stageRules::scenePosition(scenes, "middle"), "Scene 2 of 3");
    EXPECT_EQ(stageRules::scenePosition(scenes, "gone"), std::nullopt);
    EXPECT_EQ(stageRules::scenePosition(scenes, std::nullopt), std::nullopt);
    EXPECT_EQ(stageRules::sceneNameText("Big reveal"), "\u00B7 Big reveal");
}

TEST(StageRules, headerShowsTheSceneNameOrItsIdWithoutOne)
{
    test::ProjectFixture project({{"intro", 2000, "[]", "Hello"}, {"middle"}, {"outro", 2000, "[]", "Bye"}});
    test::ModelRig rig;
    rig.model().open(project.root(), false);
    rig.advance(1s);
    EXPECT_EQ(stageRules::sceneNameText(rig.model().timing().sceneName("middle")), "\u00B7 middle");
    EXPECT_EQ(stageRules::sceneNameText(rig.model().timing().sceneName("outro")), "\u00B7 Bye");
}

TEST(StageRules, issuesAreJoinedInOrder)
{
    EXPECT_EQ(stageRules::issuesLine({}), "");
    EXPECT_EQ(stageRules::issuesLine({{"intro", "Duration is zero."}, {"outro", "Unknown cue \"x\"."}}),
              "intro: Duration is zero. \u00B7 outro: Unknown cue \"x\".");
}

TEST(StageRules, statusDescribesTheSceneOnlyWhileItsOwnTurnRuns)
{
    EXPECT_EQ(stageRules::statusScopeKey("intro", {"scene:intro", "project"}), "scene:intro");
    EXPECT_EQ(stageRules::statusScopeKey("intro", {"project"}), "project")
        << "the project's turn live-edits the scene";
    EXPECT_EQ(stageRules::statusScopeKey("intro", {"scene:outro"}), "project");
}

TEST(StageRules, theFrameKeepsTheSceneProportionsCentred)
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
        const QRectF fitted = stageRules::fitted(c.available, c.width, c.height);
        EXPECT_NEAR(fitted.x(), c.expected.x(), 1e-4) << c.name;
        EXPECT_NEAR(fitted.y(), c.expected.y(), 1e-4) << c.name;
        EXPECT_NEAR(fitted.width(), c.expected.width(), 1e-4) << c.name;
        EXPECT_NEAR(fitted.height(), c.expected.height(), 1e-4) << c.name;
    }
}

/// A two-scene fixture opened in the model, "intro" selected, every scene built once.
struct PreviewInput : ::testing::Test {
    PreviewInput()
    {
        model().open(project.root(), false);
        model().setSelectedSceneID("intro");
        rig.advance(1s);
    }
    AppModel& model() { return rig.model(); }
    PreviewState state() { return stageRules::previewState(EditorConcerns::of(model()), *model().selectedScene()); }

    test::ProjectFixture project{{{"intro", 2000, R"([{"id":"title","type":"Text","props":{"text":"Hi"}}])"}, {"outro"}}};
    test::ModelRig rig;
};

TEST_F(PreviewInput, aBuildSucceedsOnlyWithAVersionAndNoError)
{
    struct Build {
        std::string sceneId;
        std::optional<std::string> error;
    };
    struct Case {
        const char* name;
        std::vector<Build> builds;
        int version;
        bool succeeded;
    };
    const std::optional<std::string> clean;
    const Case cases[] = {
        {"never built", {}, 0, false},
        {"built", {{"intro", clean}, {"intro", clean}, {"intro", clean}}, 3, true},
        {"failed", {{"intro", clean}, {"intro", clean}, {"intro", "bad"}}, 3, false},
        {"another scene failed", {{"intro", clean}, {"intro", clean}, {"outro", "bad"}}, 2, true},
        {"failed at its first build", {{"intro", "bad"}}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ModelRig fresh;
        Completion<Done> openingBuild;
        fresh.builds->gates["intro"] = {openingBuild};
        fresh.model().open(project.root(), false);
        fresh.model().setSelectedSceneID("intro");
        for (const Build& build : c.builds)
            fresh.build(build.sceneId, build.error);
        const PreviewState shown = stageRules::previewState(EditorConcerns::of(fresh.model()), *fresh.model().selectedScene());
        EXPECT_EQ(shown.buildVersion, c.version);
        EXPECT_EQ(shown.buildSucceeded, c.succeeded);
        openingBuild.resolve({});
        fresh.advance(0ms);
    }
}

TEST_F(PreviewInput, carriesTheSceneThePlayheadTheFolderAndTheSelection)
{
    model().playback().seekScene(0.75);
    model().selection().selectLayer("title");
    const PreviewState shown = state();
    EXPECT_EQ(shown.scene->sceneId, "intro");
    EXPECT_EQ(shown.playhead, 0.75);
    EXPECT_EQ(shown.projectRoot, project.root());
    EXPECT_EQ(shown.selectedLayer, LayerRef("title", false)) << "the layer with its list";
    EXPECT_FALSE(shown.video) << "scene mode shows no whole video";
}

TEST_F(PreviewInput, wholeVideoModeAddsTheVideoItsVersionsAndTime)
{
    for (int rebuilds = 0; rebuilds < 3; ++rebuilds)
        rig.build("intro");
    model().setPreviewMode(PreviewMode::video);
    model().playback().seekVideo(2.5);
    const PreviewState shown = state();
    ASSERT_TRUE(shown.video);
    EXPECT_EQ(shown.video->video, *model().timing().video());
    EXPECT_EQ(shown.video->versions, (std::map<std::string, int>{{"intro", 4}, {"outro", 1}}));
    EXPECT_EQ(shown.video->time, 2.5);
    EXPECT_EQ(shown.scene->sceneId, "intro") << "the selected scene stays the scene of the page's errors";
}

} // namespace
} // namespace zoetra
