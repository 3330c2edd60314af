// The scene strip's and the transition picker's plain rules: drops, the card
// menu, which card is selected, and lengths in beats.
#include "app/views/strip/SceneStripPlan.hpp"
#include "app/views/strip/TransitionLength.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using sceneStripPlan::MenuEnablement;
using sceneStripPlan::Move;

// Sets nothing but the ids, in the order given, and leaves every other field at its default, since
// ids and their order are all that the drop cases depend on.
std::vector<ResolvedScene> scenesNamed(const std::vector<std::string>& ids)
{
    std::vector<ResolvedScene> scenes;
    for (const std::string& id : ids) {
        ResolvedScene scene;
        scene.sceneId = id;
        scenes.push_back(scene);
    }
    return scenes;
}

TEST(SceneStripPlan, aDropMovesAKnownOtherSceneToTheTargetCardsIndex)
{
    const std::vector<ResolvedScene> scenes = scenesNamed({"A", "B", "C", "D"});
    struct Case {
        const char* name;
        std::optional<QString> dropped;
        std::string target;
        long long index;
        std::optional<Move> move;
    };
    // The index is the target's position before the move: C stands at 2 among A, B, C, D, so A
    // dropped on it asks for index 2. Ids must match exactly, so "A " with its blank counts as
    // unknown text, and a scene dropped on itself gives no move rather than a move to its own
    // place.
    const std::vector<Case> cases{
        {"the first onto the third", QStringLiteral("A"), "C", 2, Move{"A", 2}},
        {"the fourth onto the second", QStringLiteral("D"), "B", 1, Move{"D", 1}},
        {"a card onto itself", QStringLiteral("B"), "B", 1, std::nullopt},
        {"text that is no scene id", QStringLiteral("hello"), "C", 2, std::nullopt},
        {"an id with a trailing blank", QStringLiteral("A "), "C", 2, std::nullopt},
        {"nothing dropped", std::nullopt, "C", 2, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sceneStripPlan::dropMove(c.dropped, c.target, c.index, scenes), c.move) << c.name;
}

TEST(SceneStripPlan, theMenuCannotMovePastEitherEndNorDeleteTheOnlyScene)
{
    struct Case {
        long long index;
        std::size_t count;
        MenuEnablement enabled;
    };
    // The flags are move left, move right and delete, in that order. With 4 scenes, index 0 loses
    // the first and index 3 the second; with a single scene all three are off.
    const std::vector<Case> cases{
        {0, 1, {false, false, false}},
        {0, 4, {false, true, true}},
        {2, 4, {true, true, true}},
        {3, 4, {true, false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sceneStripPlan::menuEnablement(c.index, c.count), c.enabled) << c.index << " of " << c.count;
}

TEST(SceneStripPlan, theSelectedCardIsTheSceneUnderTheVideoTimeInWholeVideoMode)
{
    // Stands for the scene under the video time, with an id other than the selected one so that
    // each result shows which input it came from.
    ResolvedScene incoming;
    incoming.sceneId = "b";
    const std::optional<std::string> selected = "a";
    EXPECT_EQ(sceneStripPlan::selectedCard(PreviewMode::scene, selected, &incoming), "a");
    EXPECT_EQ(sceneStripPlan::selectedCard(PreviewMode::scene, std::nullopt, &incoming), std::nullopt);
    EXPECT_EQ(sceneStripPlan::selectedCard(PreviewMode::video, selected, &incoming), "b");
    EXPECT_EQ(sceneStripPlan::selectedCard(PreviewMode::video, selected, nullptr), std::nullopt)
        << "none at the very end, whatever is selected";
}

TEST(SceneStripPlan, aLengthShowsTwoDecimalsOfSeconds)
{
    EXPECT_EQ(sceneStripPlan::lengthText(4), "4.00s");
    // Rounded, not cut off: 2.345678 gives 2.35.
    EXPECT_EQ(sceneStripPlan::lengthText(2.345678), "2.35s");
    EXPECT_EQ(sceneStripPlan::lengthText(0), "0.00s");
}

TEST(TransitionLength, readsEveryStoredUnitBackAsBeatsAndNamesOnlyTheFourChoices)
{
    using Transition = Timeline::Transition;
    struct Case {
        const char* name;
        std::optional<Transition> stored;
        double beats;
        std::optional<std::size_t> choice;
    };
    // The choice is an index into the list checked below: half a beat is 0, one beat 1, two beats
    // 2, a bar 3. Without a grid a beat counts as 500 ms, so 400 ms reads as 0.8 beats and matches
    // no choice, while 2000 ms reads as 4 and lands on the bar. No transition reads as one beat.
    const std::vector<Case> cases{
        {"no transition", std::nullopt, 1, 1},
        {"400 ms without a grid", Transition{"crossfade", TimeSpan::ms(400)}, 0.8, std::nullopt},
        {"1 bar written without a grid", Transition{"push", TimeSpan::ms(2000)}, 4, 3},
        {"a bar, whatever the beats per bar", Transition{"zoom", TimeSpan::bars(1)}, 4, 3},
        {"half a beat", Transition{"blur", TimeSpan::beats(0.5)}, 0.5, 0},
        {"two beats", Transition{"wipe", TimeSpan::beats(2)}, 2, 2},
        {"three beats", Transition{"wipe", TimeSpan::beats(3)}, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        const double beats = transitionLength::beatsOf(c.stored);
        EXPECT_DOUBLE_EQ(beats, c.beats) << c.name;
        // Looks up the computed beats, not the expected ones, so conversion and lookup are checked
        // as the chain they form.
        EXPECT_EQ(transitionLength::choiceOf(beats), c.choice) << c.name;
    }
    std::vector<std::string_view> titles;
    // The order matters as much as the wording, because the cases above name choices by position.
    for (const transitionLength::Choice& choice : transitionLength::choices)
        titles.push_back(choice.title);
    EXPECT_EQ(titles, (std::vector<std::string_view>{"\u00BD beat", "1 beat", "2 beats", "1 bar"}));
}

} // namespace
} // namespace zoetra
