#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/conversation/Generation.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/views/kit/ModelWorkingStatus.hpp"

#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <gtest/gtest.h>

namespace zoetra::modelWorkingStatusTest {
namespace {

using namespace std::chrono_literals;
using Shown = workingStatusText::Shown;

const std::string ellipsis = "\xE2\x80\xA6";

/// The real model with a two-scene project (the intro holds a "Headline" text
/// layer) and the fake Claude Code, and the status lines of both scopes.
class ModelWorkingStatusTest : public ::testing::Test {
protected:
    AppModel& model() { return rig.model(); }
    /// Finds the fake Claude Code and opens the project, whose session the status lines follow.
    bool openProject()
    {
        project.write(".zoetra/.keep", "");
        rig.agents.installed = {"claude-code"};
        test::runTask(model().agentAvailability().redetect());
        model().open(project.root(), false);
        rig.advance(0ms);
        return true;
    }
    AgentEventChannel& channel() { return *rig.agents.starts.back().session->turns.back(); }
    void sendInScene(const std::string& text)
    {
        model().setChatScope(ChatScope::scene);
        model().setSelectedSceneID("intro");
        model().turns().send(text);
        rig.advance(0ms);
    }

    test::ProjectFixture project{
        {{"intro", 2000, R"([{"type":"Text","id":"headline","name":"Headline","props":{"text":"Hi"}}])"},
         {"outro", 3000}}};
    test::ModelRig rig;
    const bool opened = openProject();
    ModelWorkingStatus projectStatus{model().conversation(), model().openProject(), model().generation(), "project", true};
    ModelWorkingStatus sceneStatus{model().conversation(), model().openProject(), model().generation(), "scene:intro"};
};

TEST_F(ModelWorkingStatusTest, theTitleFollowsTheGenerationAndTheScope)
{
    EXPECT_EQ(projectStatus.shown(), (Shown{"Working on the video", "Thinking" + ellipsis, {}, {}}));
    EXPECT_EQ(sceneStatus.shown(), (Shown{"Working on this scene", "Thinking" + ellipsis, {}, {}}));

    Generation& generation = model().generation();
    ASSERT_TRUE(generation.start());
    generation.beginScenes(4);
    generation.sceneEnded();
    EXPECT_EQ(projectStatus.shown(), (Shown{"Animating scenes 1/4" + ellipsis, "Thinking" + ellipsis, {}, {}}));
    EXPECT_EQ(sceneStatus.shown().title, "Working on this scene") << "only the project shows the generation";

    generation.finish();
    EXPECT_EQ(projectStatus.shown().title, "Working on the video");
}

TEST_F(ModelWorkingStatusTest, aTurnAboutALayerNamesItUntilTheLayerIsGone)
{
    model().selection().selectLayer("headline");
    sendInScene("Make it bigger");
    EXPECT_EQ(sceneStatus.shown().title, "Working on Headline");

    project.writeScenes({{"intro", 2000}, {"outro", 3000}});
    model().openProject().reload(project.root());
    EXPECT_EQ(sceneStatus.shown().title, "Working on this scene");
}

TEST_F(ModelWorkingStatusTest, stepsCountIntoTheBadgeAndTheLatestBecomesTheDetail)
{
    sendInScene("Tidy it up");
    channel().push(AgentEvent::toolUse("Read", "/p/scenes/intro/scene.tsx"));
    channel().push(AgentEvent::text("Looking."));
    channel().push(AgentEvent::toolUse("Bash", "ls"));
    channel().push(AgentEvent::toolUse("Edit", "/p/scenes/intro/scene.tsx"));
    rig.advance(0ms);

    const Shown shown = sceneStatus.shown();
    EXPECT_EQ(shown.badge, "3");
    EXPECT_EQ(shown.badgeTooltip, "3 steps so far");
    EXPECT_EQ(shown.detail, model().conversation().progress("scene:intro").latest);
    EXPECT_NE(shown.detail, "Thinking" + ellipsis);
    EXPECT_EQ(projectStatus.shown().badge, std::nullopt) << "the project's chat took no step";

    sceneStatus.resize(320, 36);
    test::screenshot(sceneStatus, "model-working-status");

    channel().finish();
    rig.advance(0ms);
}

TEST_F(ModelWorkingStatusTest, changingTheScopeKeyShowsThatScope)
{
    sendInScene("Tidy it up");
    channel().push(AgentEvent::toolUse("Bash", "ls"));
    rig.advance(0ms);
    projectStatus.setScopeKey("scene:intro");
    EXPECT_EQ(projectStatus.shown(), sceneStatus.shown());
    channel().finish();
    rig.advance(0ms);
}

} // namespace
} // namespace zoetra::modelWorkingStatusTest
