// The Design tab's layer and scene inspectors and the music section on the
// real model over fakes: what they show of a layer or scene, and what each
// control writes into the project.
#include "app/model/ProjectMusic.hpp"
#include "app/views/inspector/DesignInspectors.hpp"

#include "app/views/concerns/ModelViews.hpp"
#include "app/views/inspector/Captioned.hpp"
#include "app/views/inspector/ColorField.hpp"
#include "app/views/inspector/CommitLine.hpp"
#include "app/views/inspector/InspectorSection.hpp"
#include "app/views/inspector/LayerFlagButton.hpp"
#include "app/views/inspector/LayerFlagsRow.hpp"
#include "app/views/inspector/LayerHeader.hpp"
#include "app/views/inspector/LayerInspector.hpp"
#include "app/views/inspector/MusicSection.hpp"
#include "app/views/inspector/ParamGroup.hpp"
#include "app/views/inspector/ParamSection.hpp"
#include "app/views/inspector/SceneFields.hpp"
#include "app/views/inspector/SceneInspector.hpp"
#include "app/views/inspector/ScrubField.hpp"
#include "app/views/inspector/TextArea.hpp"
#include "app/views/inspector/TransformGrid.hpp"
#include "app/views/kit/ColorPickerPopover.hpp"
#include "app/views/kit/KeyedList.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/support/ProjectInstaller.hpp"

#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra::designInspectorsTest {
namespace {

using namespace std::chrono_literals;

// The first layer has no props at all. The second has a number, cornerRadius, that the tests use
// without declaring it. Neither sets a flag, so both start visible and unlocked.
const std::string introLayers = R"([
  {"id":"blank","name":"Blank","type":"Shape"},
  {"id":"title","name":"Title","type":"Text","x":640,"y":360,"props":{"text":"Hello","cornerRadius":12}}])";

// Opens a project in the real model, shows the Design tab on it and reads results back from the
// files on disk. Call open before anything that uses tab, which is null until then. The two
// inspector getters cast the current panel, so each gives null while the other kind is shown.
class DesignInspectorsTest : public ::testing::Test {
protected:
    // Each call replaces the tab, so a test that loops over cases starts every round with a new
    // one. The scene is selected before the tab is built, so the tab has its panel from the start.
    void open(const std::filesystem::path& root, const std::string& sceneId)
    {
        model().open(root, false);
        rig.advance(0ms);
        model().setSelectedSceneID(sceneId);
        tab = std::make_unique<DesignTab>(
            model().openProject(), model().selection(),
            designInspectors(layerInspectorConcerns(model()), sceneInspectorConcerns(model()),
                             {rig.settings(), rig.fileChooser}));
        tab->resize(340, 900);
        tab->show();
        tab->activateWindow();
        // Keyboard focus needs an active window, and the tests type into fields and check focus. A
        // failed assertion here leaves only this helper, not the test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
    }
    // Ask layerInspector() again after this call, because another layer gets another panel.
    void select(const std::string& layerId)
    {
        model().select(layerId);
        settle();
    }
    void settle()
    {
        QApplication::processEvents();
        // Handling the first round of events can post new ones, and this second pass handles
        // those.
        QApplication::processEvents();
    }
    /// Types `text` over the line's text and presses Return.
    void retype(QLineEdit& line, const QString& text)
    {
        line.setFocus();
        // With everything selected, the first key replaces the old text; otherwise the typed
        // digits would join the number already there.
        line.selectAll();
        QTest::keyClicks(&line, text);
        QTest::keyClick(&line, Qt::Key_Return);
    }

    AppModel& model() { return rig.model(); }
    // The cast gives null when the tab shows a scene or nothing, so tests assert on it before use
    // where the kind of panel is the point.
    LayerInspector* layerInspector() { return qobject_cast<LayerInspector*>(tab->panel()); }
    SceneInspector* sceneInspector() { return qobject_cast<SceneInspector*>(tab->panel()); }
    std::string introFile() { return readDocumentFile(project.root() / "scenes/intro/scene.json"); }
    // This is a plain text search, so spacing counts. Scene files are expected to have a space
    // after each colon, unlike audio.json further down.
    bool introHas(const std::string& text) { return introFile().find(text) != std::string::npos; }

    // The first scene has a length of 3500 ms, two layers and a name; the second is given by its
    // id alone.
    test::ProjectFixture project{{{"intro", 3500, introLayers, "Intro"}, {"outro"}}};
    // Has to stand before rig, which is given its address: members are built in this order and
    // destroyed in reverse.
    InMemorySettingsStore settings;
    test::ModelRig rig{&settings};
    // Declared last and so destroyed first, before the model whose objects the tab was built on.
    std::unique_ptr<DesignTab> tab;
};

TEST_F(DesignInspectorsTest, aLayerWithoutParametersShowsOnlyItsHeaderTransformAndLayer)
{
    open(project.root(), "intro");
    select("blank");
    LayerInspector* inspector = layerInspector();
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->header()->nameField()->text(), "Blank");
    EXPECT_EQ(inspector->header()->kindLine()->text(), "Shape layer");
    // With no props on the layer there is nothing to group, so no parameter section appears.
    EXPECT_TRUE(inspector->paramSections()->keys().isEmpty());
    EXPECT_NE(inspector->transform(), nullptr);
    ASSERT_NE(inspector->flags(), nullptr);
    const auto& flags = inspector->flags()->flags();
    // Asserted rather than expected, because the lines below index into the list. Its order is
    // Visible, Locked, All scenes.
    ASSERT_EQ(flags.size(), 3u);
    EXPECT_EQ(flags[0]->flag().icon, "eye.fill") << "a visible layer's flag is on";
    EXPECT_EQ(flags[2]->flag().on, false);

    // A screen reader hears each flag as a toggle with its on or off state.
    const auto heard = [&] {
        std::vector<std::pair<bool, bool>> states; // checkable, checked
        // The inspector is looked up on each call, so the second reading comes from the panel as
        // it stands after the click.
        for (LayerFlagButton* flag : layerInspector()->flags()->flags()) {
            // Qt keeps ownership of the interface, so it is not deleted here.
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(flag);
            states.emplace_back(face->state().checkable, face->state().checked);
        }
        return states;
    };
    using States = std::vector<std::pair<bool, bool>>;
    EXPECT_EQ(heard(), (States{{true, true}, {true, false}, {true, false}})) << "Visible on, Locked and All scenes off";
    // The button and the file have opposite senses: turning Visible off stores hidden as true.
    QTest::mouseClick(layerInspector()->flags()->flags()[0], Qt::LeftButton);
    settle();
    EXPECT_TRUE(introHas(R"("hidden": true)")) << introFile();
    EXPECT_EQ(heard(), (States{{true, false}, {true, false}, {true, false}})) << "hidden: Visible is heard off";
}

TEST_F(DesignInspectorsTest, transformFieldsStoreTheirNumbersWithinRange)
{
    open(project.root(), "intro");
    select("title");
    // This pointer is used across several commits, so the test also relies on the panel surviving
    // the edits made through it.
    TransformGrid* transform = layerInspector()->transform();
    // Rotation is limited at the top of its range, so 400 is stored as 360.
    retype(*transform->field(LayerEdits::LayerField::rotation)->number(), "400");
    EXPECT_TRUE(introHas(R"("rotation": 360)")) << introFile();
    // Scale may not reach zero, so 0 is stored as the lowest value, 0.01.
    retype(*transform->field(LayerEdits::LayerField::scale)->number(), "0");
    EXPECT_TRUE(introHas(R"("scale": 0.01)")) << introFile();
    // The field works in percent while the file keeps a fraction: 50 becomes 0.5.
    retype(*layerInspector()->opacity()->field(LayerEdits::LayerField::opacity)->number(), "50");
    EXPECT_TRUE(introHas(R"("opacity": 0.5)")) << introFile();
    retype(*transform->field(LayerEdits::LayerField::x)->number(), "100");
    EXPECT_TRUE(introHas(R"("x": 100)")) << introFile();
}

TEST_F(DesignInspectorsTest, anUndeclaredNumberPropIsEditedUnderItsHumanizedLabel)
{
    open(project.root(), "intro");
    select("title");
    LayerInspector* inspector = layerInspector();
    ScrubField* radius = nullptr;
    // The test doesn't assume which group holds the prop, so it searches them all. A section may
    // have no controls and a group may lack this editor, and both are passed over. The static cast
    // relies on each row of this list being a ParamSection.
    for (const QString& group : inspector->paramSections()->keys())
        if (ParamGroup* controls = static_cast<ParamSection*>(inspector->paramSections()->row(group))->controls())
            if (QWidget* editor = controls->editor("cornerRadius"))
                radius = qobject_cast<ScrubField*>(editor);
    ASSERT_NE(radius, nullptr);
    bool captioned = false;
    // The caption is a separate label, so it is searched for in the whole inspector: cornerRadius
    // has to read "Corner radius".
    for (QLabel* label : inspector->findChildren<QLabel*>())
        captioned = captioned || label->text() == "Corner radius";
    EXPECT_TRUE(captioned);

    retype(*radius->number(), "20");
    EXPECT_TRUE(introHas(R"("cornerRadius": 20)")) << introFile();
    // The file has the new number at once, but the version comes only after some time has passed,
    // for which 1300 ms is enough.
    rig.advance(1300ms);
    // Must hold before back() is called, which is undefined on an empty list.
    ASSERT_FALSE(rig.histories.back()->checkpoints.empty());
    EXPECT_EQ(rig.histories.back()->checkpoints.back().message, "Changed corner radius");
}

TEST_F(DesignInspectorsTest, typingIntoTheTextSurvivesAReloadFromTheFileLoop)
{
    open(project.root(), "intro");
    select("title");
    QPlainTextEdit* editor = nullptr;
    // As with the corner radius, the editor is found by its prop name in whichever group has it.
    for (const QString& group : layerInspector()->paramSections()->keys())
        if (ParamGroup* controls = static_cast<ParamSection*>(layerInspector()->paramSections()->row(group))->controls())
            if (auto* area = qobject_cast<TextArea*>(controls->editor("text")))
                editor = area->editor();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // Typing has to go on after "Hello", so the cursor is moved to the end first.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, ", wor");
    // Someone else's edit of the scene lands while the user types.
    project.write("scenes/outro/scene.json", R"({"id":"outro","duration":{"ms":2500},"layers":[]})");
    // Writing the file changes only the disk. The model learns of it from this report, and the
    // time that passes next lets the reload run.
    rig.watchers.deliver({"scenes/outro/scene.json"});
    rig.advance(200ms);
    settle();
    // The keys go to the same editor as before, so a reload that rebuilt the panel, moved the
    // cursor or put back older text would show in the checks below.
    QTest::keyClicks(editor, "ld");
    EXPECT_EQ(editor->toPlainText(), "Hello, world");
    EXPECT_TRUE(introHas(R"("text": "Hello, world")")) << introFile();
    EXPECT_TRUE(editor->hasFocus());
}

TEST_F(DesignInspectorsTest, lockingTheLayerLeavesForTheSceneInspector)
{
    open(project.root(), "intro");
    select("title");
    LayerFlagButton* locked = layerInspector()->flags()->flags()[1];
    // Guards the index used above: the click is only meaningful if the second flag is the lock.
    ASSERT_EQ(locked->flag().title, "Locked");
    // Locking also drops the layer from the selection, so the tab falls back to its scene. The
    // button belongs to the panel being left and is not used after this.
    QTest::mouseClick(locked, Qt::LeftButton);
    settle();
    EXPECT_TRUE(introHas(R"("locked": true)")) << introFile();
    EXPECT_EQ(model().selection().layerId(), std::nullopt);
    ASSERT_NE(sceneInspector(), nullptr);
}

TEST_F(DesignInspectorsTest, aWholeVideoLayerWithTheIdOfASceneLayerIsShownAndEditedAsItself)
{
    // The timeline gets a layer of its own with the id that a layer of the intro scene already
    // has. It must be written before open, which reads the project.
    project.write("timeline.json",
                  R"({"version":1,"name":"Fixture","fps":30,"width":1280,"height":720,"scenes":["intro","outro"],)"
                  R"("audio":[],"layers":[{"id":"title","name":"Banner","type":"Text","props":{"text":"Over all"}}]})");
    const auto timelineFile = [&] { return readDocumentFile(project.root() / "timeline.json"); };
    open(project.root(), "intro");
    // Both rounds select the same id, and only the whole-video mark differs. A tab that compared
    // ids alone would keep the first panel and show "Banner" in the second round.
    for (const bool wholeVideo : {true, false}) {
        SCOPED_TRACE(wholeVideo ? "the whole-video layer" : "the scene's layer");
        model().select(LayerRef("title", wholeVideo));
        settle();
        ASSERT_NE(layerInspector(), nullptr);
        EXPECT_EQ(layerInspector()->header()->nameField()->text(), wholeVideo ? "Banner" : "Title")
            << "a new inspector for the other layer of the same id";
        // Both files are read anew in each round, so the comparisons below see only this round's
        // edit. The new x, 77, differs from the 640 of the scene's layer, so a write there changes
        // the text.
        const std::string scene = introFile();
        const std::string video = timelineFile();
        retype(*layerInspector()->transform()->field(LayerEdits::LayerField::x)->number(), "77");
        // Exactly one of the files may change: the timeline for the whole-video layer, the scene
        // for its own.
        EXPECT_EQ(introFile() != scene, !wholeVideo);
        EXPECT_EQ(timelineFile() != video, wholeVideo);
    }
}

TEST_F(DesignInspectorsTest, theLayerNameCommitsOnReturnOnly)
{
    open(project.root(), "intro");
    select("title");
    QLineEdit* name = layerInspector()->header()->nameField();
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "  Headline ");
    // Moves the focus away without Return. The draft has to stay in the field, spaces included,
    // and out of the file.
    tab->setFocus();
    EXPECT_FALSE(introHas("Headline")) << "leaving the field commits nothing";
    EXPECT_EQ(name->text(), "  Headline ");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    // Return commits the name without its outer spaces: "  Headline " is stored as "Headline".
    EXPECT_TRUE(introHas(R"("name": "Headline")")) << introFile();
    EXPECT_EQ(name->text(), "Headline") << "the stored name shows once it changed";
}

TEST_F(DesignInspectorsTest, theSceneInspectorRenamesAndCountsLayers)
{
    open(project.root(), "intro");
    // No layer has been selected since open, so the tab shows the scene.
    SceneInspector* inspector = sceneInspector();
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->nameField()->text(), "Intro");
    EXPECT_EQ(inspector->layerCount()->text(), "Scene \u00B7 2 layers");
    ASSERT_NE(inspector->fields(), nullptr);
    // The fixture's 3500 ms are shown as seconds with two decimals.
    EXPECT_EQ(inspector->fields()->lengthText()->text(), "3.50s");
    EXPECT_TRUE(inspector->fields()->beatsCaption()->isHidden()) << "the fixture has no beats";
    // The spaces around the typed name are dropped here as well.
    retype(*inspector->nameField(), " Opening ");
    EXPECT_EQ(model().openProject().sceneName("intro"), "Opening");
}

TEST_F(DesignInspectorsTest, aBackgroundPickWritesEachColourAndBecomesOneVersionWhenItEnds)
{
    open(project.root(), "intro");
    ColorField* background = sceneInspector()->fields()->backgroundField();
    // A reference to the live list, so versions added later and the clearing further down are seen
    // through it.
    const auto& checkpoints = rig.histories.back()->checkpoints;
    // Runs one whole pick: opens the picker, moves through the colours, then ends with Escape or a
    // plain close. It expects an empty version list while the picker is open, so that list has to
    // be empty at the start.
    const auto pick = [&](const std::vector<QColor>& colours, bool escape) {
        QTest::mouseClick(background->well(), Qt::LeftButton);
        ColorPickerPopover* picker = background->picker();
        ASSERT_NE(picker, nullptr);
        for (const QColor& colour : colours) {
            picker->dialog()->setCurrentColor(colour);
            // QColor::name gives lower-case hex with a leading #, such as #aa0000, and the file is
            // searched for that form.
            EXPECT_TRUE(introHas(colour.name().toStdString())) << "written at the choice: " << introFile();
            // Far longer than the 1300 ms after which another edit has its version, so the empty
            // list below shows that the open pick holds the version back.
            rig.advance(5s);
        }
        EXPECT_TRUE(checkpoints.empty()) << "no version while the pick runs";
        if (escape)
            picker->cancel();
        else
            picker->close();
        // No further waiting is needed once the picker has closed: the version is there after an
        // advance by zero.
        rig.advance(0ms);
    };

    pick({QColor(0xAA, 0x00, 0x00), QColor(0x00, 0x55, 0xFF)}, false);
    // Two colours were written, yet the pick leaves one version, and the file keeps the last
    // colour.
    ASSERT_EQ(checkpoints.size(), 1u);
    EXPECT_EQ(checkpoints[0].message, "Changed background");
    EXPECT_TRUE(introHas(R"("background": "#0055ff")")) << introFile();

    // pick checks that no version exists while it runs, so the one from the first pick has to go.
    rig.histories.back()->checkpoints.clear();
    pick({QColor(0x11, 0x22, 0x33)}, true);
    EXPECT_TRUE(introHas(R"("background": "#0055ff")")) << "Escape puts back the colour before the pick";
}

// Escape in the colour picker after moving through colours leaves the scene
// byte for byte as it was before the picker opened and makes no version: a
// colour the layer never set stays unset. An edit made before the pick still
// becomes its version.
TEST_F(DesignInspectorsTest, escapeAfterPicksLeavesTheSceneAsBeforeThePickAndMakesNoVersion)
{
    struct Case {
        const char* name;
        // A piece of JSON placed right after the text prop, which is why it starts with a comma.
        // When it is empty, the layer has no colour of its own.
        const char* titleColour;
        // Whether x is edited before the picker opens, with no time passing in between, so that
        // its version is still due when the pick starts.
        bool movedBefore;
        // The messages expected at the end, in order. A pick that is cancelled adds none.
        std::vector<std::string> versions;
    };
    const Case cases[] = {
        {"a colour the layer never set", "", false, {}},
        {"a colour the layer set", R"(,"color":"#112233")", false, {}},
        {"after a move not yet recorded", "", true, {"Moved"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the second case's piece the props become {"text":"Hi","color":"#112233"}.
        project.write("scenes/intro/scene.json", std::string(R"({"id":"intro","duration":{"ms":3500},"layers":[)") +
                                                     R"({"id":"title","type":"Text","x":640,"props":{"text":"Hi")" +
                                                     c.titleColour + "}}]}");
        open(project.root(), "intro");
        // Declaring the color parameter gives the panel a colour field even when the layer has no
        // such prop. This comes before select, which builds that panel.
        model().openProject().noteLayerTypes({{"Text",
                                          {false,
                                           {ParamSpec::make("text", ParamSpec::Kind::string, "Text", ""),
                                            ParamSpec::make("color", ParamSpec::Kind::color, "Color", "#f6f1e7")}}}});
        select("title");
        if (c.movedBefore)
            retype(*layerInspector()->transform()->field(LayerEdits::LayerField::x)->number(), "700");
        // Read after the possible move to 700, so Escape has to undo the colours but keep the
        // move.
        const std::string before = introFile();
        ColorField* colour = nullptr;
        // Takes the first colour editor found; groups without one give null and are passed over.
        for (const ParamGroup* group : layerInspector()->findChildren<ParamGroup*>())
            colour = colour ? colour : qobject_cast<ColorField*>(group->editor("color"));
        ASSERT_NE(colour, nullptr);
        QTest::mouseClick(colour->well(), Qt::LeftButton);
        ASSERT_NE(colour->picker(), nullptr);
        for (const QColor& moved : {QColor(0xAA, 0x00, 0x00), QColor(0x00, 0x55, 0xFF)}) {
            colour->picker()->dialog()->setCurrentColor(moved);
            EXPECT_TRUE(introHas(moved.name().toStdString())) << "each colour shows at once";
            rig.advance(5s);
        }
        colour->picker()->cancel();
        // Time for a late version to turn up, so that the comparison below would catch it.
        rig.advance(5s);

        // The whole text is compared, so a colour left behind as an explicit default would fail as
        // well.
        EXPECT_EQ(introFile(), before);
        std::vector<std::string> versions;
        for (const auto& checkpoint : rig.histories.back()->checkpoints)
            versions.push_back(checkpoint.message);
        EXPECT_EQ(versions, c.versions);
        // An empty string starts with its terminating zero, so the test is false for it. The field
        // then shows the declared default, F6F1E7, and otherwise the layer's own 112233.
        EXPECT_EQ(colour->digits()->text(), c.titleColour[0] ? "112233" : "F6F1E7");
    }
}

TEST_F(DesignInspectorsTest, beatsFieldSetsAWholeLengthWithinItsRange)
{
    test::TemporaryFolder folder;
    // The fixture's scenes have no beats, so this test works on a copy of the sample project.
    ProjectInstaller::createSample(folder.path() / "Sample");
    open(folder.path() / "Sample", "02-beat");
    SceneFields* fields = sceneInspector()->fields();
    ASSERT_FALSE(fields->beatsCaption()->isHidden());
    // introFile reads the fixture's project, so the sample needs its own reader.
    const auto sceneFile = [&] { return readDocumentFile(folder.path() / "Sample/scenes/02-beat/scene.json"); };
    // A fraction is cut off rather than rounded, 12.7 giving 12, and numbers outside the range go
    // to its nearest end, 1 or 256.
    const std::pair<QString, std::string> cases[] = {
        {"12.7", R"("beats": 12)"}, {"0", R"("beats": 1)"}, {"500", R"("beats": 256)"}};
    for (const auto& [typed, stored] : cases) {
        // The field is looked up in each round, since the commit of the round before may have
        // changed the panel.
        retype(*sceneInspector()->fields()->beatsField()->number(), typed);
        EXPECT_NE(sceneFile().find(stored), std::string::npos) << typed.toStdString() << sceneFile();
    }
    // At 120 BPM a beat takes half a second, so 256 beats last 128 seconds.
    EXPECT_EQ(sceneInspector()->fields()->lengthText()->text(), "128.00s") << "256 beats at 120 BPM";
}

TEST_F(DesignInspectorsTest, theMusicSectionSumsUpTheSongAndLimitsItsStart)
{
    // The numbers are picked to show the rounding: 121.96 is shown as 122.0 and 95.4 as 95. The
    // track's name comes from the file name without its folder and suffix.
    project.write("audio.json", R"({"file":"assets/audio/Night Drive.m4a","bpm":121.96,"duration":95.4,)"
                                R"("beats":[0,0.5,1,1.5],"downbeats":[0],"phrases":[{"start":0,"end":8,"label":"intro","energy":0.4}]})");
    open(project.root(), "intro");
    MusicFields* music = sceneInspector()->music()->fields();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->showsMusic());
    EXPECT_EQ(music->trackName()->text(), "Night Drive");
    EXPECT_EQ(music->summary()->text(), "122.0 BPM \u00B7 1 phrase \u00B7 95s");
    // A start of 120 lies beyond the song's 95.4 seconds, so it is limited to 94.4, one second
    // before the end.
    retype(*music->startField()->number(), "120");
    EXPECT_NE(readDocumentFile(project.root() / "audio.json").find(R"("offset":94.4)"), std::string::npos)
        << readDocumentFile(project.root() / "audio.json");
    // Here the version exists right after the commit, without any time passing.
    ASSERT_FALSE(rig.histories.back()->checkpoints.empty());
    EXPECT_EQ(rig.histories.back()->checkpoints.back().message, "Moved music start");

    model().music().removeMusic();
    settle();
    // Looked up again, because the earlier pointer may not outlive the change from a song to none.
    music = sceneInspector()->music()->fields();
    EXPECT_FALSE(music->showsMusic());
    EXPECT_FALSE(music->addMusicButton()->isHidden());
}

TEST_F(DesignInspectorsTest, theSamplesTextLayerInTheDesignTab)
{
    test::TemporaryFolder folder;
    ProjectInstaller::createSample(folder.path() / "Sample");
    open(folder.path() / "Sample", "02-beat");
    select("caption");
    ASSERT_NE(layerInspector(), nullptr);
    EXPECT_EQ(layerInspector()->header()->kindLine()->text(), "Text layer");
    EXPECT_FALSE(layerInspector()->paramSections()->keys().isEmpty());
    test::screenshot(*tab, "design-tab-text-layer");
    // Clearing the layer selection brings back the scene inspector for the second picture.
    model().select(std::nullopt);
    settle();
    test::screenshot(*tab, "design-tab-scene");
}

} // namespace
} // namespace zoetra::designInspectorsTest
