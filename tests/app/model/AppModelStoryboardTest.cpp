// The storyboard's generation wired to the rest of the model: the agent turns
// that refuse a busy chat and interrupt the running agents, the opening of
// another project that stops the generation, and the navigation a card opens.
#include "app/conversation/AgentTurns.hpp"
#include "app/conversation/Conversation.hpp"
#include "app/conversation/Generation.hpp"
#include "app/conversation/GenerationPrompts.hpp"
#include "app/conversation/GenerationState.hpp"
#include "app/conversation/VideoGeneration.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Playback.hpp"
#include "app/model/Selection.hpp"
#include "kit/core/documents/Storyboard.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/ScriptedTurns.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace zoetra::appModelStoryboardTest {

using namespace std::chrono_literals;
using Scenes = std::set<std::string>;
using Texts = std::vector<std::string>;

// A generation sends these two messages to the project chat: the first before the turns of the
// scenes, the second after them.
const std::string look(generationPrompts::lookMessage);
const std::string review(generationPrompts::reviewMessage);

// Takes the expected title from phaseTitle() itself, so the tests check the counts and not the
// wording; animating(1, 2) is the title with one of two scenes done.
std::string animating(int done, int total)
{
    return GenerationState{GenerationState::Scenes{done, total}}.phaseTitle();
}

/// A model with a project of the given scenes and a draft storyboard open, the
/// fake Claude Code installed, and a record of the generation's titles and of
/// the most scene turns that ran at once.
class GenerationRig {
public:
    explicit GenerationRig(std::vector<test::FixtureScene> scenes) : project(std::move(scenes))
    {
        project.write("storyboard.json", R"({"status":"draft","targetSeconds":20,"cards":[]})");
        // The installed agents are set before redetect() looks for them, and the detection is run
        // before the project opens.
        rig.agents.installed = {"claude-code"};
        test::runTask(model().agentAvailability().redetect());
        model().open(project.root(), false);
        rig.advance(0ms);
        // Connected after the setup, so the records begin with the test's own steps. Both lambdas
        // hold `this`, so the rig has to stay where it was built.
        QObject::connect(&model().generation(), &Generation::stateChanged, [this] { titles.push_back(title()); });
        QObject::connect(&model().conversation(), &Conversation::busyScopesChanged, [this] {
            // Measured at each change of the busy scopes, so a peak that is over by the end of the
            // test still counts.
            mostScenesAtOnce = std::max(mostScenesAtOnce, runningScenes().size());
        });
    }

    AppModel& model() { return rig.model(); }
    VideoGeneration& video() { return rig.model().videoGeneration(); }
    /// The scenes whose chat runs a turn.
    Scenes runningScenes()
    {
        Scenes running;
        // Cuts the six characters of "scene:", so "scene:s1" gives "s1"; the key "project" has no
        // such prefix and is skipped.
        for (const std::string& key : model().conversation().busyScopes())
            if (key.starts_with("scene:"))
                running.insert(key.substr(6));
        return running;
    }
    // Reads the file in this rig's own folder and not the model's storyboard, so it still tells
    // about this project after another one was opened.
    std::string storyboardStatus() const
    {
        const auto storyboard = Storyboard::load(project.root());
        return storyboard ? std::string(Storyboard::rawValue(storyboard->status)) : "unreadable";
    }
    std::string title()
    {
        const auto& state = model().generation().state();
        return state ? state->phaseTitle() : "none";
    }
    std::size_t notices() const { return rig.notifications.posted().size(); }
    /// Ends the turns of `scenes` in this order.
    void finishScenes(const std::vector<std::string>& scenes)
    {
        for (const std::string& id : scenes)
            turns.finish("scene:" + id);
    }

    test::ProjectFixture project;
    test::ModelRig rig;
    // Built from `rig`, so it has to be declared after it.
    test::ScriptedTurns turns{rig};
    Texts titles;
    std::size_t mostScenesAtOnce = 0;
};

TEST(AppModelStoryboard, aLookTurnThatFailsEndsTheGenerationBeforeAnyScene)
{
    struct Case {
        const char* name;
        bool projectChatBusy;
        std::vector<AgentEvent> lookEvents;
    };
    const Case cases[] = {
        {"refused: the project chat is busy", true, {}},
        {"the agent reports an error", false, {AgentEvent::error("Rate limited")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GenerationRig g(test::numberedScenes(2));
        // A turn of the user's already running in the project chat is what makes the look turn be
        // refused.
        if (c.projectChatBusy) {
            g.model().setChatScope(ChatScope::project);
            g.model().turns().send("Hold on");
            g.rig.advance(0ms);
        }
        g.video().generateVideo();
        // In the busy case there is no look turn to end: finish() would end the user's own turn
        // instead.
        if (!c.projectChatBusy)
            g.turns.finish("project", c.lookEvents);

        // The look is announced even if its turn is refused. The state is then cleared, with no
        // title for the scenes in between.
        EXPECT_EQ(g.titles, (Texts{"Building the look\xE2\x80\xA6", "none"}));
        EXPECT_EQ(g.mostScenesAtOnce, 0u);
        EXPECT_EQ(g.turns.session("scene:s1"), nullptr);
        // The file left "draft" when the generation began, and the failure does not take that
        // back.
        EXPECT_EQ(g.storyboardStatus(), "generating");
        EXPECT_EQ(g.notices(), 0u);

        // The user's turn has to end first, or the second try would be refused like the first.
        if (c.projectChatBusy)
            g.turns.finish("project");
        // Counted right before the second try, so exactly one new message, the look turn, may be
        // added in either case.
        const std::size_t sent = g.turns.sent("project").size();
        g.video().generateVideo();
        EXPECT_EQ(g.turns.sent("project").size(), sent + 1) << "the generation can be started again";
    }
}

TEST(AppModelStoryboard, aSceneWhoseChatIsBusyGetsNoTurnAndCountsAsDone)
{
    GenerationRig g(test::numberedScenes(2));
    g.model().setSelectedSceneID("s1");
    g.model().turns().send("Keep this one");
    g.rig.advance(0ms);
    g.video().generateVideo();
    g.turns.finish("project");

    EXPECT_EQ(g.turns.sent("scene:s1"), Texts{"Keep this one"});
    EXPECT_EQ(g.turns.sent("scene:s2"), Texts{g.video().scenePrompt("s2")});
    // The busy s1 counts as done from the start, so the title says one of two while s2 is the one
    // scene the generation still waits for.
    EXPECT_EQ(g.title(), animating(1, 2));
    EXPECT_EQ(g.model().generation().scenes(), Scenes{"s2"});
    g.turns.finish("scene:s2");
    // The end of s2 makes it two of two, and the review goes out although the chat of s1 is still
    // running the user's turn.
    EXPECT_EQ(g.turns.sent("project"), (Texts{look, review}));
    g.turns.finish("project");
    EXPECT_EQ(g.storyboardStatus(), "generated");
    EXPECT_EQ(g.runningScenes(), Scenes{"s1"}) << "the user's own turn goes on";
}

// The review's end belongs to the project it reviewed, not to the one opened meanwhile.
TEST(AppModelStoryboard, openingAnotherProjectDuringTheReviewMarksTheReviewedOneGenerated)
{
    GenerationRig g(test::numberedScenes(1));
    g.video().generateVideo();
    g.turns.finish("project");
    g.finishScenes({"s1"});
    // The review has to be running before the other project opens. With a single scene, the look
    // turn and s1 are all that comes before it.
    ASSERT_EQ(g.title(), "Checking the cuts\xE2\x80\xA6");

    test::ProjectFixture other(std::vector<test::FixtureScene>{{"elsewhere"}});
    g.model().open(other.root(), false);
    g.rig.advance(0ms);
    // The review ends in an error, yet the project it looked at becomes "generated" and the notice
    // is posted: by then its scenes were done.
    g.turns.finish("project", {AgentEvent::error("Stopped")});

    EXPECT_EQ(g.storyboardStatus(), "generated");
    ASSERT_TRUE(g.model().openProject().project());
    EXPECT_EQ(g.model().openProject().project()->root, other.root()) << "the project opened later stays open";
    ASSERT_EQ(g.model().openProject().scenes().size(), 1u);
    EXPECT_EQ(g.model().openProject().scenes().front().sceneId, "elsewhere");
    ASSERT_EQ(g.notices(), 1u);
    EXPECT_EQ(g.rig.notifications.posted()[0].body, "The video is animated. Open Reelcraft to watch it.");
}

TEST(AppModelStoryboard, openingAnotherProjectStopsTheGeneration)
{
    GenerationRig g(test::numberedScenes(4));
    g.video().generateVideo();
    g.turns.finish("project");
    // Three of the four scenes run at once and s4 waits. Stopping therefore has to hold back a
    // waiting turn as well as interrupt the running ones.
    ASSERT_EQ(g.runningScenes(), (Scenes{"s1", "s2", "s3"}));

    test::ProjectFixture other;
    g.model().open(other.root(), false);
    g.rig.advance(0ms);
    for (const std::string id : {"s1", "s2", "s3"}) {
        // Each running turn was interrupted exactly once. Its end frees a place, which must not
        // start s4 any more.
        EXPECT_EQ(g.turns.session("scene:" + id)->interrupts, 1) << id;
        g.turns.finish("scene:" + id, {AgentEvent::error("Stopped")});
    }

    for (const test::FakeAgents::Start& start : g.rig.agents.starts)
        EXPECT_EQ(start.project, g.project.root()) << start.scopeKey << " ran in the project opened later";
    EXPECT_EQ(g.turns.session("scene:s4"), nullptr);
    EXPECT_EQ(g.title(), "none");
    EXPECT_TRUE(g.model().generation().scenes().empty());
    // A stopped generation neither marks its storyboard as generated nor posts a notice, unlike
    // one stopped by a new project during its review.
    EXPECT_EQ(g.storyboardStatus(), "generating");
    EXPECT_EQ(g.notices(), 0u);
}

TEST(AppModelStoryboard, openingASceneForEditingShowsItAloneInTheEditor)
{
    GenerationRig r({{"intro"}, {"outro"}});
    // Tab and preview are first moved away from their initial values, which are the very ones
    // expected below; otherwise the checks would pass without any navigation. "outro" is likewise
    // not the first scene.
    r.model().windowState().showWorkspace(WorkspaceTab::storyboard);
    r.model().setPreviewMode(PreviewMode::video);
    r.model().navigation().openSceneForEditing("outro");
    EXPECT_EQ(r.model().windowState().workspaceTab(), WorkspaceTab::edit);
    EXPECT_EQ(r.model().windowState().previewMode(), PreviewMode::scene);
    EXPECT_EQ(r.model().selection().sceneId(), "outro");
    EXPECT_EQ(r.model().playback().playhead(), 0);
}

} // namespace zoetra::appModelStoryboardTest
