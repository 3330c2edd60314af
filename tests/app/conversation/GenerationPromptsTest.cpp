/*
 * Pins the exact wording of a generation's phase titles, scene prompts and ready notice, along
 * with the lookup of a scene's neighbours. Expected strings are written out whole, so a changed
 * word, space or dash in the production text fails here. The lookup is checked apart from the
 * prompt, which takes the ordered scene ids and turns the neighbours into sentences.
 */
#include "app/conversation/GenerationPrompts.hpp"
#include "app/conversation/GenerationState.hpp"
#include "app/conversation/SceneNeighbours.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(GenerationState, phaseTitlesEndInOneEllipsisCharacter)
{
    // The bytes E2 80 A6 are the single UTF-8 character U+2026, so a title ending in three dots
    // would fail. A count of 0/0 is printed like any other.
    const std::pair<GenerationState::Phase, std::string> cases[] = {
        {GenerationState::System{}, "Building the look\xE2\x80\xA6"},
        {GenerationState::Scenes{0, 0}, "Animating scenes 0/0\xE2\x80\xA6"},
        {GenerationState::Scenes{2, 7}, "Animating scenes 2/7\xE2\x80\xA6"},
        {GenerationState::Scenes{12, 1000}, "Animating scenes 12/1000\xE2\x80\xA6"},
        {GenerationState::Review{}, "Checking the cuts\xE2\x80\xA6"},
    };
    for (const auto& [phase, title] : cases)
        EXPECT_EQ(GenerationState{phase}.phaseTitle(), title);
}

TEST(SceneNeighbours, areTheEntriesBesideTheFirstMatch)
{
    // "b" stands at indexes 1 and 3. Its expected neighbours "a" and "c" belong to index 1; index
    // 3 would give "c" and none.
    const std::vector<std::string> ids{"a", "b", "c", "b"};
    struct Case {
        std::string id;
        SceneNeighbours neighbours;
    };
    // An unknown id counts as index 0, so it has no predecessor and its successor is ids[1], "b",
    // not ids[0].
    const Case cases[] = {
        {"a", {std::nullopt, "b"}},
        {"b", {"a", "c"}},
        {"c", {"b", "b"}},
        {"unknown", {std::nullopt, "b"}}, // taken to stand first
    };
    for (const Case& c : cases)
        EXPECT_EQ(sceneNeighbours(ids, c.id), c.neighbours) << c.id;
    // With one entry or none there is nothing on either side, even for an id that is missing from
    // an empty list.
    EXPECT_EQ(sceneNeighbours({"solo"}, "solo"), SceneNeighbours{});
    EXPECT_EQ(sceneNeighbours({}, "gone"), SceneNeighbours{});
}

TEST(GenerationPrompts, aScenePromptNamesItsCardAndItsNeighboursById)
{
    EXPECT_EQ(generationPrompts::scene("build", "\"Build\" \xC2\xB7 visual: Bars rise", {"open", "build", "close"}),
              "Generation \xE2\x80\x94 scene phase. Turn this rough scene into the final animated scene described by "
              "its storyboard card:\n"
              "\"Build\" \xC2\xB7 visual: Bars rise\n"
              "Use the shared layer types in components/; write scene-local types in scenes/build/ when something "
              "moves in a way only this scene needs. Keep the composition and copy of the rough scene unless the card "
              "says otherwise. It follows open. It leads into close. Validate and look at the result before you "
              "finish.");
    // A lone scene is first and last at once, so both neighbour sentences switch to their opening
    // and closing forms.
    EXPECT_EQ(generationPrompts::scene("solo", generationPrompts::noCard, {"solo"}),
              "Generation \xE2\x80\x94 scene phase. Turn this rough scene into the final animated scene described by "
              "its storyboard card:\n"
              "(no card \xE2\x80\x94 follow the rough scene)\n"
              "Use the shared layer types in components/; write scene-local types in scenes/solo/ when something "
              "moves in a way only this scene needs. Keep the composition and copy of the rough scene unless the card "
              "says otherwise. It opens the video. It closes the video. Validate and look at the result before you "
              "finish.");
}

TEST(GenerationPrompts, theNoticeBodyKeepsAnEmptyNameAndSaysTheVideoWithoutAProject)
{
    // An empty name is still a name and leaves the leading space; only nullopt selects "The
    // video".
    EXPECT_EQ(generationPrompts::readyBody("Launch"), "Launch is animated. Open Reelcraft to watch it.");
    EXPECT_EQ(generationPrompts::readyBody(""), " is animated. Open Reelcraft to watch it.");
    EXPECT_EQ(generationPrompts::readyBody(std::nullopt), "The video is animated. Open Reelcraft to watch it.");
}

} // namespace
} // namespace zoetra
