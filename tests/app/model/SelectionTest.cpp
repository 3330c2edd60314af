#include "app/model/Selection.hpp"
#include "tests/testing/SignalLog.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zoetra {
namespace {

using Names = std::set<std::string>;

ResolvedScene::Layer layer(std::string id, bool wholeVideo)
{
    ResolvedScene::Layer layer;
    layer.id = std::move(id);
    layer.global = wholeVideo;
    return layer;
}

ResolvedScene scene(std::string sceneId, std::vector<ResolvedScene::Layer> layers)
{
    ResolvedScene scene;
    scene.sceneId = std::move(sceneId);
    scene.layers = std::move(layers);
    return scene;
}

/// A selection over two scenes the test owns, as the model's timing would hold
/// them: "intro" lists a whole-video "badge", its own "title", and "logo" both
/// as a whole-video layer and as its own (the whole-video one first); "outro"
/// has its own "title".
struct SelectionRig {
    SelectionRig()
    {
        selection.selectScene("intro");
        log.clear();
    }

    std::vector<ResolvedScene> scenes{
        scene("intro", {layer("badge", true), layer("title", false), layer("logo", true), layer("logo", false)}),
        scene("outro", {layer("title", false)}),
    };
    Selection selection{[this]() -> const std::vector<ResolvedScene>& { return scenes; }};
    test::SignalLog log{selection};
};

const QRectF bounds(0.1, 0.2, 0.3, 0.4);

TEST(Selection, selectingALayerPinsItToTheListOfTheLayerItNames)
{
    struct Case {
        const char* name;
        LayerRef chosen;
        std::optional<LayerRef> selected;
        std::optional<std::string> foundId;
        bool foundInWholeVideo;
    };
    const Case cases[] = {
        {"an id alone of a scene's own layer", "title", LayerRef("title", false), "title", false},
        {"an id alone of a whole-video layer", "badge", LayerRef("badge", true), "badge", true},
        {"an id alone of both lists takes the first listed", "logo", LayerRef("logo", true), "logo", true},
        {"the scene's own of both lists", LayerRef("logo", false), LayerRef("logo", false), "logo", false},
        {"a whole-video ref stays as given", LayerRef("badge", true), LayerRef("badge", true), "badge", true},
        {"an unknown id stays unpinned", "gone", LayerRef("gone"), std::nullopt, false},
        {"a scene's own ref the scene does not hold", LayerRef("badge", false), LayerRef("badge", false), std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionRig rig;
        EXPECT_TRUE(rig.selection.selectLayer(c.chosen));
        EXPECT_EQ(rig.selection.layerRef(), c.selected);
        EXPECT_EQ(rig.selection.layerId(), c.chosen.id);
        const ResolvedScene::Layer* found = rig.selection.layer();
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.foundId);
        if (found) {
            EXPECT_EQ(found->global, c.foundInWholeVideo);
        }
        EXPECT_EQ(rig.log.fired(), Names{"layerChanged"});
    }
}

TEST(Selection, theBoundsBelongToTheSelectedLayer)
{
    struct Case {
        const char* name;
        std::optional<LayerRef> selectedBefore;
        void (*change)(Selection&);
        bool changed;
        std::optional<std::string> layerAfter;
        bool boundsAfter;
        Names fired;
    };
    const Case cases[] = {
        {"the same layer again changes nothing", "title",
         [](Selection& s) { EXPECT_FALSE(s.selectLayer("title")); }, false, "title", true, {}},
        {"another layer keeps the bounds until the preview reports", "title",
         [](Selection& s) { EXPECT_TRUE(s.selectLayer("badge")); }, true, "badge", true, {"layerChanged"}},
        {"no layer drops the bounds", "title", [](Selection& s) { EXPECT_TRUE(s.selectLayer(std::nullopt)); }, true,
         std::nullopt, false, {"layerChanged", "rectChanged"}},
        {"clearing drops both", "title", [](Selection& s) { s.clearLayerSelection(); }, true, std::nullopt, false,
         {"layerChanged", "rectChanged"}},
        {"clearing nothing changes nothing", std::nullopt, [](Selection& s) { s.clearLayerSelection(); }, false,
         std::nullopt, false, {}},
        {"another scene drops both", "title", [](Selection& s) { EXPECT_TRUE(s.selectScene("outro")); }, true,
         std::nullopt, false, {"sceneIdChanged", "layerChanged", "rectChanged"}},
        {"the same scene keeps both", "title", [](Selection& s) { EXPECT_FALSE(s.selectScene("intro")); }, false,
         "title", true, {}},
        {"no scene drops both", "title", [](Selection& s) { EXPECT_TRUE(s.selectScene(std::nullopt)); }, true,
         std::nullopt, false, {"sceneIdChanged", "layerChanged", "rectChanged"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionRig rig;
        rig.selection.selectLayer(c.selectedBefore);
        if (c.selectedBefore)
            rig.selection.showBounds(c.selectedBefore->id, bounds);
        rig.log.clear();

        c.change(rig.selection);
        EXPECT_EQ(rig.selection.layerId(), c.layerAfter);
        EXPECT_EQ(rig.selection.rect().has_value(), c.boundsAfter);
        EXPECT_EQ(rig.log.fired(), c.fired);
    }
}

TEST(Selection, boundsAreTakenOnlyForTheSelectedLayer)
{
    struct Case {
        const char* name;
        std::optional<LayerRef> selected;
        LayerRef reported;
        std::optional<QRectF> rectAfter;
    };
    const LayerRef wholeVideoTitle("title", true);
    const LayerRef sceneTitle("title", false);
    const Case cases[] = {
        {"the selected layer", "title", "title", bounds},
        {"a layer selected before", "title", "badge", std::nullopt},
        {"no layer selected", std::nullopt, "title", std::nullopt},
        {"the selected whole-video layer", wholeVideoTitle, wholeVideoTitle, bounds},
        {"the scene's layer of the same id", wholeVideoTitle, sceneTitle, std::nullopt},
        {"the whole video's layer of the same id", sceneTitle, wholeVideoTitle, std::nullopt},
        {"a report that names no list", wholeVideoTitle, "title", bounds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionRig rig;
        rig.selection.selectLayer(c.selected);
        rig.log.clear();
        rig.selection.showBounds(c.reported, bounds);
        EXPECT_EQ(rig.selection.rect(), c.rectAfter);
        EXPECT_EQ(rig.log.fired(), c.rectAfter ? Names{"rectChanged"} : Names{});
    }

    SelectionRig rig;
    rig.selection.selectLayer("title");
    rig.selection.showBounds("title", bounds);
    rig.log.clear();
    rig.selection.showBounds("title", bounds);
    EXPECT_EQ(rig.log.fired(), Names{}) << "equal bounds emit nothing";
    rig.selection.showBounds("title", std::nullopt);
    EXPECT_FALSE(rig.selection.rect()) << "the preview may report that the layer shows nowhere";
    EXPECT_EQ(rig.log.fired(), Names{"rectChanged"});
}

TEST(Selection, theSelectedSceneAndLayerFollowTheTiming)
{
    SelectionRig rig;
    rig.selection.selectLayer("title");
    ASSERT_NE(rig.selection.scene(), nullptr);
    EXPECT_EQ(rig.selection.scene()->sceneId, "intro");
    EXPECT_EQ(rig.selection.layerInScene(LayerRef("logo", false)), &rig.scenes[0].layers[3]);

    // A reload that drops the layer keeps the selection but finds nothing.
    rig.scenes[0].layers.erase(rig.scenes[0].layers.begin() + 1);
    EXPECT_EQ(rig.selection.layerId(), "title");
    EXPECT_EQ(rig.selection.layer(), nullptr);

    // A scene the timing does not hold is selected, but shows no layer.
    rig.log.clear();
    EXPECT_TRUE(rig.selection.selectScene("gone"));
    EXPECT_EQ(rig.selection.sceneId(), "gone");
    EXPECT_EQ(rig.selection.scene(), nullptr);
    EXPECT_EQ(rig.selection.layerInScene("badge"), nullptr);
    EXPECT_EQ(rig.log.fired(), (Names{"sceneIdChanged", "layerChanged"}));

    rig.scenes.push_back(scene("gone", {layer("late", false)}));
    EXPECT_EQ(rig.selection.scene(), &rig.scenes.back()) << "found once the timing holds it";
}

} // namespace
} // namespace zoetra
