#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/RunTask.hpp"

#include <QImage>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// The bytes the program writes for a document given here compactly.
std::string written(std::string_view compact) { return OrderedJSON::parse(compact).formatted(); }

/// A 1920 × 1080 project whose scene "a" (4 s, 120 bpm: a beat every 0.5 s)
/// holds hand-written layers with members in an unusual order and members the
/// program does not know, and whose timeline holds one whole-video layer.
struct LayerEdits : ::testing::Test {
    static constexpr const char* sceneLayers =
        R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50},)"
        R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])";
    static constexpr const char* timelineLayers = R"([{"id":"badge","type":"Text","props":{"text":"Live"}}])";

    LayerEdits()
    {
        project.write("timeline.json", timeline(timelineLayers, "[]"));
        project.write("scenes/a/scene.json", scene(sceneLayers));
        project.write("scenes/b/scene.json", R"({"id":"b","duration":{"ms":2000},"layers":[]})");
        model().open(project.root(), true);
        model().setSelectedSceneID("a");
        rig.advance(1s);
        history().checkpoints.clear();
    }
    static std::string timeline(const std::string& layers, const std::string& extra)
    {
        return R"({"version":1,"name":"Edits","fps":30,"width":1920,"height":1080,"tempo":{"bpm":120,"offsetMs":0},)"
               R"("scenes":["a","b"],"audio":[],"layers":)" +
               layers + R"(,"extra":)" + extra + "}";
    }
    static std::string scene(const std::string& layers)
    {
        return R"({"id":"a","duration":{"ms":4000},"layers":)" + layers + R"(,"unknown":{"z":1}})";
    }
    AppModel& model() { return rig.model(); }
    test::FakeVersionHistory& history() { return *rig.histories.back(); }
    std::string sceneFile() const { return test::readFile(project.root() / "scenes/a/scene.json"); }
    std::string timelineFile() const { return test::readFile(project.root() / "timeline.json"); }
    /// The version the queued labels became, 1.2 s later.
    std::string recorded()
    {
        rig.advance(1300ms);
        if (history().checkpoints.empty())
            return "nothing";
        const auto& last = history().checkpoints.back();
        return last.message + " @ " + last.scope.value_or("-");
    }

    test::ProjectFixture project;
    test::ModelRig rig;
};

TEST_F(LayerEdits, eachEditWritesItsMembersAndQueuesItsLabel)
{
    const ParamSpec size = ParamSpec::make("size", ParamSpec::Kind::number, "Font Size", 10);
    const ParamSpec text = ParamSpec::make("text", ParamSpec::Kind::string, "Text", "");
    struct Case {
        const char* name;
        std::function<void(AppModel&)> edit;
        std::string layers; ///< the scene's "layers" after the edit
        std::string version;
    };
    const Case cases[] = {
        {"a parameter", [&](AppModel& m) { m.setParam(size, "title", JSONValue(48)); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":48},"x":100,"y":50},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Changed font size @ scene:a"},
        {"the text", [&](AppModel& m) { m.setParam(text, "title", JSONValue("Hello")); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hello","size":40},"x":100,"y":50},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Edited text @ scene:a"},
        {"a move, halves away from zero", [](AppModel& m) { m.move("title", QPointF(12.4, 7.5)); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":12,"y":8},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Moved @ scene:a"},
        {"the y field", [](AppModel& m) { m.setField(AppModel::LayerField::y, "title", 60.5); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":60.5},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Moved @ scene:a"},
        {"the opacity", [](AppModel& m) { m.setField(AppModel::LayerField::opacity, "title", 0.5); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50,"opacity":0.5},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Changed opacity @ scene:a"},
        {"hiding, then showing removes the member", [](AppModel& m) { m.toggleHidden("logo"); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50},)"
         R"({"id":"logo","type":"Image","locked":true,"props":{"src":"assets/logo.png"}}])",
         "Showed layer @ scene:a"},
        {"hiding", [](AppModel& m) { m.toggleHidden("title"); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50,"hidden":true},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Hid layer @ scene:a"},
        {"unlocking", [](AppModel& m) { m.toggleLocked("logo"); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50},)"
         R"({"id":"logo","type":"Image","hidden":true,"props":{"src":"assets/logo.png"}}])",
         "Unlocked layer @ scene:a"},
        {"renaming, trimmed", [](AppModel& m) { m.rename("title", "  Headline \n"); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50,"name":"Headline"},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Renamed layer @ scene:a"},
        {"a name of spaces only", [](AppModel& m) { m.rename("title", "   "); }, sceneLayers, "nothing"},
        {"reordering to the front", [](AppModel& m) { m.moveLayer("title", 1); },
         R"([{"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}},)"
         R"({"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50}])",
         "Reordered layers @ scene:a"},
        {"a move to where it is", [](AppModel& m) { m.move("title", QPointF(100.2, 49.7)); }, sceneLayers, "nothing"},
        {"retiming on the scene clock",
         [](AppModel& m) { m.setTiming("title", 1.2346, 3.9996, false); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50,)"
         R"("in":{"ms":1235},"out":"end"},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Retimed layer @ scene:a"},
    };
    const std::string original = scene(sceneLayers);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.write("scenes/a/scene.json", original);
        model().timing().reload(project.root());
        history().checkpoints.clear();
        c.edit(model());
        EXPECT_EQ(sceneFile(), c.version == "nothing" ? original : written(scene(c.layers)));
        EXPECT_EQ(recorded(), c.version);
    }
}

TEST_F(LayerEdits, aWholeVideoLayerIsEditedInTheTimeline)
{
    model().move("badge", QPointF(10, 20));
    EXPECT_EQ(timelineFile(),
              written(timeline(R"([{"id":"badge","type":"Text","props":{"text":"Live"},"x":10,"y":20}])", "[]")));
    EXPECT_EQ(recorded(), "Moved @ project");
    EXPECT_EQ(model().selectedScene()->layer("badge")->x, 10);
}

TEST_F(LayerEdits, aWholeVideoLayerAndASceneLayerWithOneIdAreEachEditedInTheirOwnFile)
{
    project.write("timeline.json", timeline(R"([{"id":"title","type":"Text","props":{"text":"Over all"}}])", "[]"));
    model().timing().reload(project.root());
    const ParamSpec text = ParamSpec::make("text", ParamSpec::Kind::string, "Text", "");
    struct Case {
        const char* name;
        std::function<void(AppModel&, const LayerRef&)> edit;
    };
    const Case cases[] = {
        {"a parameter", [&](AppModel& m, const LayerRef& l) { m.setParam(text, l, JSONValue("Edited")); }},
        {"a field", [](AppModel& m, const LayerRef& l) { m.setField(AppModel::LayerField::scale, l, 2); }},
        {"a move on the canvas", [](AppModel& m, const LayerRef& l) { m.move(l, QPointF(7, 8)); }},
        {"hiding", [](AppModel& m, const LayerRef& l) { m.toggleHidden(l); }},
        {"locking", [](AppModel& m, const LayerRef& l) { m.toggleLocked(l); }},
        {"renaming", [](AppModel& m, const LayerRef& l) { m.rename(l, "Renamed"); }},
        {"retiming", [](AppModel& m, const LayerRef& l) { m.setTiming(l, 1, 2, false); }},
        {"duplicating the selection", [](AppModel& m, const LayerRef& l) { m.select(l); m.duplicateSelectedLayer(); }},
        {"deleting the selection", [](AppModel& m, const LayerRef& l) { m.select(l); m.deleteSelectedLayer(); }},
    };
    const std::string scene = sceneFile();
    const std::string video = timelineFile();
    for (const Case& c : cases) {
        for (const bool wholeVideo : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (wholeVideo ? " of the whole-video layer" : " of the scene's layer"));
            c.edit(model(), LayerRef("title", wholeVideo));
            EXPECT_EQ(model().editHistory().error(), std::nullopt);
            EXPECT_EQ(sceneFile() != scene, !wholeVideo);
            EXPECT_EQ(timelineFile() != video, wholeVideo);
            project.write("scenes/a/scene.json", scene);
            project.write("timeline.json", video);
            model().timing().reload(project.root());
            model().select(std::nullopt);
        }
    }
}

TEST_F(LayerEdits, theSelectionKeepsTheListOfTheLayerItNames)
{
    project.write("timeline.json", timeline(R"([{"id":"title","type":"Text","props":{"text":"Over all"}}])", "[]"));
    model().timing().reload(project.root());
    model().select(LayerRef("title", true));
    ASSERT_NE(model().selectedLayer(), nullptr);
    EXPECT_TRUE(model().selectedLayer()->global);
    EXPECT_EQ(model().selectedLayer()->props.at("text"), JSONValue("Over all"));
    model().select("title");
    ASSERT_NE(model().selectedLayer(), nullptr);
    EXPECT_FALSE(model().selectedLayer()->global) << "an id alone names the scene's own layer first";
    EXPECT_EQ(model().selection().layerRef(), LayerRef("title", false)) << "and is pinned to it";

    const std::string scene = sceneFile();
    const std::string video = timelineFile();
    model().toggleWholeVideo(LayerRef("title", true));
    EXPECT_EQ(model().editHistory().error(), "A layer \"title\" already exists") << "the scene holds the id";
    EXPECT_EQ(sceneFile(), scene) << "nothing is lost";
    EXPECT_EQ(timelineFile(), video);
}

TEST_F(LayerEdits, anEditThatFailsIsReportedAndLeavesTheFile)
{
    const std::string before = sceneFile();
    model().setField(AppModel::LayerField::scale, "ghost", 2);
    EXPECT_EQ(model().editHistory().error(), "No layer \"ghost\" in this scene");
    EXPECT_EQ(sceneFile(), before);
    EXPECT_EQ(recorded(), "nothing");
}

TEST_F(LayerEdits, lockingTheSelectedLayerDeselectsIt)
{
    model().select("title");
    model().windowState().beginTextEdit("title");
    model().toggleLocked("badge");
    EXPECT_EQ(model().selection().layerId(), "title");
    model().toggleLocked("title");
    EXPECT_FALSE(model().selection().layerId());
    EXPECT_FALSE(model().windowState().editingTextLayer());
    EXPECT_TRUE(model().selectedScene()->layer("title")->locked);
}

TEST_F(LayerEdits, newLayersTakeTheNextIdAndNumberedNameAtTheCentre)
{
    model().addLayer("Text", {{"text", JSONValue("One")}});
    model().addLayer("Text", {});
    EXPECT_EQ(model().selection().layerId(), "text-2");
    model().addLayer("Text", {});
    const auto* third = model().selectedLayer();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->id, "text-3");
    EXPECT_EQ(third->name, "Text 3");
    EXPECT_EQ(third->x, 960);
    EXPECT_EQ(third->y, 540);
    EXPECT_EQ(recorded(), "Added text @ scene:a");

    model().addLayer("lower-third", {});
    EXPECT_EQ(model().selectedLayer()->name, "Lower third");
    model().addLayer("lower-third", {});
    EXPECT_EQ(model().selectedLayer()->id, "lower-third-2");
    EXPECT_EQ(model().selectedLayer()->name, "Lower third 2");

    model().addShape("circle");
    EXPECT_EQ(model().selectedLayer()->props.at("shape"), JSONValue("circle"));
    EXPECT_EQ(model().selectedLayer()->props.at("width"), JSONValue(360));
    EXPECT_EQ(recorded(), "Added shape @ scene:a");
}

TEST_F(LayerEdits, duplicatingAndDeletingWorkOnTheSelection)
{
    model().duplicateSelectedLayer();
    model().deleteSelectedLayer();
    EXPECT_EQ(recorded(), "nothing");
    model().select("title");
    model().duplicateSelectedLayer();
    EXPECT_EQ(model().selection().layerId(), "title-2");
    model().handlePreview({PreviewEvent::SelectionBounds{"title-2", QRectF(0, 0, 1, 1)}});
    ASSERT_TRUE(model().selection().rect());
    model().deleteSelectedLayer();
    EXPECT_FALSE(model().selection().layerId());
    EXPECT_FALSE(model().selection().rect());
    EXPECT_EQ(model().selectedScene()->layers.size(), 3u); // title, logo and the whole-video badge
    EXPECT_EQ(recorded(), "Deleted layer @ scene:a");
}

TEST_F(LayerEdits, addableTypesAreTheBuiltInsThenTheAnnouncedOnesByName)
{
    model().timing().noteLayerTypes({{"Zoom", {}}, {"Text", {}}, {"Chart", {}}});
    EXPECT_EQ(model().timing().addableLayerTypes(),
              (ProjectTiming::AddableLayerTypes{{"Text", "Image", "Shape"}, {"Chart", "Zoom"}}));
}

TEST_F(LayerEdits, valuesComeFromTheLayerOrTheDefault)
{
    const ParamSpec size = ParamSpec::make("size", ParamSpec::Kind::number, "Size", 10);
    const ParamSpec colour = ParamSpec::make("color", ParamSpec::Kind::color, "Colour", "#ffffff");
    EXPECT_EQ(model().value(size, "title"), JSONValue(40));
    EXPECT_EQ(model().value(colour, "title"), JSONValue("#ffffff"));
    EXPECT_EQ(model().value(size, "ghost"), JSONValue(10));
}

TEST_F(LayerEdits, anImageIsCopiedUnderTheNextFreeNameWithItsWidthCapped)
{
    test::TemporaryFolder pictures;
    QImage wide(1200, 10, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(QString::fromStdString((pictures.path() / "logo.png").string())));
    project.write("assets/logo.png", "taken");
    project.write("assets/logo-2.png", "taken");
    rig.fileChooser->answers.push_back(pictures.path() / "logo.png");
    model().addImage();
    rig.advance(0ms);
    EXPECT_EQ(rig.fileChooser->questions.back().prompt, "Add Image");
    EXPECT_TRUE(std::filesystem::exists(project.root() / "assets/logo-3.png"));
    EXPECT_EQ(model().selectedLayer()->props.at("src"), JSONValue("assets/logo-3.png"));
    EXPECT_EQ(model().selectedLayer()->props.at("width"), JSONValue(800));

    test::writeFile(pictures.path() / "logo", "not an image");
    project.write("assets/logo", "taken");
    rig.fileChooser->answers.push_back(pictures.path() / "logo");
    model().addImage();
    rig.advance(0ms);
    EXPECT_EQ(model().selectedLayer()->props.at("src"), JSONValue("assets/logo-2"));
    EXPECT_EQ(model().selectedLayer()->props.at("width"), JSONValue(600));
}

TEST_F(LayerEdits, aLayerMovesToTheWholeVideoAndBackWithoutItsWindow)
{
    project.write("scenes/a/scene.json",
                  scene(R"([{"id":"title","type":"Text","in":{"ms":500},"out":"end","props":{}}])"));
    model().timing().reload(project.root());
    rig.toolHost->thumbnails.clear();
    model().toggleWholeVideo("title");
    rig.advance(0ms);
    EXPECT_EQ(history().checkpoints.back().message, "Showed layer in all scenes");
    EXPECT_EQ(timelineFile(), written(timeline(R"([{"id":"badge","type":"Text","props":{"text":"Live"}},)"
                                               R"({"id":"title","type":"Text","props":{}}])",
                                               "[]")));
    EXPECT_TRUE(model().selectedScene()->layer("title")->global);
    rig.advance(1s);
    EXPECT_EQ(rig.toolHost->thumbnails.size(), 2u);

    model().toggleWholeVideo("title");
    rig.advance(0ms);
    EXPECT_EQ(history().checkpoints.back().message, "Moved layer into this scene");
    EXPECT_EQ(sceneFile(), written(scene(R"([{"id":"title","type":"Text","props":{}}])")));
}

TEST_F(LayerEdits, aMoveOntoAHomeThatHoldsTheIdKeepsTheLayerWhereItWas)
{
    project.write("timeline.json", timeline(R"([{"id":"title","type":"Text","props":{}}])", "[]"));
    project.write("scenes/a/scene.json", scene(R"([{"id":"title","type":"Text","props":{"text":"mine"}}])"));
    model().timing().reload(project.root());
    const std::string sceneBefore = sceneFile();
    const std::string timelineBefore = timelineFile();
    model().toggleWholeVideo("title");
    rig.advance(2s);
    EXPECT_EQ(model().editHistory().error(), "A layer \"title\" already exists");
    EXPECT_EQ(sceneFile(), sceneBefore);
    EXPECT_EQ(timelineFile(), timelineBefore);
    EXPECT_TRUE(history().checkpoints.empty());
}

TEST_F(LayerEdits, timesBecomeTheStartTheEndABeatOrMilliseconds)
{
    struct Case {
        const char* name;
        double in;
        bool snap;
        std::string written;
    };
    // Beats of the 4 s scene at 0, 0.5, 1, 1.5, … (the third at 1 s).
    const Case cases[] = {
        {"next to the start", 0.0003, false, R"("start")"},
        {"before the start", -1, false, R"("start")"},
        {"past the end", 9, false, R"("end")"},
        {"rounded milliseconds", 1.2346, false, R"({"ms":1235})"},
        {"snapped near the third beat", 1.03, true, R"({"beat":3})"},
        {"a beat too far to snap", 1.07, true, R"({"ms":1070})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.write("scenes/a/scene.json", scene(R"([{"id":"title","type":"Text","props":{}}])"));
        model().timing().reload(project.root());
        model().setTiming("title", c.in, std::nullopt, c.snap);
        EXPECT_EQ(sceneFile(), written(scene(R"([{"id":"title","type":"Text","props":{},"in":)" + c.written + "}]")));
    }
}

TEST_F(LayerEdits, aWholeVideoLayerIsTimedOnTheVideoClock)
{
    model().setSelectedSceneID("b");
    model().setTiming("badge", 1, std::nullopt, false);
    EXPECT_EQ(timelineFile(),
              written(timeline(R"([{"id":"badge","type":"Text","props":{"text":"Live"},"in":{"ms":5000}}])", "[]")));
    model().setTiming("badge", 0.52, std::nullopt, true);
    EXPECT_EQ(timelineFile(),
              written(timeline(R"([{"id":"badge","type":"Text","props":{"text":"Live"},"in":{"beat":10}}])", "[]")));
}

TEST_F(LayerEdits, beatQueries)
{
    EXPECT_EQ(model().snapped(1.96), 2.0);
    EXPECT_EQ(model().snapped(1.8), 1.8);
    model().playback().seekScene(2.5); // the sixth beat
    EXPECT_EQ(model().currentBeat(), (AppModel::BarBeat{2, 2}));
    EXPECT_EQ(model().beatLabel(2.0), "Bar 2");
    EXPECT_EQ(model().beatLabel(2.5), "Beat 6");
    EXPECT_FALSE(model().beatLabel(2.2));

    project.write("timeline.json", R"({"version":1,"name":"Edits","fps":30,"width":1920,"height":1080,)"
                                   R"("tempo":{"bpm":120,"offsetMs":0,"beatsPerBar":0},"scenes":["a","b"],"audio":[]})");
    model().timing().reload(project.root());
    EXPECT_EQ(model().currentBeat(), (AppModel::BarBeat{6, 1}));
    EXPECT_EQ(model().beatLabel(2.5), "Bar 6");
    model().playback().seekScene(0);
    EXPECT_EQ(model().currentBeat(), (AppModel::BarBeat{1, 1}));
}

} // namespace
} // namespace zoetra
