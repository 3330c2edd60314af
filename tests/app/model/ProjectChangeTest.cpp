#include "app/model/ProjectChange.hpp"
#include "kit/core/project/Project.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace zoetra::projectChangeTest {
namespace {

/// A project of two scenes: "intro" with the layers "title" and "logo",
/// "outro" with none; and over the whole video the layer "badge".
struct ProjectChangeTest : ::testing::Test {
    ProjectChangeTest()
    {
        project.write("scenes/intro/scene.json",
                      R"({"id":"intro","duration":{"ms":2000},"layers":[)"
                      R"({"id":"title","type":"Text","x":40,"props":{"text":"Hi"}},)"
                      R"({"id":"logo","type":"Image","props":{"src":"logo.png"}}]})");
        project.write("timeline.json",
                      R"({"version":1,"name":"Fixture","fps":30,"width":1280,"height":720,"scenes":["intro","outro"],)"
                      R"("audio":[],"layers":[{"id":"badge","type":"Text","props":{"text":"Live"}}]})");
        shown = Project::load(project.root());
    }
    SceneDocument::Layer& layer(Project& edited, std::size_t scene, std::size_t index)
    {
        return edited.scenes.at(scene).layers.at(index);
    }

    test::ProjectFixture project{{{"intro"}, {"outro"}}};
    Project shown;
};

TEST_F(ProjectChangeTest, namesTheDocumentsLayersAndMembersThatDiffer)
{
    using Layers = std::vector<ProjectChange::Layer>;
    struct Case {
        const char* what;
        std::function<void(Project&)> edit;
        ProjectChange expected;
    };
    const Case cases[] = {
        {"nothing", [](Project&) {}, {}},
        {"a layer moved across", [&](Project& p) { layer(p, 0, 0).x = 120; },
         {.scenes = {"intro"}, .layers = Layers{{"intro", "title", {"x"}}}}},
        {"a member that was not there, and a parameter",
         [&](Project& p) {
             layer(p, 0, 1).hidden = true;
             layer(p, 0, 1).props->insert_or_assign("src", JSONValue("other.png"));
         },
         {.scenes = {"intro"}, .layers = Layers{{"intro", "logo", {"hidden", "props"}}}}},
        {"layers reordered: no layer's members differ",
         [&](Project& p) { std::swap(layer(p, 0, 0), layer(p, 0, 1)); }, {.scenes = {"intro"}}},
        {"a layer removed: every member it had",
         [&](Project& p) { p.scenes.at(0).layers.pop_back(); },
         {.scenes = {"intro"}, .layers = Layers{{"intro", "logo", {"id", "props", "type"}}}}},
        {"a second layer of one id", [&](Project& p) { p.scenes.at(1).layers.push_back(layer(p, 0, 1)); },
         {.scenes = {"outro"}, .layers = Layers{{"outro", "logo", {"id", "props", "type"}}}}},
        {"a scene's own member", [](Project& p) { p.scenes.at(1).name = "Close"; },
         {.scenes = {"outro"}}},
        {"a whole-video layer renamed",
         [](Project& p) { p.timeline.layers->front().name = "Badge"; },
         {.timeline = true, .layers = Layers{{std::nullopt, "badge", {"name"}}}}},
        {"a scene gone from the timeline",
         [](Project& p) {
             p.timeline.scenes.pop_back();
             p.scenes.pop_back();
         },
         {.timeline = true, .scenes = {"outro"}}},
        {"the music", [](Project& p) { p.music = AudioAnalysis{}; }, {.music = true}},
        {"another project", [](Project& p) { p.root /= "other"; }, {.opened = true, .timeline = true}},
    };
    for (const Case& c : cases) {
        Project edited = shown;
        c.edit(edited);
        EXPECT_EQ(ProjectChange::shownOver(shown, edited), c.expected) << c.what;
    }
    EXPECT_EQ(ProjectChange::shownOver(std::nullopt, shown), (ProjectChange{.opened = true, .timeline = true}))
        << "the first project shown";
}

TEST_F(ProjectChangeTest, aLayersMemberConcernsAViewOfItOnlyWhereItMayDiffer)
{
    Project moved = shown;
    layer(moved, 0, 0).x = 120;
    const ProjectChange change = ProjectChange::shownOver(shown, moved);
    struct Case {
        const char* what;
        ProjectChange change;
        std::string sceneId;
        LayerRef layer;
        const char* field;
        bool concerns;
    };
    const Case cases[] = {
        {"the member moved", change, "intro", LayerRef("title", false), "x", true},
        {"another member of it", change, "intro", LayerRef("title", false), "props", false},
        {"another layer", change, "intro", LayerRef("logo", false), "x", false},
        {"a layer of that id in another scene", change, "outro", LayerRef("title", false), "x", false},
        {"a whole-video layer shows as long as the timing lets it", change, "intro", LayerRef("badge", true), "props",
         true},
        {"a ref that may name a whole-video layer", change, "intro", LayerRef("logo"), "props", true},
        {"no document differs", ProjectChange::shownOver(shown, shown), "intro", LayerRef("badge"), "props", false},
        {"another project", ProjectChange::shownOver(std::nullopt, shown), "intro", LayerRef("logo", false), "props",
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.change.layerField(c.sceneId, c.layer, c.field), c.concerns) << c.what;
}

} // namespace
} // namespace zoetra::projectChangeTest
