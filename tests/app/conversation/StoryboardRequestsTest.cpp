#include "kit/core/json/JSONValue.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/ScriptedTurns.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Scenes = std::set<std::string>;
using Texts = std::vector<std::string>;

/// A storyboard document with `status` and a card titled after each id (upper case first letter).
std::string storyboard(const std::string& status, const std::string& cards)
{
    return R"({"status":")" + status + R"(","targetSeconds":20,"cards":[)" + cards + "]}";
}

const std::string introAndOutroCards =
    R"({"id":"intro","title":"Hello","visual":"Logo","motion":"Slow zoom"},{"id":"outro","title":"Bye"})";

/// A model with a fixture project open and the fake Claude Code installed.
class RequestsRig {
public:
    explicit RequestsRig(std::vector<test::FixtureScene> scenes = {{"intro"}, {"outro"}},
                         std::optional<std::string> storyboardText = storyboard("generated", introAndOutroCards))
        : project(std::move(scenes))
    {
        if (storyboardText)
            project.write("storyboard.json", *storyboardText);
        rig.agents.installed = {"claude-code"};
        test::runTask(model().agentAvailability().redetect());
        model().open(project.root(), false);
        rig.advance(0ms);
    }

    AppModel& model() { return rig.model(); }
    std::optional<Storyboard::Card> card(const std::string& id) const
    {
        const auto board = Storyboard::load(project.root());
        const Storyboard::Card* found = board ? board->card(id) : nullptr;
        return found ? std::optional(*found) : std::nullopt;
    }
    std::optional<std::string> sceneNameOnDisk(const std::string& id) const
    {
        const JSONValue scene = JSONValue::decode(test::readFile(project.root() / "scenes" / id / "scene.json"));
        const auto name = scene["name"];
        return name ? std::optional(name->asString()) : std::nullopt;
    }
    std::string firstChatText(const std::string& key) { return model().conversation().chats().at(key).front().text; }

    test::ProjectFixture project;
    test::ModelRig rig;
    test::ScriptedTurns turns{rig};
};

TEST(StoryboardRequests, editingACardFieldWritesItTrimmedAndMarksItOnlyOnceGenerated)
{
    struct Case {
        const char* name;
        std::string status;
        std::string key;
        std::string text;
        std::optional<std::string> visual, motion, title;
        bool marked;
    };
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
        r.model().editCard("intro", c.key, c.text);
        const auto card = r.card("intro");
        ASSERT_TRUE(card);
        EXPECT_EQ(card->visual, c.visual);
        EXPECT_EQ(card->motion, c.motion);
        EXPECT_EQ(card->title, c.title);
        EXPECT_EQ(card->changed, c.marked ? std::optional(true) : std::nullopt);
        EXPECT_EQ(r.model().timing().storyboard()->card("intro")->changed, card->changed) << "the board shows it at once";
        EXPECT_EQ(r.model().editHistory().error(), std::nullopt);
    }
}

TEST(StoryboardRequests, aTitleRenamesTheSceneAsTypedAsOneManualEdit)
{
    RequestsRig r;
    r.model().editCard("intro", "title", "Renamed ");
    EXPECT_EQ(r.card("intro")->title, "Renamed");
    EXPECT_EQ(r.sceneNameOnDisk("intro"), "Renamed ");
    EXPECT_EQ(r.model().timing().sceneName("intro"), "Renamed ");
    r.rig.advance(2s);
    ASSERT_FALSE(r.rig.histories.back()->checkpoints.empty());
    EXPECT_EQ(r.rig.histories.back()->checkpoints.back().message, "Renamed scene");
    EXPECT_EQ(r.rig.histories.back()->checkpoints.back().scope, "scene:intro");

    RequestsRig withoutCard({{"intro"}, {"outro"}}, storyboard("generated", R"({"id":"intro","title":"Hello"})"));
    const std::string before = test::readFile(withoutCard.project.root() / "storyboard.json");
    withoutCard.model().editCard("outro", "title", "Farewell");
    EXPECT_EQ(withoutCard.sceneNameOnDisk("outro"), "Farewell") << "renamed without a card";
    EXPECT_EQ(test::readFile(withoutCard.project.root() / "storyboard.json"), before);
    EXPECT_EQ(withoutCard.model().editHistory().error(), std::nullopt);
}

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
        RequestsRig r({{"intro", 2000, "[]", "Intro"}}, c.storyboardText);
        const std::string before = c.storyboardText ? test::readFile(r.project.root() / "storyboard.json") : "";
        r.model().editCard("intro", "title", c.title);
        EXPECT_TRUE(r.model().editHistory().error());
        EXPECT_EQ(r.sceneNameOnDisk("intro"), "Intro");
        if (c.storyboardText)
            EXPECT_EQ(test::readFile(r.project.root() / "storyboard.json"), before);
    }
}

TEST(StoryboardRequests, changedCardsAreUpdatedAtOnceAndAFailedTurnKeepsItsMark)
{
    RequestsRig r({{"a"}, {"b"}, {"c"}, {"d"}},
                  storyboard("generated", R"({"id":"a","title":"A","visual":"Dots","changed":true},)"
                                          R"({"id":"b","title":"B","changed":true},)"
                                          R"({"id":"c","title":"C","changed":true},{"id":"d","title":"D"})"));
    r.model().updateChangedScenes();
    r.rig.advance(0ms);
    EXPECT_EQ(r.model().conversation().busyScopes(), (Scenes{"scene:a", "scene:b", "scene:c"}));
    EXPECT_EQ(r.model().generation().scenes(), (Scenes{"a", "b", "c"}));
    EXPECT_EQ(r.turns.sent("scene:a"),
              Texts{"The user changed this scene's storyboard card: \"A\" \xC2\xB7 visual: Dots. Update the scene to "
                    "match, keeping what still fits, and validate it."});
    EXPECT_EQ(r.firstChatText("scene:b"), "Update this scene to its new card");
    EXPECT_EQ(r.turns.session("scene:d"), nullptr);

    r.turns.finish("scene:c");
    EXPECT_EQ(r.model().generation().scenes(), (Scenes{"a", "b"}));
    r.turns.finish("scene:b", {AgentEvent::error("Rate limited")});
    r.turns.finish("scene:a");
    EXPECT_TRUE(r.model().generation().scenes().empty());
    EXPECT_EQ(r.card("a")->changed, std::nullopt);
    EXPECT_EQ(r.card("b")->changed, true);
    EXPECT_EQ(r.card("c")->changed, std::nullopt);
    EXPECT_EQ(r.model().timing().storyboard()->card("a")->changed, std::nullopt) << "reloaded once all have ended";
}

TEST(StoryboardRequests, aSceneAddedFromASentenceIsBuiltInItsOwnChat)
{
    struct Case {
        const char* name;
        std::optional<std::string> storyboardText;
        std::optional<std::string> after;
        Texts order;
        std::string prompt;
    };
    const std::vector<test::FixtureScene> five{{"s1"}, {"s2"}, {"s3"}, {"s4"}, {"s5"}};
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
        r.project.write("scenes/s5/scene.json", R"({"id":"s5","background":"#112233","duration":{"ms":2000},"layers":[]})");
        r.model().timing().reload(r.project.root());
        r.model().addSceneFromPrompt("  A chart that grows\n", c.after);
        r.rig.advance(0ms);

        EXPECT_EQ(r.model().timing().project()->timeline.scenes, c.order);
        const std::string id = "scene-6";
        EXPECT_EQ(r.model().selection().sceneId(), id);
        EXPECT_EQ(r.turns.sent("scene:" + id), Texts{c.prompt});
        EXPECT_EQ(r.firstChatText("scene:" + id), "A chart that grows");
        EXPECT_EQ(r.model().generation().scenes(), Scenes{id});
        const JSONValue scene = JSONValue::decode(test::readFile(r.project.root() / "scenes" / id / "scene.json"));
        EXPECT_EQ(scene["name"], JSONValue("New scene"));
        EXPECT_EQ(scene["background"], JSONValue("#112233"));
        EXPECT_EQ(scene["duration"], JSONValue::decode(R"({"ms":4000})"));
        if (c.storyboardText)
            EXPECT_EQ(r.card(id), (Storyboard::Card{id, "New scene", {}, {}, "A chart that grows", {}, {}, {}}));
        else
            EXPECT_FALSE(std::filesystem::exists(r.project.root() / "storyboard.json"));

        r.turns.finish("scene:" + id);
        EXPECT_TRUE(r.model().generation().scenes().empty());
    }
}

TEST(StoryboardRequests, anAddedSceneLastsEightBeatsWithMusicAndNothingComesOfABlankSentence)
{
    RequestsRig r;
    r.project.writeMusic(std::nullopt);
    r.model().timing().reload(r.project.root());
    r.model().addSceneFromPrompt(" \n\t", std::nullopt);
    EXPECT_EQ(r.model().timing().project()->timeline.scenes, (Texts{"intro", "outro"}));
    EXPECT_TRUE(r.rig.agents.starts.empty());

    r.model().addSceneFromPrompt("Closing logo", "outro");
    const JSONValue scene = JSONValue::decode(test::readFile(r.project.root() / "scenes/scene-3/scene.json"));
    EXPECT_EQ(scene["duration"], JSONValue::decode(R"({"beats":8})"));
}

TEST(StoryboardRequests, aStoryboardForExistingScenesRoundsTheVideoLengthAndKeepsAnUnreadableOne)
{
    struct Case {
        const char* name;
        std::vector<test::FixtureScene> scenes;
        std::optional<std::string> old;
        double targetSeconds;
    };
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
        r.model().createStoryboardFromScenes();
        r.rig.advance(0ms);

        EXPECT_EQ(Storyboard::load(r.project.root()), (Storyboard{Storyboard::Status::generated, c.targetSeconds, {}}));
        EXPECT_EQ(r.model().timing().storyboard()->status, Storyboard::Status::generated);
        const std::filesystem::path kept = r.project.root() / "storyboard.unreadable.json";
        EXPECT_EQ(std::filesystem::exists(kept), c.old.has_value());
        if (c.old)
            EXPECT_EQ(test::readFile(kept), *c.old);
        EXPECT_EQ(r.model().windowState().chatScope(), ChatScope::project);
        EXPECT_EQ(r.model().windowState().sidebarTab(), SidebarTab::chat);
        EXPECT_EQ(r.turns.sent("project"), Texts{"Write storyboard.json cards describing each existing scene, in "
                                                 "timeline order. Don't change the scenes."});
        EXPECT_EQ(r.firstChatText("project"), "Create a storyboard from the scenes");
    }
}

TEST(StoryboardRequests, openingASceneForEditingShowsItAloneInTheEditor)
{
    RequestsRig r;
    r.model().windowState().showWorkspace(WorkspaceTab::storyboard);
    r.model().setPreviewMode(PreviewMode::video);
    r.model().navigation().openSceneForEditing("outro");
    EXPECT_EQ(r.model().windowState().workspaceTab(), WorkspaceTab::edit);
    EXPECT_EQ(r.model().windowState().previewMode(), PreviewMode::scene);
    EXPECT_EQ(r.model().selection().sceneId(), "outro");
    EXPECT_EQ(r.model().playback().playhead(), 0);
}

TEST(StoryboardRequests, withoutAProjectNothingHappens)
{
    test::ModelRig rig;
    rig.model().editCard("intro", "visual", "x");
    rig.model().updateChangedScenes();
    rig.model().addSceneFromPrompt("A scene", std::nullopt);
    rig.model().createStoryboardFromScenes();
    rig.model().generateVideo();
    rig.advance(0ms);
    EXPECT_EQ(rig.model().editHistory().error(), std::nullopt);
    EXPECT_EQ(rig.model().generation().state(), std::nullopt);
    EXPECT_TRUE(rig.model().conversation().chats().empty());
}

} // namespace
} // namespace zoetra
