// The generation of a whole video, alone on fakes: the open project's timing
// over a fixture folder, the scene edits over a fake history and builder, and
// the program's turns ended by the test, on virtual time.
#include "app/conversation/VideoGeneration.hpp"

#include "app/conversation/GenerationPrompts.hpp"
#include "tests/testing/StoryboardOverFakes.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace zoetra::videoGenerationTest {

using namespace std::chrono_literals;
using Scenes = std::set<std::string>;
using Texts = std::vector<std::string>;

const std::string look(generationPrompts::lookMessage);
const std::string review(generationPrompts::reviewMessage);
// Has no cards, so with this storyboard a scene's prompt says that there is none.
const std::string draft = R"({"status":"draft","targetSeconds":20,"cards":[]})";

// Takes the wording from GenerationState itself, so the tests pin the two counts and not the
// phrase around them.
std::string animating(int done, int total)
{
    return GenerationState{GenerationState::Scenes{done, total}}.phaseTitle();
}

/// The generation of a project of the given scenes with a draft storyboard
/// (open unless told), and a record of its titles and of the most scenes it
/// worked on at once.
struct GenerationRig : test::StoryboardOverFakes {
    explicit GenerationRig(std::vector<test::FixtureScene> scenes, bool open = true)
        : StoryboardOverFakes(std::move(scenes), draft, open)
    {
        // Adds a title at each change of state, so that steps passed through within a single call
        // are recorded as well. A cleared state is recorded as "none".
        QObject::connect(&generation, &Generation::stateChanged, [this] { titles.push_back(title()); });
        // The set shrinks as scenes finish, so its size is taken at each change and the largest is
        // kept.
        QObject::connect(&generation, &Generation::scenesChanged,
                         [this] { mostScenesAtOnce = std::max(mostScenesAtOnce, generation.scenes().size()); });
    }

    /// The scenes whose turn runs.
    Scenes runningScenes() const
    {
        // Picks the scene turns by their key and cuts off "scene:", which is six characters:
        // "scene:s1" gives "s1". The project's turn has no such prefix and is skipped.
        Scenes running;
        for (const std::string& key : turns.running())
            if (key.starts_with("scene:"))
                running.insert(key.substr(6));
        return running;
    }
    std::string storyboardStatus() const
    {
        // Reads the file on disk and not the loaded storyboard, so a test can tell a written
        // status from a reloaded one.
        const auto storyboard = Storyboard::load(project.root());
        return storyboard ? std::string(Storyboard::rawValue(storyboard->status)) : "unreadable";
    }
    std::string title() const { return generation.state() ? generation.state()->phaseTitle() : "none"; }
    /// Ends the turns of `scenes` in this order.
    void finishScenes(const std::vector<std::string>& scenes)
    {
        // The order matters to the tests: a scene is counted once those started before it in its
        // batch have ended too.
        for (const std::string& id : scenes)
            turns.finish("scene:" + id);
    }

    Texts titles;
    std::size_t mostScenesAtOnce = 0;
    // Declared last because it works on the rig's other parts. The lambda counts how often the
    // project's chat is asked for.
    VideoGeneration video{{openProject, generation, documents, sceneEdits, turns.turns(), [this] { ++projectChatShown; },
                           notifications.notifier()}};
};

// Follows a whole run: the status is written, the look turn runs alone, the scenes run in batches
// of 3, 3 and 1, the review turn runs, and the status is written again. Nothing moves on until the
// test ends a turn.
TEST(VideoGeneration, sevenScenesRunThreeAtATimeAndAreCountedInTheOrderTheyStarted)
{
    GenerationRig g(test::numberedScenes(7));
    g.video.generateVideo();
    EXPECT_EQ(g.storyboardStatus(), "generating");
    ASSERT_FALSE(g.made.back()->checkpoints.empty());
    EXPECT_EQ(g.made.back()->checkpoints.back().message, generationPrompts::generatingLabel)
        << "the status is a version of its own at once, before any turn";
    EXPECT_EQ(g.projectChatShown, 1);
    EXPECT_EQ(g.title(), "Building the look\xE2\x80\xA6");
    EXPECT_EQ(g.turns.sent("project"), Texts{look});
    EXPECT_TRUE(g.runningScenes().empty());

    g.turns.finish("project");
    EXPECT_EQ(g.runningScenes(), (Scenes{"s1", "s2", "s3"}));
    EXPECT_EQ(g.generation.scenes(), (Scenes{"s1", "s2", "s3"}));
    EXPECT_EQ(g.title(), animating(0, 7));

    // The second scene ends first. It leaves the set of scenes being worked on at once, but the
    // count waits, because the turns of a batch are awaited in the order they started.
    g.turns.finish("scene:s2");
    EXPECT_EQ(g.title(), animating(0, 7)) << "counted only once the scene started before it has been awaited";
    EXPECT_EQ(g.generation.scenes(), (Scenes{"s1", "s3"}));
    // Ending s1 lets both be counted, so the title goes from 0 to 2 in one call. The step through
    // 1 shows up in the recorded titles.
    g.turns.finish("scene:s1");
    EXPECT_EQ(g.title(), animating(2, 7));
    EXPECT_EQ(g.runningScenes(), Scenes{"s3"}) << "the next batch waits for the slowest scene";
    g.turns.finish("scene:s3");
    EXPECT_EQ(g.runningScenes(), (Scenes{"s4", "s5", "s6"}));
    g.finishScenes({"s4", "s5", "s6"});
    EXPECT_EQ(g.runningScenes(), Scenes{"s7"});
    // The last batch has a single scene, and its end leads straight to the review.
    g.turns.finish("scene:s7");

    EXPECT_EQ(g.title(), "Checking the cuts\xE2\x80\xA6");
    EXPECT_EQ(g.turns.sent("project"), (Texts{look, review}));
    // The notice must wait for the end of the review, not just of the scenes.
    EXPECT_EQ(g.notices(), 0u);
    g.turns.finish("project");

    // The full course of titles, where each count from 0 to 7 appears once and none is skipped.
    EXPECT_EQ(g.titles, (Texts{"Building the look\xE2\x80\xA6", animating(0, 7), animating(1, 7), animating(2, 7),
                               animating(3, 7), animating(4, 7), animating(5, 7), animating(6, 7), animating(7, 7),
                               "Checking the cuts\xE2\x80\xA6", "none"}));
    EXPECT_EQ(g.mostScenesAtOnce, 3u);
    // The new status has to be both on disk and in the open project, so the two are checked apart.
    EXPECT_EQ(g.storyboardStatus(), "generated");
    EXPECT_EQ(g.openProject.storyboard()->status, Storyboard::Status::generated) << "the timing was reloaded";
    ASSERT_FALSE(g.made.back()->checkpoints.empty());
    const test::FakeVersionHistory::Recorded& last = g.made.back()->checkpoints.back();
    EXPECT_EQ(last.message, generationPrompts::generatedLabel) << "the status is a version of its own at once";
    EXPECT_EQ(last.source, Checkpoint::Source::user);
    EXPECT_EQ(last.scope, "project");
    EXPECT_TRUE(g.generation.scenes().empty());
    ASSERT_EQ(g.notices(), 1u);
    EXPECT_EQ(g.notifications.posted()[0].title, "Your video is ready");

    // Takes one scene from each batch. Each has been sent its own prompt, exactly once.
    for (const std::string id : {"s1", "s4", "s7"}) {
        EXPECT_EQ(g.turns.sent("scene:" + id), Texts{g.video.scenePrompt(id)});
        EXPECT_EQ(g.turns.labels("scene:" + id), Texts{"Animate this scene from the storyboard"});
    }
    EXPECT_EQ(g.turns.labels("project"),
              (Texts{"Generate the video \xE2\x80\x94 shared look", "Check every cut and polish"}));
}

// With no scenes there is no batch to wait for: ending the look turn passes through a count of 0
// of 0 and starts the review in the same call.
TEST(VideoGeneration, aVideoWithoutScenesIsLookedAtReviewedAndReady)
{
    GenerationRig g({});
    g.video.generateVideo();
    g.turns.finish("project");
    EXPECT_EQ(g.turns.sent("project"), (Texts{look, review}));
    g.turns.finish("project");
    EXPECT_EQ(g.titles, (Texts{"Building the look\xE2\x80\xA6", animating(0, 0), "Checking the cuts\xE2\x80\xA6", "none"}));
    EXPECT_EQ(g.storyboardStatus(), "generated");
    EXPECT_EQ(g.notices(), 1u);
}

// Stopping is not immediate. It interrupts the running turns, and the generation ends when those
// turns have ended.
TEST(VideoGeneration, stopInTheSecondBatchStartsNoFurtherBatchAndNoReview)
{
    GenerationRig g(test::numberedScenes(7));
    g.video.generateVideo();
    g.turns.finish("project");
    g.finishScenes({"s1", "s2", "s3"});
    ASSERT_EQ(g.runningScenes(), (Scenes{"s4", "s5", "s6"}));

    g.video.stopGeneration();
    EXPECT_EQ(g.turns.interrupts, 1);
    // The interrupted turns are still running here, so a second request must be refused; otherwise
    // two generations would work on the same scenes.
    g.video.generateVideo();
    EXPECT_EQ(g.turns.sent("project"), Texts{look}) << "a generation winding down refuses another";
    EXPECT_EQ(g.storyboardStatus(), "generating");

    // Once all three have ended, s7 must not start although it is still waiting. The status stays
    // "generating", since the video was not finished.
    for (const std::string id : {"s4", "s5", "s6"})
        g.turns.finish("scene:" + id, false);
    EXPECT_TRUE(g.turns.sent("scene:s7").empty());
    EXPECT_EQ(g.turns.sent("project"), Texts{look});
    EXPECT_EQ(g.title(), "none");
    EXPECT_TRUE(g.generation.scenes().empty());
    EXPECT_EQ(g.storyboardStatus(), "generating");
    EXPECT_EQ(g.notices(), 0u);

    // With the state cleared a new request is accepted, and it begins again with the look instead
    // of going on at s7.
    g.video.generateVideo();
    EXPECT_EQ(g.turns.sent("project"), (Texts{look, look})) << "resuming runs the whole generation again";
}

// The look is the first turn, so after this stop no scene has been started and the status keeps
// the "generating" written at the beginning.
TEST(VideoGeneration, aStopDuringTheLookPostsNoNotice)
{
    GenerationRig g(test::numberedScenes(1));
    g.video.generateVideo();
    g.video.stopGeneration();
    EXPECT_EQ(g.turns.interrupts, 1);
    g.turns.finish("project", false);

    EXPECT_EQ(g.title(), "none");
    EXPECT_EQ(g.storyboardStatus(), "generating");
    EXPECT_EQ(g.notices(), 0u);
    EXPECT_TRUE(g.turns.sent("scene:s1").empty());
}

// Every scene is animated once the review starts: a stop then only cuts the review short.
TEST(VideoGeneration, aStopDuringTheReviewStillEndsWithAGeneratedVideoAndItsNotice)
{
    GenerationRig g(test::numberedScenes(2));
    g.video.generateVideo();
    g.turns.finish("project");
    g.finishScenes({"s1", "s2"});
    ASSERT_EQ(g.title(), "Checking the cuts\xE2\x80\xA6");

    g.video.stopGeneration();
    EXPECT_EQ(g.turns.interrupts, 1);
    // The stop by itself changes no status; the end of the review turn does, even when that turn
    // was cut short.
    EXPECT_EQ(g.storyboardStatus(), "generating") << "not before the review turn has ended";
    g.turns.finish("project", false);

    EXPECT_EQ(g.title(), "none");
    EXPECT_TRUE(g.generation.scenes().empty());
    EXPECT_EQ(g.storyboardStatus(), "generated");
    EXPECT_EQ(g.openProject.storyboard()->status, Storyboard::Status::generated) << "the timing was reloaded";
    ASSERT_EQ(g.notices(), 1u);
    EXPECT_EQ(g.notifications.posted()[0].title, "Your video is ready");

    // Finished scenes are not remembered between runs, so s1 is sent its prompt a second time.
    g.video.generateVideo();
    g.turns.finish("project");
    EXPECT_EQ(g.turns.sent("scene:s1").size(), 2u) << "a new generation is a whole new run";
}

TEST(VideoGeneration, aSecondGenerationWhileOneRunsChangesNothing)
{
    GenerationRig g(test::numberedScenes(1));
    g.video.generateVideo();
    // Puts the draft back on disk behind the running generation. A second generation that started
    // would overwrite it with "generating", so the unchanged file shows that the request was
    // refused before any write.
    g.project.write("storyboard.json", draft);

    g.video.generateVideo();
    // Gives work that is already due a chance to run before the file is checked.
    g.advance(0ms);
    EXPECT_EQ(test::readFile(g.project.root() / "storyboard.json"), draft);
    EXPECT_EQ(g.projectChatShown, 1);
    EXPECT_EQ(g.turns.sent("project"), Texts{look});
    EXPECT_EQ(g.titles, Texts{"Building the look\xE2\x80\xA6"});
}

// The name is put in as it is, so an empty one leaves a body that begins with a space; the title
// does not depend on it.
TEST(VideoGeneration, theNoticeNamesTheVideoEvenWhenItsNameIsEmpty)
{
    for (const std::string name : {"Launch", ""}) {
        GenerationRig g({});
        g.project.write("timeline.json", R"({"version":1,"name":")" + name +
                                             R"(","fps":30,"width":1280,"height":720,"scenes":[],"audio":[]})");
        g.openProject.reload(g.project.root());
        g.video.generateVideo();
        g.turns.finish("project");
        // The project has no scenes, so the first call ends the look and this one the review,
        // after which the notice is posted.
        g.turns.finish("project");
        ASSERT_EQ(g.notices(), 1u);
        EXPECT_EQ(g.notifications.posted()[0].title, "Your video is ready");
        EXPECT_EQ(g.notifications.posted()[0].body, name + " is animated. Open Reelcraft to watch it.");
    }
}

// The prompt is made from the loaded documents, so each change on disk is followed by a reload. A
// storyboard without a card for the scene and no storyboard at all give the same words.
TEST(VideoGeneration, aScenePromptTakesTheLoadedCardOrSaysThereIsNone)
{
    GenerationRig g(test::numberedScenes(3));
    const std::string card = "card:\n\"Build\" \xC2\xB7 visual: Bars rise\n";
    const std::string noCard = "card:\n(no card \xE2\x80\x94 follow the rough scene)\n";
    g.project.write("storyboard.json",
                    R"({"status":"draft","targetSeconds":9,"cards":[{"id":"s2","title":"Build","visual":"Bars rise"}]})");
    g.openProject.reload(g.project.root());
    EXPECT_NE(g.video.scenePrompt("s2").find(card), std::string::npos);
    // The neighbours come from the order of the scenes and not from the cards, as neither s1 nor
    // s3 has one.
    EXPECT_NE(g.video.scenePrompt("s2").find("It follows s1. It leads into s3."), std::string::npos);
    EXPECT_NE(g.video.scenePrompt("s1").find(noCard), std::string::npos);

    g.project.remove("storyboard.json");
    g.openProject.reload(g.project.root());
    EXPECT_NE(g.video.scenePrompt("s2").find(noCard), std::string::npos);
}

// The folder exists but is not opened. The request must then leave no trace: no state, no turn, no
// chat shown, and the storyboard on disk still a draft.
TEST(VideoGeneration, withoutAProjectNothingStarts)
{
    GenerationRig g(test::numberedScenes(1), false);
    g.video.generateVideo();
    g.advance(0ms);
    EXPECT_EQ(g.generation.state(), std::nullopt);
    EXPECT_TRUE(g.turns.started.empty());
    EXPECT_EQ(g.projectChatShown, 0);
    EXPECT_EQ(g.storyboardStatus(), "draft");
}

} // namespace zoetra::videoGenerationTest
