#include "app/conversation/GenerationPrompts.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/ScriptedTurns.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Scenes = std::set<std::string>;
using Texts = std::vector<std::string>;

const std::string look(generationPrompts::lookMessage);
const std::string review(generationPrompts::reviewMessage);

std::string animating(int done, int total)
{
    return GenerationState{GenerationState::Scenes{done, total}}.phaseTitle();
}

/// Scenes "s1" to "s<count>".
std::vector<test::FixtureScene> numberedScenes(int count)
{
    std::vector<test::FixtureScene> scenes;
    for (int n = 1; n <= count; ++n)
        scenes.push_back({"s" + std::to_string(n)});
    return scenes;
}

/// A model with a project of the given scenes and a draft storyboard open, the
/// fake Claude Code installed, and a record of the generation's titles and of
/// the most scene turns that ran at once.
class GenerationRig {
public:
    explicit GenerationRig(std::vector<test::FixtureScene> scenes) : project(std::move(scenes))
    {
        project.write("storyboard.json", R"({"status":"draft","targetSeconds":20,"cards":[]})");
        rig.agents.installed = {"claude-code"};
        test::runTask(model().agentAvailability().redetect());
        model().open(project.root(), false);
        rig.advance(0ms);
        QObject::connect(&model().generation(), &Generation::stateChanged, [this] { titles.push_back(title()); });
        QObject::connect(&model().conversation(), &Conversation::busyScopesChanged, [this] {
            mostScenesAtOnce = std::max(mostScenesAtOnce, runningScenes().size());
        });
    }

    AppModel& model() { return rig.model(); }
    /// The scenes whose chat runs a turn.
    Scenes runningScenes()
    {
        Scenes running;
        for (const std::string& key : model().conversation().busyScopes())
            if (key.starts_with("scene:"))
                running.insert(key.substr(6));
        return running;
    }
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
    test::ScriptedTurns turns{rig};
    Texts titles;
    std::size_t mostScenesAtOnce = 0;
};

TEST(VideoGeneration, sevenScenesRunThreeAtATimeAndAreCountedInTheOrderTheyStarted)
{
    GenerationRig g(numberedScenes(7));
    g.model().generateVideo();
    EXPECT_EQ(g.storyboardStatus(), "generating");
    EXPECT_EQ(g.model().windowState().chatScope(), ChatScope::project);
    EXPECT_EQ(g.title(), "Building the look\xE2\x80\xA6");
    EXPECT_EQ(g.turns.sent("project"), Texts{look});
    EXPECT_TRUE(g.runningScenes().empty());

    g.turns.finish("project");
    EXPECT_EQ(g.runningScenes(), (Scenes{"s1", "s2", "s3"}));
    EXPECT_EQ(g.model().generation().scenes(), (Scenes{"s1", "s2", "s3"}));
    EXPECT_EQ(g.title(), animating(0, 7));

    g.turns.finish("scene:s2");
    EXPECT_EQ(g.title(), animating(0, 7)) << "counted only once the scene started before it has been awaited";
    EXPECT_EQ(g.model().generation().scenes(), (Scenes{"s1", "s3"}));
    g.turns.finish("scene:s1");
    EXPECT_EQ(g.title(), animating(2, 7));
    EXPECT_EQ(g.runningScenes(), Scenes{"s3"}) << "the next batch waits for the slowest scene";
    g.turns.finish("scene:s3");
    EXPECT_EQ(g.runningScenes(), (Scenes{"s4", "s5", "s6"}));
    g.finishScenes({"s4", "s5", "s6"});
    EXPECT_EQ(g.runningScenes(), Scenes{"s7"});
    g.turns.finish("scene:s7");

    EXPECT_EQ(g.title(), "Checking the cuts\xE2\x80\xA6");
    EXPECT_EQ(g.turns.sent("project"), (Texts{look, review}));
    EXPECT_EQ(g.notices(), 0u);
    g.turns.finish("project");

    EXPECT_EQ(g.titles, (Texts{"Building the look\xE2\x80\xA6", animating(0, 7), animating(1, 7), animating(2, 7),
                               animating(3, 7), animating(4, 7), animating(5, 7), animating(6, 7), animating(7, 7),
                               "Checking the cuts\xE2\x80\xA6", "none"}));
    EXPECT_EQ(g.mostScenesAtOnce, 3u);
    EXPECT_EQ(g.storyboardStatus(), "generated");
    EXPECT_EQ(g.model().timing().storyboard()->status, Storyboard::Status::generated) << "the timing was reloaded";
    EXPECT_TRUE(g.model().generation().scenes().empty());
    ASSERT_EQ(g.notices(), 1u);
    EXPECT_EQ(g.rig.notifications.posted()[0].title, "Your video is ready");

    for (const std::string id : {"s1", "s4", "s7"}) {
        EXPECT_EQ(g.turns.sent("scene:" + id), Texts{g.model().scenePrompt(id)});
        EXPECT_EQ(g.model().conversation().chats().at("scene:" + id).front().text, "Animate this scene from the storyboard");
    }
    const std::vector<ChatItem>& project = g.model().conversation().chats().at("project");
    ASSERT_EQ(project.size(), 2u);
    EXPECT_EQ(project[0].text, "Generate the video \xE2\x80\x94 shared look");
    EXPECT_EQ(project[1].text, "Check every cut and polish");
}

TEST(VideoGeneration, aVideoWithoutScenesIsLookedAtReviewedAndReady)
{
    GenerationRig g({});
    g.model().generateVideo();
    g.turns.finish("project");
    EXPECT_EQ(g.turns.sent("project"), (Texts{look, review}));
    g.turns.finish("project");
    EXPECT_EQ(g.titles, (Texts{"Building the look\xE2\x80\xA6", animating(0, 0), "Checking the cuts\xE2\x80\xA6", "none"}));
    EXPECT_EQ(g.storyboardStatus(), "generated");
    EXPECT_EQ(g.notices(), 1u);
}

TEST(VideoGeneration, aLookTurnThatFailsEndsTheGenerationBeforeAnyScene)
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
        GenerationRig g(numberedScenes(2));
        if (c.projectChatBusy) {
            g.model().setChatScope(ChatScope::project);
            g.model().turns().send("Hold on");
            g.rig.advance(0ms);
        }
        g.model().generateVideo();
        if (!c.projectChatBusy)
            g.turns.finish("project", c.lookEvents);

        EXPECT_EQ(g.titles, (Texts{"Building the look\xE2\x80\xA6", "none"}));
        EXPECT_EQ(g.mostScenesAtOnce, 0u);
        EXPECT_EQ(g.turns.session("scene:s1"), nullptr);
        EXPECT_EQ(g.storyboardStatus(), "generating");
        EXPECT_EQ(g.notices(), 0u);

        if (c.projectChatBusy)
            g.turns.finish("project");
        const std::size_t sent = g.turns.sent("project").size();
        g.model().generateVideo();
        EXPECT_EQ(g.turns.sent("project").size(), sent + 1) << "the generation can be started again";
    }
}

TEST(VideoGeneration, aSceneWhoseChatIsBusyGetsNoTurnAndCountsAsDone)
{
    GenerationRig g(numberedScenes(2));
    g.model().setSelectedSceneID("s1");
    g.model().turns().send("Keep this one");
    g.rig.advance(0ms);
    g.model().generateVideo();
    g.turns.finish("project");

    EXPECT_EQ(g.turns.sent("scene:s1"), Texts{"Keep this one"});
    EXPECT_EQ(g.turns.sent("scene:s2"), Texts{g.model().scenePrompt("s2")});
    EXPECT_EQ(g.title(), animating(1, 2));
    EXPECT_EQ(g.model().generation().scenes(), Scenes{"s2"});
    g.turns.finish("scene:s2");
    EXPECT_EQ(g.turns.sent("project"), (Texts{look, review}));
    g.turns.finish("project");
    EXPECT_EQ(g.storyboardStatus(), "generated");
    EXPECT_EQ(g.runningScenes(), Scenes{"s1"}) << "the user's own turn goes on";
}

TEST(VideoGeneration, stopInTheSecondBatchStartsNoFurtherBatchAndNoReview)
{
    GenerationRig g(numberedScenes(7));
    g.model().generateVideo();
    g.turns.finish("project");
    g.finishScenes({"s1", "s2", "s3"});
    ASSERT_EQ(g.runningScenes(), (Scenes{"s4", "s5", "s6"}));

    g.model().stopGeneration();
    for (const std::string id : {"s4", "s5", "s6"})
        EXPECT_EQ(g.turns.session("scene:" + id)->interrupts, 1) << id;
    g.model().generateVideo();
    EXPECT_EQ(g.turns.sent("project"), Texts{look}) << "a generation winding down refuses another";
    EXPECT_EQ(g.storyboardStatus(), "generating");

    for (const std::string id : {"s4", "s5", "s6"})
        g.turns.finish("scene:" + id, {AgentEvent::error("Stopped")});
    EXPECT_EQ(g.turns.session("scene:s7"), nullptr);
    EXPECT_EQ(g.turns.sent("project"), Texts{look});
    EXPECT_EQ(g.title(), "none");
    EXPECT_TRUE(g.model().generation().scenes().empty());
    EXPECT_EQ(g.storyboardStatus(), "generating");
    EXPECT_EQ(g.notices(), 0u);

    g.model().generateVideo();
    EXPECT_EQ(g.turns.sent("project"), (Texts{look, look})) << "resuming runs the whole generation again";
}

TEST(VideoGeneration, aStopDuringTheLookPostsNoNotice)
{
    GenerationRig g(numberedScenes(1));
    g.model().generateVideo();
    g.model().stopGeneration();
    EXPECT_EQ(g.turns.session("project")->interrupts, 1);
    g.turns.finish("project", {AgentEvent::error("Stopped")});

    EXPECT_EQ(g.title(), "none");
    EXPECT_EQ(g.storyboardStatus(), "generating");
    EXPECT_EQ(g.notices(), 0u);
    EXPECT_TRUE(g.turns.sent("scene:s1").empty());
}

// Every scene is animated once the review starts: a stop then only cuts the review short.
TEST(VideoGeneration, aStopDuringTheReviewStillEndsWithAGeneratedVideoAndItsNotice)
{
    GenerationRig g(numberedScenes(2));
    g.model().generateVideo();
    g.turns.finish("project");
    g.finishScenes({"s1", "s2"});
    ASSERT_EQ(g.title(), "Checking the cuts\xE2\x80\xA6");

    g.model().stopGeneration();
    EXPECT_EQ(g.turns.session("project")->interrupts, 1);
    EXPECT_EQ(g.storyboardStatus(), "generating") << "not before the review turn has ended";
    g.turns.finish("project", {AgentEvent::error("Stopped")});

    EXPECT_EQ(g.title(), "none");
    EXPECT_TRUE(g.model().generation().scenes().empty());
    EXPECT_EQ(g.storyboardStatus(), "generated");
    EXPECT_EQ(g.model().timing().storyboard()->status, Storyboard::Status::generated) << "the timing was reloaded";
    ASSERT_EQ(g.notices(), 1u);
    EXPECT_EQ(g.rig.notifications.posted()[0].title, "Your video is ready");

    g.model().generateVideo();
    g.turns.finish("project");
    EXPECT_EQ(g.turns.sent("scene:s1").size(), 2u) << "a new generation is a whole new run";
}

// The review's end belongs to the project it reviewed, not to the one opened meanwhile.
TEST(VideoGeneration, openingAnotherProjectDuringTheReviewMarksTheReviewedOneGenerated)
{
    GenerationRig g(numberedScenes(1));
    g.model().generateVideo();
    g.turns.finish("project");
    g.finishScenes({"s1"});
    ASSERT_EQ(g.title(), "Checking the cuts\xE2\x80\xA6");

    test::ProjectFixture other(std::vector<test::FixtureScene>{{"elsewhere"}});
    g.model().open(other.root(), false);
    g.rig.advance(0ms);
    g.turns.finish("project", {AgentEvent::error("Stopped")});

    EXPECT_EQ(g.storyboardStatus(), "generated");
    ASSERT_TRUE(g.model().timing().project());
    EXPECT_EQ(g.model().timing().project()->root, other.root()) << "the project opened later stays open";
    ASSERT_EQ(g.model().timing().scenes().size(), 1u);
    EXPECT_EQ(g.model().timing().scenes().front().sceneId, "elsewhere");
    ASSERT_EQ(g.notices(), 1u);
    EXPECT_EQ(g.rig.notifications.posted()[0].body, "The video is animated. Open Reelcraft to watch it.");
}

TEST(VideoGeneration, aSecondGenerationWhileOneRunsChangesNothing)
{
    GenerationRig g(numberedScenes(1));
    g.model().generateVideo();
    const std::string draft = R"({"status":"draft","targetSeconds":20,"cards":[]})";
    g.project.write("storyboard.json", draft);
    g.model().setChatScope(ChatScope::scene);

    g.model().generateVideo();
    g.rig.advance(0ms);
    EXPECT_EQ(test::readFile(g.project.root() / "storyboard.json"), draft);
    EXPECT_EQ(g.model().windowState().chatScope(), ChatScope::scene);
    EXPECT_EQ(g.turns.sent("project"), Texts{look});
    EXPECT_EQ(g.titles, Texts{"Building the look\xE2\x80\xA6"});
}

TEST(VideoGeneration, openingAnotherProjectStopsTheGeneration)
{
    GenerationRig g(numberedScenes(4));
    g.model().generateVideo();
    g.turns.finish("project");
    ASSERT_EQ(g.runningScenes(), (Scenes{"s1", "s2", "s3"}));

    test::ProjectFixture other;
    g.model().open(other.root(), false);
    g.rig.advance(0ms);
    for (const std::string id : {"s1", "s2", "s3"}) {
        EXPECT_EQ(g.turns.session("scene:" + id)->interrupts, 1) << id;
        g.turns.finish("scene:" + id, {AgentEvent::error("Stopped")});
    }

    for (const test::FakeAgents::Start& start : g.rig.agents.starts)
        EXPECT_EQ(start.project, g.project.root()) << start.scopeKey << " ran in the project opened later";
    EXPECT_EQ(g.turns.session("scene:s4"), nullptr);
    EXPECT_EQ(g.title(), "none");
    EXPECT_TRUE(g.model().generation().scenes().empty());
    EXPECT_EQ(g.storyboardStatus(), "generating");
    EXPECT_EQ(g.notices(), 0u);
}

TEST(VideoGeneration, theNoticeNamesTheVideoEvenWhenItsNameIsEmpty)
{
    for (const std::string name : {"Launch", ""}) {
        GenerationRig g({});
        g.project.write("timeline.json", R"({"version":1,"name":")" + name +
                                             R"(","fps":30,"width":1280,"height":720,"scenes":[],"audio":[]})");
        g.model().open(g.project.root(), false);
        g.rig.advance(0ms);
        g.model().generateVideo();
        g.turns.finish("project");
        g.turns.finish("project");
        ASSERT_EQ(g.notices(), 1u);
        EXPECT_EQ(g.rig.notifications.posted()[0].title, "Your video is ready");
        EXPECT_EQ(g.rig.notifications.posted()[0].body, name + " is animated. Open Reelcraft to watch it.");
    }
}

TEST(VideoGeneration, aScenePromptTakesTheLoadedCardOrSaysThereIsNone)
{
    GenerationRig g(numberedScenes(3));
    const std::string card = "card:\n\"Build\" \xC2\xB7 visual: Bars rise\n";
    const std::string noCard = "card:\n(no card \xE2\x80\x94 follow the rough scene)\n";
    g.project.write("storyboard.json",
                    R"({"status":"draft","targetSeconds":9,"cards":[{"id":"s2","title":"Build","visual":"Bars rise"}]})");
    g.model().timing().reload(g.project.root());
    EXPECT_NE(g.model().scenePrompt("s2").find(card), std::string::npos);
    EXPECT_NE(g.model().scenePrompt("s2").find("It follows s1. It leads into s3."), std::string::npos);
    EXPECT_NE(g.model().scenePrompt("s1").find(noCard), std::string::npos);

    g.project.remove("storyboard.json");
    g.model().timing().reload(g.project.root());
    EXPECT_NE(g.model().scenePrompt("s2").find(noCard), std::string::npos);
}

} // namespace
} // namespace zoetra
