#include "app/conversation/Conversation.hpp"
#include "app/conversation/VideoGeneration.hpp"
#include "app/views/kit/ModelWorkingStatus.hpp"

#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/ScriptedTurns.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Shown = workingStatusText::Shown;

const std::string ellipsis = "\xE2\x80\xA6";
const std::string thinking = "Thinking" + ellipsis;

TEST(GenerationWorkingStatus, theProjectLineFollowsARunningGenerationPhaseByPhase)
{
    test::ProjectFixture project({{"s1"}, {"s2"}, {"s3"}, {"s4"}});
    project.write("storyboard.json", R"({"status":"draft","targetSeconds":8,"cards":[]})");
    test::ModelRig rig;
    test::ScriptedTurns turns(rig);
    rig.agents.installed = {"claude-code"};
    test::runTask(rig.model().agentAvailability().redetect());
    rig.model().open(project.root(), false);
    rig.advance(0ms);
    AppModel& model = rig.model();
    ModelWorkingStatus status(model.conversation(), model.openProject(), model.generation(), "project");
    ModelWorkingStatus scene(model.conversation(), model.openProject(), model.generation(), "scene:s1", true);

    rig.model().videoGeneration().generateVideo();
    EXPECT_EQ(status.shown(), (Shown{"Building the look" + ellipsis, thinking, {}, {}}));
    turns.finish("project");
    turns.finish("scene:s1");
    EXPECT_EQ(status.shown(), (Shown{"Animating scenes 1/4" + ellipsis, thinking, {}, {}}));
    EXPECT_EQ(scene.shown(), (Shown{"Working on this scene", thinking, {}, {}}));

    turns.finish("scene:s2");
    turns.finish("scene:s3");
    turns.finish("scene:s4");
    EXPECT_EQ(status.shown().title, "Checking the cuts" + ellipsis);
    AgentEventChannel& review = *turns.session("project")->turns.back();
    review.push(AgentEvent::toolUse("Bash", "seam_check"));
    review.push(AgentEvent::toolUse("Edit", "/p/scenes/s2/scene.json"));
    rig.advance(0ms);
    EXPECT_EQ(status.shown().badge, "2");
    EXPECT_EQ(status.shown().detail, rig.model().conversation().progress("project").latest);

    turns.finish("project");
    EXPECT_EQ(status.shown().title, "Working on the video") << "the generation has ended";
}

} // namespace
} // namespace zoetra
