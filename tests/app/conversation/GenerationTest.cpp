/*
 * Drives a Generation through start, beginScenes, sceneEnded, beginReview and finish, and checks
 * its state and signals after valid and misplaced steps. Stopping cancels the guard that start
 * returned, but the generation counts as running until finish. The marks on scenes being worked on
 * are kept apart from the phase, with a signal of their own, and outlive the generation.
 */
#include "app/conversation/Generation.hpp"
#include "tests/testing/SignalLog.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zoetra {
namespace {

using GenerationSignals = std::set<std::string>;
using GenerationStep = std::function<void(Generation&)>;

// The steps are wrapped as functions so that a table row can list them. The cast drops the
// returned guard; the generation stays in its phase without it.
const GenerationStep startIt = [](Generation& generation) { (void)generation.start(); };
const GenerationStep scenesOf2 = [](Generation& generation) { generation.beginScenes(2); };
const GenerationStep sceneEnded = [](Generation& generation) { generation.sceneEnded(); };
const GenerationStep review = [](Generation& generation) { generation.beginReview(); };

// The state is empty when no generation runs, which reads as "none" here.
std::string titleOf(const Generation& generation)
{
    return generation.state() ? generation.state()->phaseTitle() : "none";
}

TEST(Generation, itsPhasesFollowInOrderFromTheLookToTheReview)
{
    Generation generation;
    test::SignalLog log(generation);
    std::vector<std::string> titles;
    // Reads the title inside the signal, so the list proves the order and number of changes and
    // that the new state is already set when the signal fires. The log compares only the set of
    // signal names.
    QObject::connect(&generation, &Generation::stateChanged, [&] { titles.push_back(titleOf(generation)); });

    ASSERT_TRUE(generation.start());
    generation.beginScenes(2);
    generation.sceneEnded();
    generation.sceneEnded();
    // The last sceneEnded leaves the phase at 2/2; the review begins only when asked for.
    generation.beginReview();
    EXPECT_TRUE(generation.running());
    generation.finish();

    EXPECT_EQ(titles, (std::vector<std::string>{"Building the look\u2026", "Animating scenes 0/2\u2026",
                                                "Animating scenes 1/2\u2026", "Animating scenes 2/2\u2026",
                                                "Checking the cuts\u2026", "none"}));
    EXPECT_FALSE(generation.running());
    EXPECT_EQ(log.fired(), GenerationSignals{"stateChanged"});
}

TEST(Generation, aStepOutOfOrderChangesNothing)
{
    struct Case {
        const char* name;
        std::vector<GenerationStep> before;
        GenerationStep step;
        std::optional<GenerationState> expected;
    };
    // Each row breaks one rule of the order. The review needs every scene ended, so 1 of 2 refuses
    // it, and a further sceneEnded at 2 of 2 must not count to 3.
    const Case cases[] = {
        {"scenes without a generation", {}, scenesOf2, std::nullopt},
        {"the review while the look is built", {startIt}, review, GenerationState{GenerationState::System{}}},
        {"the review while a scene turn runs", {startIt, scenesOf2, sceneEnded}, review,
         GenerationState{GenerationState::Scenes{1, 2}}},
        {"a scene more than there are", {startIt, scenesOf2, sceneEnded, sceneEnded}, sceneEnded,
         GenerationState{GenerationState::Scenes{2, 2}}},
        {"scenes again during the review", {startIt, scenesOf2, sceneEnded, sceneEnded, review}, scenesOf2,
         GenerationState{GenerationState::Review{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Generation generation;
        for (const GenerationStep& step : c.before)
            step(generation);
        // Attached after the preparing steps, whose own signals would otherwise fill the log and
        // hide whether the refused step emitted one.
        test::SignalLog log(generation);
        c.step(generation);
        EXPECT_EQ(generation.state(), c.expected);
        EXPECT_TRUE(log.fired().empty());
    }
}

TEST(Generation, noSecondStartsUntilTheFirstHasFinishedEvenWhenStopped)
{
    Generation generation;
    const std::optional<TaskGuard> first = generation.start();
    ASSERT_TRUE(first);
    generation.beginScenes(3);
    EXPECT_FALSE(generation.start()) << "one runs";

    // Stop reaches the turns through the guard and leaves the state alone. Until finish is called,
    // start keeps returning nothing, so two generations never overlap.
    generation.stop();
    EXPECT_TRUE(first->cancelled());
    EXPECT_TRUE(generation.running()) << "its running turns still end";
    EXPECT_EQ(generation.state(), (GenerationState{GenerationState::Scenes{0, 3}})) << "a stop keeps the phase on screen";
    EXPECT_FALSE(generation.start()) << "a stopped generation still runs";

    generation.finish();
    const std::optional<TaskGuard> second = generation.start();
    ASSERT_TRUE(second);
    // The new generation has a guard of its own; the earlier cancellation must not carry over to
    // it.
    EXPECT_FALSE(second->cancelled());
    EXPECT_EQ(generation.state(), GenerationState{GenerationState::System{}});
}

TEST(Generation, aSceneStaysMarkedWhileAnyTurnWorksOnIt)
{
    Generation generation;
    test::SignalLog log(generation);
    generation.markWorking("a");
    generation.markWorking("b");
    generation.markDone("a");
    EXPECT_EQ(generation.scenes(), std::set<std::string>{"b"});
    EXPECT_EQ(log.fired(), GenerationSignals{"scenesChanged"});

    log.clear();
    // Marks are counted per scene: "b" goes from 1 to 2 here, back to 1 at the first markDone and
    // to 0 at the second, which removes it. The set of scenes stays the same until then, so this
    // call emits nothing.
    generation.markWorking("b"); // a second turn on the same scene
    generation.markDone("gone");
    EXPECT_TRUE(log.fired().empty()) << "a mark that changes nothing emits nothing";
    generation.markDone("b");
    EXPECT_EQ(generation.scenes(), std::set<std::string>{"b"}) << "the second turn still works on it";
    generation.markDone("b");
    EXPECT_TRUE(generation.scenes().empty());
}

// A storyboard request's turn may run beside a generation: the generation's
// end leaves its scene marked.
TEST(Generation, finishingTheGenerationKeepsTheMarksOfOtherTurns)
{
    Generation generation;
    ASSERT_TRUE(generation.start());
    // A mark carries only the scene's id, not the turn that set it, so each turn has to clear its
    // own.
    generation.markWorking("generated");
    generation.markWorking("requested");
    generation.markDone("generated");
    generation.finish();
    EXPECT_EQ(generation.scenes(), std::set<std::string>{"requested"});
    EXPECT_FALSE(generation.running());
}

} // namespace
} // namespace zoetra
