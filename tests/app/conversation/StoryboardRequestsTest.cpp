// The requests behind the storyboard board, alone on fakes: the open
// project's timing over a fixture folder, the scene edits over a fake history
// and builder, and the program's turns ended by the test, on virtual time.
#include "app/conversation/StoryboardRequests.hpp"

#include "kit/core/json/JSONValue.hpp"
#include "tests/testing/StoryboardOverFakes.hpp"

#include <gtest/gtest.h>

namespace zoetra::storyboardRequestsTest {

using namespace std::chrono_literals;
using Scenes = std::set<std::string>;
using Texts = std::vector<std::string>;

/// A storyboard document with `status` and a card titled after each id (upper case first letter).
std::string storyboard(const std::string& status, const std::string& cards)
{
    // The cards text is pasted between the brackets as it stands, so the caller supplies whole
    // JSON objects joined by commas. An empty string gives a storyboard with no cards.
    return R"({"status":")" + status + R"(","targetSeconds":20,"cards":[)" + cards + "]}";
}

// The intro has a title, a visual and a motion, so a test that edits one can check that the other
// two stayed. The outro has just a title, and neither card starts with a changed mark.
const std::string introAndOutroCards =
    R"({"id":"intro","title":"Hello","visual":"Logo","motion":"Slow zoom"},{"id":"outro","title":"Bye"})";

/// The storyboard requests of a fixture project (open unless told).
struct RequestsRig : test::StoryboardOverFakes {
    // Passing nullopt as the text stands for a project without storyboard.json. With `open` false
    // the folder and its files are still there, but no project is open over them.
    explicit RequestsRig(std::vector<test::FixtureScene> scenes = {{"intro"}, {"outro"}},
                         std::optional<std::string> storyboardText = storyboard("generated", introAndOutroCards),
                         bool open = true)
        : StoryboardOverFakes(std::move(scenes), std::move(storyboardText), open)
    {
    }

    // Reads storyboard.json again from disk, so an expectation on it tests what was written and
    // not the open project's copy. A storyboard that doesn't load and an id without a card both
    // give nullopt.
    std::optional<Storyboard::Card> card(const std::string& id) const
    {
        const auto board = Storyboard::load(project.root());
        const Storyboard::Card* found = board ? board->card(id) : nullptr;
        // `found` points into `board`, which ends with this method, so the card is copied out.
        return found ? std::optional(*found) : std::nullopt;
    }
    // Gives nullopt when scene.json has no name, which keeps a missing name apart from an empty
    // one.
    std::optional<std::string> sceneNameOnDisk(const std::string& id) const
    {
        const JSONValue scene = JSONValue::decode(test::readFile(project.root() / "scenes" / id / "scene.json"));
        const auto name = scene["name"];
        return name ? std::optional(name->asString()) : std::nullopt;
    }
    /// The label of the scope's first turn, as its chat shows it.
    std::string firstChatText(const std::string& key) const { return turns.labels(key).front(); }

    /// The open project's work, which leaving it would cancel.
    TaskSlot projectWork;
    // Members are built in the order they are declared: the slot has to come before the guard it
    // starts, and both before the requests, whose second callback hands out this guard.
    TaskGuard projectAlive = projectWork.start();
    // Declared last so that it is built after everything it is given and destroyed before it. Both
    // callbacks hold `this`, so a rig has to stay where it was built. Showing the project chat is
    // reduced to a count the tests can read.
    StoryboardRequests requests{
        {openProject, generation, documents, sceneEdits, history, windowState, turns.turns(), [this] { ++projectChatShown; }},
        [this] { return projectAlive; }};
};

// Each row edits the intro's card in a fresh rig and then checks all three fields, so an edit that
// spills into a neighbouring field fails too.
TEST(StoryboardRequests, editingACardFieldWritesItTrimmedAndMarksItOnlyOnceGenerated)
{
    struct Case {
        const char* name;
        std::string status;
        std::string key;
        std::string text;
        // What the card holds after the edit; nullopt means the field is gone. "  Bars rise\n" is
        // stored as "Bars rise", while " \n" trims to nothing and so removes the motion.
        std::optional<std::string> visual, motion, title;
        bool marked;
    };
    // The same visual edit runs under four statuses, and just "generated" sets the mark. The title
    // row shares that status and stays unmarked, so both the status and the field decide.
    const Case cases[] = {
        {"visual, generated", "generated", "visual", "  Bars rise\n", "Bars rise", "Slow zoom", "Hello", true},
        {"an empty motion goes", "generated", "motion", " \n", "Logo", std::nullopt, "Hello", true},
        {"the title is never marked", "generated", "title", "Welcome", "Logo", "Slow zoom", "Welcome", false},
        {"visual while drafting", "drafting", "visual", "Bars", "Bars", "Slow zoom", "Hello", false},
        {"visual in a draft", "draft", "visual", "Bars", "Bars", "Slow zoom", "Hello", false},
        {"visual while generating", "generating", "visual", "Bars", "Bars", "Slow zoom", "Hello", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestsRig r({{"intro"}, {"outro"}}, storyboard(c.status, introAndOutroCards));
        r.requests.editCard("intro", c.key, c.text);
        const auto card = r.card("intro");
        ASSERT_TRUE(card);
        EXPECT_EQ(card->visual, c.visual);
        EXPECT_EQ(card->motion, c.motion);
        EXPECT_EQ(card->title, c.title);
        // An unmarked card has no changed value at all; a stored false would fail here.
        EXPECT_EQ(card->changed, c.marked ? std::optional(true) : std::nullopt);
        // Neither a reload nor a step of the clock lies between the edit and this check, so the
        // edit itself has to refresh the open project's storyboard.
        EXPECT_EQ(r.openProject.storyboard()->card("intro")->changed, card->changed) << "the board shows it at once";
        EXPECT_EQ(r.history.error(), std::nullopt);
    }
}

// One typed title ends up in two forms: "Renamed " is trimmed to "Renamed" on the card, while the
// scene keeps the trailing space in its file and in the open project.
TEST(StoryboardRequests, aTitleRenamesTheSceneAsTypedAsOneManualEdit)
{
    RequestsRig r;
    r.requests.editCard("intro", "title", "Renamed ");
    EXPECT_EQ(r.card("intro")->title, "Renamed");
    EXPECT_EQ(r.sceneNameOnDisk("intro"), "Renamed ");
    EXPECT_EQ(r.openProject.sceneName("intro"), "Renamed ");
    // The names are checked before the clock moves and the checkpoint after it, so the rename has
    // to be visible at once while its version may come later.
    r.advance(2s);
    ASSERT_FALSE(r.made.back()->checkpoints.empty());
    EXPECT_EQ(r.made.back()->checkpoints.back().message, "Renamed scene");
    EXPECT_EQ(r.made.back()->checkpoints.back().scope, "scene:intro");

    // The storyboard has a card for the intro alone. A missing card doesn't stop the outro's
    // rename, whereas a missing or unreadable storyboard refuses it, as the next test shows.
    RequestsRig withoutCard({{"intro"}, {"outro"}}, storyboard("generated", R"({"id":"intro","title":"Hello"})"));
    // The file is compared as text, so even rewriting the same cards in another layout would fail.
    const std::string before = test::readFile(withoutCard.project.root() / "storyboard.json");
    withoutCard.requests.editCard("outro", "title", "Farewell");
    EXPECT_EQ(withoutCard.sceneNameOnDisk("outro"), "Farewell") << "renamed without a card";
    EXPECT_EQ(test::readFile(withoutCard.project.root() / "storyboard.json"), before);
    EXPECT_EQ(withoutCard.history.error(), std::nullopt);
}

// The card edit has to be accepted before the scene is renamed. In the other order, a refusal
// would leave the scene with a new name and the card with the old one.
TEST(StoryboardRequests, aRefusedCardEditRenamesNothingAndSaysWhy)
{
    struct Case {
        const char* name;
        std::optional<std::string> storyboardText;
        std::string title;
    };
    const Case cases[] = {
        {"an empty title", storyboard("generated", introAndOutroCards), "  "},
        {"no storyboard", std::nullopt, "Welcome"},
        {"an unreadable storyboard", std::string("{not json"), "Welcome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene gets a name of its own here, so a rename that slipped through shows up as
        // something other than "Intro".
        RequestsRig r({{"intro", 2000, "[]", "Intro"}}, c.storyboardText);
        const std::string before = c.storyboardText ? test::readFile(r.project.root() / "storyboard.json") : "";
        r.requests.editCard("intro", "title", c.title);
        EXPECT_TRUE(r.history.error());
        EXPECT_EQ(r.sceneNameOnDisk("intro"), "Intro");
        if (c.storyboardText) {
            EXPECT_EQ(test::readFile(r.project.root() / "storyboard.json"), before);
        }
    }
}

TEST(StoryboardRequests, changedCardsAreUpdatedAtOnceAndAFailedTurnKeepsItsMark)
{
    // Cards a, b and c carry the mark and d doesn't, so d shows that unmarked scenes get no turn.
    // Only a has a visual, which has to turn up in its prompt.
    RequestsRig r({{"a"}, {"b"}, {"c"}, {"d"}},
                  storyboard("generated", R"({"id":"a","title":"A","visual":"Dots","changed":true},)"
                                          R"({"id":"b","title":"B","changed":true},)"
                                          R"({"id":"c","title":"C","changed":true},{"id":"d","title":"D"})"));
    r.requests.updateChangedScenes();
    // Runs the work that is already due without letting virtual time pass.
    r.advance(0ms);
    EXPECT_EQ(r.turns.running(), (Scenes{"scene:a", "scene:b", "scene:c"}));
    EXPECT_EQ(r.generation.scenes(), (Scenes{"a", "b", "c"}));
    // Card a has no motion, and the expected sentence simply leaves it out instead of naming an
    // empty field.
    EXPECT_EQ(r.turns.sent("scene:a"),
              Texts{"The user changed this scene's storyboard card: \"A\" \xC2\xB7 visual: Dots. Update the scene to "
                    "match, keeping what still fits, and validate it."});
    EXPECT_EQ(r.firstChatText("scene:b"), "Update this scene to its new card");
    EXPECT_TRUE(r.turns.sent("scene:d").empty());

    // The turns end in another order than they began, with b's failing. Each scene has to leave
    // the generation by itself, so after c ends a and b are still in it.
    r.turns.finish("scene:c");
    EXPECT_EQ(r.generation.scenes(), (Scenes{"a", "b"}));
    r.turns.finish("scene:b", false);
    r.turns.finish("scene:a");
    EXPECT_TRUE(r.generation.scenes().empty());
    EXPECT_EQ(r.card("a")->changed, std::nullopt);
    // The failed scene keeps its mark on disk, so the next update of changed scenes would include
    // it again.
    EXPECT_EQ(r.card("b")->changed, true);
    EXPECT_EQ(r.card("c")->changed, std::nullopt);
    EXPECT_EQ(r.openProject.storyboard()->card("a")->changed, std::nullopt) << "reloaded once all have ended";
}

TEST(StoryboardRequests, aSceneAddedFromASentenceIsBuiltInItsOwnChat)
{
    struct Case {
        const char* name;
        std::optional<std::string> storyboardText;
        // The scene to insert after. An id that isn't in the timeline puts the new scene last, and
        // the prompt then names the real last scene, s5, instead of "gone".
        std::optional<std::string> after;
        Texts order;
        std::string prompt;
    };
    // With five scenes the new one is called scene-6; the next test has two and gets scene-3.
    const std::vector<test::FixtureScene> five{{"s1"}, {"s2"}, {"s3"}, {"s4"}, {"s5"}};
    // The prompt varies with two things. A scene in the middle also names the one it leads into,
    // and the drafting storyboard asks for a rough scene with built-in layers where the other rows
    // ask for the final one.
    const Case cases[] = {
        {"in the middle while drafting", storyboard("drafting", ""), "s2",
         {"s1", "s2", "scene-6", "s3", "s4", "s5"},
         "Create this new scene: A chart that grows\nIt comes after s2 and leads into s3. Make it feel like part of "
         "the same video \xE2\x80\x94 same art direction and shared layer types. The storyboard is still a draft, so "
         "build a rough scene with built-in layers only. Fill in its storyboard card (title, purpose, on-screen text, "
         "visual, motion) to describe what you made."},
        {"after the last without a storyboard", std::nullopt, "s5",
         {"s1", "s2", "s3", "s4", "s5", "scene-6"},
         "Create this new scene: A chart that grows\nIt comes after s5. Make it feel like part of the same video "
         "\xE2\x80\x94 same art direction and shared layer types. Build the final animated scene and check the cuts "
         "with its neighbours. Fill in its storyboard card (title, purpose, on-screen text, visual, motion) to "
         "describe what you made."},
        {"after an unknown scene goes last", storyboard("generated", ""), "gone",
         {"s1", "s2", "s3", "s4", "s5", "scene-6"},
         "Create this new scene: A chart that grows\nIt comes after s5. Make it feel like part of the same video "
         "\xE2\x80\x94 same art direction and shared layer types. Build the final animated scene and check the cuts "
         "with its neighbours. Fill in its storyboard card (title, purpose, on-screen text, visual, motion) to "
         "describe what you made."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestsRig r(five, c.storyboardText);
        // All rows expect the new scene to have this background, even the one inserted after s2,
        // where s5 is not a neighbour.
        r.project.write("scenes/s5/scene.json", R"({"id":"s5","background":"#112233","duration":{"ms":2000},"layers":[]})");
        // The file was changed behind the open project, which has to read it again before the
        // request uses it.
        r.openProject.reload(r.project.root());
        r.requests.addSceneFromPrompt("  A chart that grows\n", c.after);
        r.advance(0ms);

        EXPECT_EQ(r.openProject.project()->timeline.scenes, c.order);
        const std::string id = "scene-6";
        EXPECT_EQ(r.selection.sceneId(), id);
        EXPECT_EQ(r.turns.sent("scene:" + id), Texts{c.prompt});
        EXPECT_EQ(r.firstChatText("scene:" + id), "A chart that grows");
        EXPECT_EQ(r.generation.scenes(), Scenes{id});
        const JSONValue scene = JSONValue::decode(test::readFile(r.project.root() / "scenes" / id / "scene.json"));
        // The scene starts under a placeholder name; the sentence goes to the prompt, the chat's
        // label and the card instead.
        EXPECT_EQ(scene["name"], JSONValue("New scene"));
        EXPECT_EQ(scene["background"], JSONValue("#112233"));
        EXPECT_EQ(scene["duration"], JSONValue::decode(R"({"ms":4000})"));
        // The whole card is compared, so a field filled beyond the title and the sentence fails.
        // Without a storyboard, adding a scene must not create one.
        if (c.storyboardText) {
            EXPECT_EQ(r.card(id), (Storyboard::Card{id, "New scene", {}, {}, "A chart that grows", {}, {}, {}}));
        } else
            EXPECT_FALSE(std::filesystem::exists(r.project.root() / "storyboard.json"));

        r.turns.finish("scene:" + id);
        EXPECT_TRUE(r.generation.scenes().empty());
    }
}

// The blank sentence goes first, so the id scene-3 afterwards also shows that it used up no
// number. Music changes the length from 4000 ms to a count of beats.
TEST(StoryboardRequests, anAddedSceneLastsEightBeatsWithMusicAndNothingComesOfABlankSentence)
{
    RequestsRig r;
    r.project.writeMusic(std::nullopt);
    r.openProject.reload(r.project.root());
    r.requests.addSceneFromPrompt(" \n\t", std::nullopt);
    EXPECT_EQ(r.openProject.project()->timeline.scenes, (Texts{"intro", "outro"}));
    EXPECT_TRUE(r.turns.started.empty());

    r.requests.addSceneFromPrompt("Closing logo", "outro");
    const JSONValue scene = JSONValue::decode(test::readFile(r.project.root() / "scenes/scene-3/scene.json"));
    EXPECT_EQ(scene["duration"], JSONValue::decode(R"({"beats":8})"));
}

// The length is the sum of the scenes rounded to the nearest second: twice 14800 ms is 29.6 s and
// gives 30, while 29400 ms gives 29.
TEST(StoryboardRequests, aStoryboardForExistingScenesRoundsTheVideoLengthAndKeepsAnUnreadableOne)
{
    struct Case {
        const char* name;
        std::vector<test::FixtureScene> scenes;
        std::optional<std::string> old;
        double targetSeconds;
    };
    // Unreadable covers more than broken JSON: the last row parses, but its card has no title, and
    // it is set aside in the same way.
    const Case cases[] = {
        {"29.6 s of scenes", {{"a", 14800}, {"b", 14800}}, std::nullopt, 30},
        {"29.4 s of scenes", {{"a", 29400}}, std::nullopt, 29},
        {"no scenes", {}, std::nullopt, 0},
        {"a file that is no JSON", {{"a", 3000}}, std::string("{not json"), 3},
        {"a card without its title", {{"a", 3000}}, storyboard("draft", R"({"id":"a"})"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestsRig r(c.scenes, c.old);
        r.requests.createStoryboardFromScenes();
        r.advance(0ms);

        // The new storyboard has no cards yet; writing them is what the project's turn is asked to
        // do.
        EXPECT_EQ(Storyboard::load(r.project.root()), (Storyboard{Storyboard::Status::generated, c.targetSeconds, {}}));
        EXPECT_EQ(r.openProject.storyboard()->status, Storyboard::Status::generated);
        const std::filesystem::path kept = r.project.root() / "storyboard.unreadable.json";
        // The old text is kept under another name, unchanged, and when there was no old file no
        // such copy may appear.
        EXPECT_EQ(std::filesystem::exists(kept), c.old.has_value());
        if (c.old) {
            EXPECT_EQ(test::readFile(kept), *c.old);
        }
        EXPECT_EQ(r.projectChatShown, 1);
        EXPECT_EQ(r.windowState.sidebarTab(), SidebarTab::chat);
        EXPECT_EQ(r.turns.sent("project"), Texts{"Write storyboard.json cards describing each existing scene, in "
                                                 "timeline order. Don't change the scenes."});
        EXPECT_EQ(r.firstChatText("project"), "Create a storyboard from the scenes");
    }
}

TEST(StoryboardRequests, withoutAProjectNothingHappens)
{
    // The files exist although no project is open, so the intro's card on disk can prove that the
    // edit went nowhere.
    RequestsRig r({{"intro"}, {"outro"}}, storyboard("generated", introAndOutroCards), false);
    r.requests.editCard("intro", "visual", "x");
    r.requests.updateChangedScenes();
    r.requests.addSceneFromPrompt("A scene", std::nullopt);
    r.requests.createStoryboardFromScenes();
    r.advance(0ms);
    // Having no project is not a refusal: unlike a rejected title, it leaves no error behind.
    EXPECT_EQ(r.history.error(), std::nullopt);
    EXPECT_EQ(r.card("intro")->visual, "Logo");
    EXPECT_TRUE(r.generation.scenes().empty());
    EXPECT_TRUE(r.turns.started.empty());
    EXPECT_EQ(r.projectChatShown, 0);
}

} // namespace zoetra::storyboardRequestsTest
