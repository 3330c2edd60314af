// The layer edits alone, on a project on disk: the real open project, selection,
// document writes and history over a fake version history, builds over a
// recording builder, a scripted file chooser and a playhead the test sets, on
// virtual time. The rig selects what the edits ask to select, as the model does.
#include "app/model/LayerEdits.hpp"

#include "app/model/Builds.hpp"
#include "app/model/DocumentWrites.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "tests/testing/FakeFileChooser.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/FakeVersionHistory.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/HistoryOverFakes.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace zoetra::layerEditsTest {

using namespace std::chrono_literals;
using LayerField = LayerEdits::LayerField;
using BarBeat = LayerEdits::BarBeat;

/// The bytes the program writes for a document given here compactly.
std::string written(std::string_view compact) { return OrderedJSON::parse(compact).formatted(); }

/// A 1920 × 1080 project whose scene "a" (4 s, 120 bpm: a beat every 0.5 s)
/// holds hand-written layers with members in an unusual order and members the
/// program does not know, and whose timeline holds one whole-video layer.
/// Scene "a" is selected.
struct LayerEditsTest : ::testing::Test, test::HistoryOverFakes {
    // Later entries lie in front, so moving "title" to index 1 brings it to the front. "logo"
    // starts hidden and locked, which lets the toggles be tested in both directions.
    static constexpr const char* sceneLayers =
        R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50},)"
        R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])";
    static constexpr const char* timelineLayers = R"([{"id":"badge","type":"Text","props":{"text":"Live"}}])";

    // The files must be on disk before the project and the history are opened, and a scene must be
    // selected because the edits do nothing without one. The edits only signal which layer to
    // select or release; the two connections carry that out, so tests can read a new layer from
    // the selection.
    LayerEditsTest() : HistoryOverFakes("scene:a")
    {
        project.write("timeline.json", timeline(timelineLayers));
        project.write("scenes/a/scene.json", scene(sceneLayers));
        project.write("scenes/b/scene.json", R"({"id":"b","duration":{"ms":2000},"layers":[]})");
        openProject.reload(project.root());
        history.open(project.root());
        selection.selectScene("a");
        QObject::connect(&edits, &LayerEdits::layerAdded, &edits,
                         [this](const LayerRef& layer) { selection.selectLayer(layer); });
        QObject::connect(&edits, &LayerEdits::selectedLayerReleased, &edits,
                         [this] { selection.clearLayerSelection(); });
        timers->advance(0ms);
    }
    // The member after "layers" shows whether an edit keeps the rest of the document in place. At
    // the default tempo beats fall at 0, 0.5, 1 s and so on, the first being beat 1.
    static std::string timeline(const std::string& layers, const std::string& tempo = R"({"bpm":120,"offsetMs":0})")
    {
        return R"({"version":1,"name":"Edits","fps":30,"width":1920,"height":1080,"tempo":)" + tempo +
               R"(,"scenes":["a","b"],"audio":[],"layers":)" + layers + R"(,"extra":[]})";
    }
    static std::string scene(const std::string& layers)
    {
        return R"({"id":"a","duration":{"ms":4000},"layers":)" + layers + R"(,"unknown":{"z":1}})";
    }
    /// Writes the scene's layers and shows them.
    void showSceneLayers(const std::string& layers)
    {
        project.write("scenes/a/scene.json", scene(layers));
        openProject.reload(project.root());
    }
    // The history made last; there must be one, which opening the history in the constructor
    // provides.
    test::FakeVersionHistory& versions() { return *made.back(); }
    std::string sceneFile() const { return test::readFile(project.root() / "scenes/a/scene.json"); }
    std::string timelineFile() const { return test::readFile(project.root() / "timeline.json"); }
    /// The version the queued labels became once the manual edits were quiet.
    std::string recorded()
    {
        // Goes a little beyond the quiet time, so queued labels have become a version. Only the
        // newest is returned, as "Moved @ scene:a", and "nothing" means that none exists. Versions
        // add up over a test, so one that compares several edits must clear them in between.
        timers->advance(EditHistory::quietTime + 100ms);
        if (versions().checkpoints.empty())
            return "nothing";
        const auto& last = versions().checkpoints.back();
        return last.message + " @ " + last.scope.value_or("-");
    }

    // The order of the members matters: the edits at the end are given the project, selection,
    // documents and builds declared before them. The history and the timers come from the base
    // class and so exist earlier still.
    test::ProjectFixture project;
    std::vector<std::string> captures;
    std::shared_ptr<test::FakeFileChooser> fileChooser = std::make_shared<test::FakeFileChooser>();
    double playhead = 0;
    TaskSlot projectWork;
    TaskGuard projectAlive = projectWork.start();
    OpenProject openProject;
    // The scenes are fetched through a callback, so a reload of the project shows in the selection
    // without a new selection object.
    Selection selection{[this]() -> const std::vector<ResolvedScene>& { return openProject.scenes(); }};
    DocumentWrites documents{openProject, history};
    Builds builds{std::make_unique<test::FakeSceneBuilder>(std::make_shared<test::FakeSceneBuilder::Record>()), timers,
                  [this](Project, std::string sceneId, double, int width) -> QCoro::Task<std::optional<QImage>> {
                      captures.push_back(sceneId);
                      co_return QImage(width, width * 9 / 16, QImage::Format_RGB32);
                  },
                  [this]() -> const std::optional<Project>& { return openProject.project(); }};
    std::optional<ArtDirection> artDirection;
    // The callbacks read the rig's fields at the time of each call, so a test sets the playhead or
    // the art direction by plain assignment.
    LayerEdits edits{openProject,      selection, documents, history, builds, fileChooser, [this] { return playhead; },
                     [this] { return projectAlive; }, [this] { return artDirection; }};
};

TEST_F(LayerEditsTest, eachEditWritesItsMembersAndQueuesItsLabel)
{
    // The label ends up in the version's message in lower case, "Changed font size"; the text
    // parameter has a message of its own, "Edited text".
    const ParamSpec size = ParamSpec::make("size", ParamSpec::Kind::number, "Font Size", 10);
    const ParamSpec text = ParamSpec::make("text", ParamSpec::Kind::string, "Text", "");
    struct Case {
        const char* name;
        std::function<void(LayerEdits&)> edit;
        std::string layers; ///< the scene's "layers" after the edit
        std::string version;
    };
    // Changed members keep their place and new ones are added at the end of the layer. Switching a
    // flag off removes the member instead of writing false. A canvas move rounds, 12.4 to 12 and
    // 7.5 to 8, while a typed field keeps 60.5. The move to (100.2, 49.7) rounds to the (100, 50)
    // already there, so it counts as no edit. In the retiming, 1.2346 s becomes 1235 ms, and
    // 3.9996 s is close enough to the scene's 4 s to become "end".
    const Case cases[] = {
        {"a parameter", [&](LayerEdits& e) { e.setParam(size, "title", JSONValue(48)); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":48},"x":100,"y":50},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Changed font size @ scene:a"},
        {"the text", [&](LayerEdits& e) { e.setParam(text, "title", JSONValue("Hello")); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hello","size":40},"x":100,"y":50},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Edited text @ scene:a"},
        {"a move, halves away from zero", [](LayerEdits& e) { e.move("title", QPointF(12.4, 7.5)); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":12,"y":8},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Moved @ scene:a"},
        {"the y field", [](LayerEdits& e) { e.setField(LayerField::y, "title", 60.5); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":60.5},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Moved @ scene:a"},
        {"the opacity", [](LayerEdits& e) { e.setField(LayerField::opacity, "title", 0.5); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50,"opacity":0.5},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Changed opacity @ scene:a"},
        {"hiding, then showing removes the member", [](LayerEdits& e) { e.toggleHidden("logo"); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50},)"
         R"({"id":"logo","type":"Image","locked":true,"props":{"src":"assets/logo.png"}}])",
         "Showed layer @ scene:a"},
        {"hiding", [](LayerEdits& e) { e.toggleHidden("title"); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50,"hidden":true},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Hid layer @ scene:a"},
        {"unlocking", [](LayerEdits& e) { e.toggleLocked("logo"); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50},)"
         R"({"id":"logo","type":"Image","hidden":true,"props":{"src":"assets/logo.png"}}])",
         "Unlocked layer @ scene:a"},
        {"renaming, trimmed", [](LayerEdits& e) { e.rename("title", "  Headline \n"); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50,"name":"Headline"},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Renamed layer @ scene:a"},
        {"a name of spaces only", [](LayerEdits& e) { e.rename("title", "   "); }, sceneLayers, "nothing"},
        {"reordering to the front", [](LayerEdits& e) { e.moveLayer("title", 1); },
         R"([{"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}},)"
         R"({"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50}])",
         "Reordered layers @ scene:a"},
        {"a move to where it is", [](LayerEdits& e) { e.move("title", QPointF(100.2, 49.7)); }, sceneLayers, "nothing"},
        {"retiming on the scene clock",
         [](LayerEdits& e) { e.setTiming("title", 1.2346, 3.9996, false); },
         R"([{"type":"Text","id":"title","note":"keep me","props":{"text":"Hi","size":40},"x":100,"y":50,)"
         R"("in":{"ms":1235},"out":"end"},)"
         R"({"id":"logo","type":"Image","hidden":true,"locked":true,"props":{"src":"assets/logo.png"}}])",
         "Retimed layer @ scene:a"},
    };
    const std::string original = scene(sceneLayers);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same bytes, whatever the case before it wrote.
        project.write("scenes/a/scene.json", original);
        openProject.reload(project.root());
        // Otherwise a case that should record nothing would find the version of the case before.
        versions().checkpoints.clear();
        c.edit(edits);
        // An edit that changes nothing must leave even the compact hand-written form alone; a
        // write would have reformatted the whole document.
        EXPECT_EQ(sceneFile(), c.version == "nothing" ? original : written(scene(c.layers)));
        EXPECT_EQ(recorded(), c.version);
    }
}

TEST_F(LayerEditsTest, aWholeVideoLayerIsEditedInTheTimeline)
{
    // A plain id is enough here: no layer of the scene is called "badge", so the one in the
    // timeline is meant.
    edits.move("badge", QPointF(10, 20));
    EXPECT_EQ(timelineFile(),
              written(timeline(R"([{"id":"badge","type":"Text","props":{"text":"Live"},"x":10,"y":20}])")));
    // The version's scope is the project, since the change does not belong to a single scene.
    EXPECT_EQ(recorded(), "Moved @ project");
    // The selected scene lists the whole-video layers beside its own, so the move can be read from
    // there.
    EXPECT_EQ(selection.scene()->layer("badge")->x, 10) << "the timing is reloaded";
}

TEST_F(LayerEditsTest, aWholeVideoLayerAndASceneLayerWithOneIdAreEachEditedInTheirOwnFile)
{
    // Now "title" names a layer in each file, and the id alone no longer tells which one is meant.
    // The flag in LayerRef has to decide.
    project.write("timeline.json", timeline(R"([{"id":"title","type":"Text","props":{"text":"Over all"}}])"));
    openProject.reload(project.root());
    const ParamSpec text = ParamSpec::make("text", ParamSpec::Kind::string, "Text", "");
    struct Case {
        const char* name;
        // Takes the whole rig and not just the edits, because duplicating and deleting work on the
        // selection, which has to be set first.
        std::function<void(LayerEditsTest&, const LayerRef&)> edit;
    };
    const Case cases[] = {
        {"a parameter", [&](LayerEditsTest& t, const LayerRef& l) { t.edits.setParam(text, l, JSONValue("Edited")); }},
        {"a field", [](LayerEditsTest& t, const LayerRef& l) { t.edits.setField(LayerField::scale, l, 2); }},
        {"a move on the canvas", [](LayerEditsTest& t, const LayerRef& l) { t.edits.move(l, QPointF(7, 8)); }},
        {"hiding", [](LayerEditsTest& t, const LayerRef& l) { t.edits.toggleHidden(l); }},
        {"locking", [](LayerEditsTest& t, const LayerRef& l) { t.edits.toggleLocked(l); }},
        {"renaming", [](LayerEditsTest& t, const LayerRef& l) { t.edits.rename(l, "Renamed"); }},
        {"retiming", [](LayerEditsTest& t, const LayerRef& l) { t.edits.setTiming(l, 1, 2, false); }},
        {"duplicating the selection",
         [](LayerEditsTest& t, const LayerRef& l) {
             // The selection must carry the whole-video flag too, or the copy would be made from
             // the layer in the other file.
             t.selection.selectLayer(l);
             t.edits.duplicateSelectedLayer();
         }},
        {"deleting the selection",
         [](LayerEditsTest& t, const LayerRef& l) {
             t.selection.selectLayer(l);
             t.edits.deleteSelectedLayer();
         }},
    };
    const std::string scene = sceneFile();
    const std::string video = timelineFile();
    for (const Case& c : cases) {
        // Each edit runs once against each home of the id.
        for (const bool wholeVideo : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (wholeVideo ? " of the whole-video layer" : " of the scene's layer"));
            c.edit(*this, LayerRef("title", wholeVideo));
            EXPECT_EQ(history.error(), std::nullopt);
            // Exactly one file may change: for the scene's layer that is the scene file, for the
            // whole-video layer the timeline.
            EXPECT_EQ(sceneFile() != scene, !wholeVideo);
            EXPECT_EQ(timelineFile() != video, wholeVideo);
            // Both files are put back, not just the one expected to change, so a wrong write in
            // one case cannot spoil the next.
            project.write("scenes/a/scene.json", scene);
            project.write("timeline.json", video);
            openProject.reload(project.root());
            // The duplicating and deleting cases leave a selection behind that would otherwise
            // reach the next round.
            selection.selectLayer(std::nullopt);
        }
    }
}

TEST_F(LayerEditsTest, aLayerNamedInBothListsCannotMoveOntoTheOther)
{
    project.write("timeline.json", timeline(R"([{"id":"title","type":"Text","props":{"text":"Over all"}}])"));
    openProject.reload(project.root());
    const std::string scene = sceneFile();
    const std::string video = timelineFile();
    // The flag picks the timeline's layer, so the move would go into the scene, where the id is
    // taken.
    edits.toggleWholeVideo(LayerRef("title", true));
    EXPECT_EQ(history.error(), "A layer \"title\" already exists") << "the scene holds the id";
    // The check for a taken id has to come before the layer is removed from its old home; both
    // files are compared to show that neither half of the move was written.
    EXPECT_EQ(sceneFile(), scene) << "nothing is lost";
    EXPECT_EQ(timelineFile(), video);
}

TEST_F(LayerEditsTest, anEditThatFailsIsReportedAndLeavesTheFile)
{
    const std::string before = sceneFile();
    // The edit returns nothing to its caller; a failure shows up only as the history's error.
    edits.setField(LayerField::scale, "ghost", 2);
    EXPECT_EQ(history.error(), "No layer \"ghost\" in this scene");
    EXPECT_EQ(sceneFile(), before);
    EXPECT_EQ(recorded(), "nothing");
}

TEST_F(LayerEditsTest, withoutASelectedSceneNothingIsWritten)
{
    selection.selectScene(std::nullopt);
    const std::string scene = sceneFile();
    const std::string video = timelineFile();
    edits.move("title", QPointF(1, 2));
    // The layer lives in the timeline, yet it too is looked up through the selected scene, so
    // without one this edit does nothing either.
    edits.move("badge", QPointF(1, 2));
    edits.addLayer("Text", {});
    EXPECT_EQ(sceneFile(), scene);
    EXPECT_EQ(timelineFile(), video);
    EXPECT_EQ(recorded(), "nothing");
}

TEST_F(LayerEditsTest, lockingTheSelectedLayerReleasesIt)
{
    selection.selectLayer(LayerRef("title", false));
    // Locking a layer that is not selected leaves the selection as it is.
    edits.toggleLocked("badge");
    EXPECT_EQ(selection.layerId(), "title");
    // The plain id stands for the scene's layer, the selected one, so this time the selection is
    // let go.
    edits.toggleLocked("title");
    EXPECT_FALSE(selection.layerId());
    // Read through the scene, because the layer is no longer selected.
    EXPECT_TRUE(selection.scene()->layer("title")->locked);
}

TEST_F(LayerEditsTest, aNewTextLayerReadsOnTheScenesBackground)
{
    // Each swatch holds a name, a colour and a note on its use; the cases rely on "Background" and
    // "Headlines" there.
    const auto palette = [](std::vector<ArtDirection::Swatch> swatches) {
        ArtDirection art;
        art.palette = std::move(swatches);
        return std::optional(art);
    };
    struct Case {
        const char* name;
        const char* background;
        std::optional<ArtDirection> art;
        const char* color;
    };
    // Without art direction the text is white on the dark scene and near black on the light one. A
    // headline colour from the palette is used only if it stands out from the scene's own
    // background: #f2c94c does on #0f1020, #111111 does not. A palette with nothing but a
    // background offers no text colour, so the choice falls back to the one for a light scene.
    const Case cases[] = {
        {"no art direction, dark scene", "#0f1020", std::nullopt, "#ffffff"},
        {"no art direction, light scene", "#fafafa", std::nullopt, "#0f0f10"},
        {"the brand's ink reads on the scene", "#0f1020",
         palette({{"Night", "#0f1020", "Background"}, {"Ink", "#f2c94c", "Headlines"}}), "#f2c94c"},
        {"the brand's ink would vanish into the scene", "#0f1020",
         palette({{"Paper", "#ffffff", "Background"}, {"Ink", "#111111", "Headlines"}}), "#ffffff"},
        {"a palette of a ground only", "#ffffff", palette({{"Canvas", "#fafafa", "Background"}}), "#0f0f10"},
    };
    for (const Case& c : cases) {
        showSceneLayers("[]");
        // The background is a member of the scene and not of a layer, so the whole document is
        // written here.
        project.write("scenes/a/scene.json", R"({"id":"a","duration":{"ms":4000},"background":")" +
                                                 std::string(c.background) + R"(","layers":[]})");
        openProject.reload(project.root());
        // Set before the text is added, since the colour is chosen at that moment and stored in
        // the layer.
        artDirection = c.art;
        edits.addText("Your text");
        // The new layer is reached through the selection, which follows the layerAdded signal; the
        // checks below would otherwise read through a null pointer.
        ASSERT_NE(selection.layer(), nullptr) << c.name;
        EXPECT_EQ(selection.layer()->props.at("text"), JSONValue("Your text")) << c.name;
        EXPECT_EQ(selection.layer()->props.at("color"), JSONValue(c.color)) << c.name;
    }
}

TEST_F(LayerEditsTest, newLayersTakeTheNextIdAndNumberedNameAtTheCentre)
{
    edits.addLayer("Text", {{"text", JSONValue("One")}});
    edits.addLayer("Text", {});
    // The first layer of a type takes the bare id and numbering starts with the second, so the
    // next one is "text-3" with the name "Text 3".
    EXPECT_EQ(selection.layerId(), "text-2");
    edits.addLayer("Text", {});
    const auto* third = selection.layer();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->id, "text-3");
    EXPECT_EQ(third->name, "Text 3");
    // Half of the 1920 × 1080 frame: 960 and 540.
    EXPECT_EQ(third->x, 960);
    EXPECT_EQ(third->y, 540);
    EXPECT_EQ(recorded(), "Added text @ scene:a");

    edits.addLayer("lower-third", {});
    // The name comes from the type, with the hyphen turned into a space and the first letter made
    // a capital; the number is added only when the id has one.
    EXPECT_EQ(selection.layer()->name, "Lower third");
    edits.addLayer("lower-third", {});
    EXPECT_EQ(selection.layer()->id, "lower-third-2");
    EXPECT_EQ(selection.layer()->name, "Lower third 2");

    edits.addShape("circle");
    EXPECT_EQ(selection.layer()->props.at("shape"), JSONValue("circle"));
    // The shape arrives with a width of its own, although the caller named only its kind.
    EXPECT_EQ(selection.layer()->props.at("width"), JSONValue(360));
    EXPECT_EQ(recorded(), "Added shape @ scene:a");
}

TEST_F(LayerEditsTest, duplicatingAndDeletingWorkOnTheSelection)
{
    // Nothing is selected yet, so both calls must pass without an edit or a version.
    edits.duplicateSelectedLayer();
    edits.deleteSelectedLayer();
    EXPECT_EQ(recorded(), "nothing");
    selection.selectLayer(LayerRef("title", false));
    edits.duplicateSelectedLayer();
    // The copy becomes the selection, so the delete below removes the copy and leaves "title"
    // alone.
    EXPECT_EQ(selection.layerId(), "title-2");
    // Gives the selected layer a rectangle on the canvas, so that the check after deleting proves
    // it was cleared and not just missing all along.
    selection.showBounds("title-2", QRectF(0, 0, 1, 1));
    ASSERT_TRUE(selection.rect());
    edits.deleteSelectedLayer();
    EXPECT_FALSE(selection.layerId());
    EXPECT_FALSE(selection.rect());
    EXPECT_EQ(selection.scene()->layers.size(), 3u); // title, logo and the whole-video badge
    EXPECT_EQ(recorded(), "Deleted layer @ scene:a");
}

TEST_F(LayerEditsTest, valuesComeFromTheLayerOrTheDefault)
{
    const ParamSpec size = ParamSpec::make("size", ParamSpec::Kind::number, "Size", 10);
    const ParamSpec colour = ParamSpec::make("color", ParamSpec::Kind::color, "Colour", "#ffffff");
    // The layer's own 40 wins over the parameter's default of 10.
    EXPECT_EQ(edits.value(size, "title"), JSONValue(40));
    EXPECT_EQ(edits.value(colour, "title"), JSONValue("#ffffff"));
    // A layer that does not exist yields the default too, and not an error.
    EXPECT_EQ(edits.value(size, "ghost"), JSONValue(10));
}

TEST_F(LayerEditsTest, anImageIsCopiedUnderTheNextFreeNameWithItsWidthCapped)
{
    test::TemporaryFolder pictures;
    // Wider than the cap of 800, so the layer's width shows the cap and not the picture's 1200.
    QImage wide(1200, 10, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(QString::fromStdString((pictures.path() / "logo.png").string())));
    // What these files contain does not matter; their names alone are taken, so the copy has to
    // become "logo-3.png".
    project.write("assets/logo.png", "taken");
    project.write("assets/logo-2.png", "taken");
    // The answer must be queued before the image is added, because the scripted chooser replies
    // from this list.
    fileChooser->answers.push_back(pictures.path() / "logo.png");
    edits.addImage();
    // Lets the waiting edit go on with the chooser's answer; until then no layer has been added.
    timers->advance(0ms);
    EXPECT_EQ(fileChooser->questions.back().prompt, "Add Image");
    EXPECT_EQ(fileChooser->questions.back().extensions, LayerEdits::imageTypes());
    EXPECT_TRUE(std::filesystem::exists(project.root() / "assets/logo-3.png"));
    EXPECT_EQ(selection.layer()->props.at("src"), JSONValue("assets/logo-3.png"));
    EXPECT_EQ(selection.layer()->props.at("width"), JSONValue(800));

    // A name without an extension gets its number at the very end, "logo-2", and is not held up by
    // the "logo-2.png" already there. As the file cannot be read as a picture, its width is
    // unknown and 600 is used.
    test::writeFile(pictures.path() / "logo", "not an image");
    project.write("assets/logo", "taken");
    fileChooser->answers.push_back(pictures.path() / "logo");
    edits.addImage();
    timers->advance(0ms);
    EXPECT_EQ(selection.layer()->props.at("src"), JSONValue("assets/logo-2"));
    EXPECT_EQ(selection.layer()->props.at("width"), JSONValue(600));
}

TEST_F(LayerEditsTest, aLayerMovesToTheWholeVideoAndBackWithoutItsWindow)
{
    // The layer has a start and an end on the scene's clock, so the test can see what becomes of
    // them when it changes home.
    showSceneLayers(R"([{"id":"title","type":"Text","in":{"ms":500},"out":"end","props":{}}])");
    selection.selectLayer(LayerRef("title", false));
    edits.toggleWholeVideo("title");
    // The version is there at once, without waiting for the quiet time that other edits need.
    EXPECT_EQ(versions().checkpoints.back().message, "Showed layer in all scenes");
    // The layer is appended after "badge" and loses "in" and "out", whose times counted from the
    // start of the scene and not of the video.
    EXPECT_EQ(timelineFile(), written(timeline(R"([{"id":"badge","type":"Text","props":{"text":"Live"}},)"
                                               R"({"id":"title","type":"Text","props":{}}])")));
    EXPECT_TRUE(selection.scene()->layer("title")->global);
    EXPECT_EQ(selection.layerRef(), LayerRef("title", true)) << "the selection follows the layer";
    // The captures wait out this delay; before it the list would still be empty.
    timers->advance(Builds::thumbnailDelay);
    EXPECT_EQ(captures, (std::vector<std::string>{"a", "b"})) << "every scene shows the layer now";

    // The same id now finds the layer in the timeline, so the same call moves it the other way.
    edits.toggleWholeVideo("title");
    EXPECT_EQ(versions().checkpoints.back().message, "Moved layer into this scene");
    // The old window does not come back: it was given up on the way out and is stored nowhere in
    // the two files.
    EXPECT_EQ(sceneFile(), written(scene(R"([{"id":"title","type":"Text","props":{}}])")));
    EXPECT_EQ(selection.layerRef(), LayerRef("title", false));
}

TEST_F(LayerEditsTest, aMoveOntoAHomeThatHoldsTheIdKeepsTheLayerWhereItWas)
{
    project.write("timeline.json", timeline(R"([{"id":"title","type":"Text","props":{}}])"));
    showSceneLayers(R"([{"id":"title","type":"Text","props":{"text":"mine"}}])");
    const std::string sceneBefore = sceneFile();
    const std::string timelineBefore = timelineFile();
    // Whichever of the two layers the plain id stands for, the other home already holds a "title",
    // so the move is refused.
    edits.toggleWholeVideo("title");
    // Long enough for a version to have been recorded if anything had been queued.
    timers->advance(2s);
    EXPECT_EQ(history.error(), "A layer \"title\" already exists");
    EXPECT_EQ(sceneFile(), sceneBefore);
    EXPECT_EQ(timelineFile(), timelineBefore);
    EXPECT_TRUE(versions().checkpoints.empty());
}

TEST_F(LayerEditsTest, timesBecomeTheStartTheEndABeatOrMilliseconds)
{
    // Times that round to 0 ms or lie before the scene become "start", and times past its 4 s
    // become "end". Anything else is written in whole milliseconds, or as a beat if snapping is on
    // and one is near. Beats count from 1, so 1 s at 120 bpm is beat 3. 1.03 s lies 0.03 s from it
    // and snaps; 1.07 s lies 0.07 s away and stays 1070 ms.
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
        showSceneLayers(R"([{"id":"title","type":"Text","props":{}}])");
        // An empty end time leaves the end alone, so no "out" appears in the expected layer.
        edits.setTiming("title", c.in, std::nullopt, c.snap);
        EXPECT_EQ(sceneFile(), written(scene(R"([{"id":"title","type":"Text","props":{},"in":)" + c.written + "}]")));
    }
}

TEST_F(LayerEditsTest, aWholeVideoLayerIsTimedOnTheVideoClock)
{
    // "b" starts when "a" ends, at 4 s of the video.
    selection.selectScene("b");
    // The time given counts from the start of the selected scene but is stored on the video's
    // clock: 4 s + 1 s is 5000 ms.
    edits.setTiming("badge", 1, std::nullopt, false);
    EXPECT_EQ(timelineFile(),
              written(timeline(R"([{"id":"badge","type":"Text","props":{"text":"Live"},"in":{"ms":5000}}])")));
    // 4 s + 0.52 s is 4.52 s, and the nearest beat is at 4.5 s. With a beat every 0.5 s that is
    // nine beats after the first, so beat 10, which replaces the milliseconds written before.
    edits.setTiming("badge", 0.52, std::nullopt, true);
    EXPECT_EQ(timelineFile(),
              written(timeline(R"([{"id":"badge","type":"Text","props":{"text":"Live"},"in":{"beat":10}}])")));
}

TEST_F(LayerEditsTest, beatQueries)
{
    // 1.96 s is 0.04 s from the beat at 2 s and snaps; 1.8 s is 0.2 s from it and is returned
    // unchanged.
    EXPECT_EQ(edits.snapped(1.96), 2.0);
    EXPECT_EQ(edits.snapped(1.8), 1.8);
    playhead = 2.5; // the sixth beat
    // Five beats have passed at 2.5 s. With four to a bar, the sixth is the second beat of bar 2.
    EXPECT_EQ(edits.currentBeat(), (BarBeat{2, 2}));
    // A beat that opens a bar is labelled by the bar, any other by its number counted from the
    // start; 2.2 s lies on no beat and has no label.
    EXPECT_EQ(edits.beatLabel(2.0), "Bar 2");
    EXPECT_EQ(edits.beatLabel(2.5), "Beat 6");
    EXPECT_FALSE(edits.beatLabel(2.2));

    // Zero beats per bar must not be divided by. It counts as one, so every beat opens a bar and
    // the sixth beat is bar 6, beat 1.
    project.write("timeline.json", timeline("[]", R"({"bpm":120,"offsetMs":0,"beatsPerBar":0})"));
    openProject.reload(project.root());
    EXPECT_EQ(edits.currentBeat(), (BarBeat{6, 1}));
    EXPECT_EQ(edits.beatLabel(2.5), "Bar 6");
    playhead = 0;
    EXPECT_EQ(edits.currentBeat(), (BarBeat{1, 1}));

    selection.selectScene(std::nullopt);
    // Without a scene there are no beats to snap to: the time comes back as given, and the other
    // two queries have no answer.
    EXPECT_EQ(edits.snapped(1.96), 1.96);
    EXPECT_FALSE(edits.currentBeat());
    EXPECT_FALSE(edits.beatLabel(2.0));
}

} // namespace zoetra::layerEditsTest
