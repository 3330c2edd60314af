// A group of parameter controls on the real model over a one-layer project,
// driven with Qt Test's events under the offscreen platform.
#include "app/views/inspector/ParamGroup.hpp"

#include "app/model/EditHistory.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/OpenProject.hpp"
#include "app/session/AppModel.hpp"
#include "app/views/inspector/Captioned.hpp"
#include "app/views/inspector/CommitLine.hpp"
#include "app/views/inspector/ScrubField.hpp"
#include "app/views/inspector/SwitchToggle.hpp"
#include "app/views/inspector/TextArea.hpp"
#include "app/views/kit/fonts/FontPicker.hpp"
#include "app/views/kit/fonts/WeightPicker.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QGridLayout>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra::paramGroupTest {
namespace {

using namespace std::chrono_literals;
using Kind = ParamSpec::Kind;

// Opens a project whose single scene holds one text layer, "title", and selects that scene, so a
// group can read and edit the layer through the real model. Specs are shared by the tests and
// picked per group.
class ParamGroupOnALayer : public ::testing::Test {
protected:
    ParamGroupOnALayer()
    {
        rig_.model().open(project_.root(), true);
        rig_.model().setSelectedSceneID("intro");
        rig_.advance(1s);
    }

    // Reads through the model and not from a control, so a check on it proves that an edit arrived
    // there.
    JSONValue stored(const ParamSpec& spec) { return rig_.model().layerEdits().value(spec, "title"); }

    const ParamSpec text_ = ParamSpec::make("text", Kind::string, "Text", "");
    const ParamSpec subtitle_ = ParamSpec::make("subtitle", Kind::string, "Subtitle", "");
    const ParamSpec font_ = ParamSpec::make("font", Kind::font, "Font", "");
    const ParamSpec loop_ = ParamSpec::make("loop", Kind::boolean, "Loop", false);
    const ParamSpec count_ = ParamSpec::make("count", Kind::number, "Count", 0, 0, 100);
    // The maximum of 900 is what brings up the weight picker in place of a number field.
    const ParamSpec weight_ = ParamSpec::make("fontWeight", Kind::number, "Weight", 400, 100, 900);
    const ParamSpec fill_ = ParamSpec::make("fill", Kind::color, "Fill", 5);

    // The loop and count are stored as text on purpose, to show how controls read values of the
    // wrong type. Subtitle, font and fill are absent from the props. Declared before rig_, the
    // project is built first and destroyed last, so the model never outlives its files.
    test::ProjectFixture project_{{{"intro", 2000,
                                    R"([{"id":"title","type":"Text",)"
                                    R"("props":{"text":"Hi","loop":"true","count":"12.5","fontWeight":300}}])"}}};
    test::ModelRig rig_;
    /// The open project's concerns (the session opened in the constructor).
    ParamGroup::Concerns concerns()
    {
        AppModel& model = rig_.model();
        return {model.openProject(), model.selection(), model.layerEdits(), model.editHistory(), model.projectFiles()};
    }
};

// The specs are passed in mixed order to show the sorting. Text, subtitle and font move to the top
// in their given order, and count, loop and fill fill the grid two to a row: the third goes to row
// 1, column 0. A cell is what the group lays out and an editor the control itself, so the two are
// equal exactly where there is no caption.
TEST_F(ParamGroupOnALayer, fullWidthRowsComeFirstTheTextAreaBareAndTheRestPairedUnderCaptions)
{
    ParamGroup group(concerns(), rig_.fileChooser, "title", {count_, text_, loop_, subtitle_, fill_, font_});
    group.resize(260, group.sizeHint().height());
    group.show();
    test::screenshot(group, "param-group");

    EXPECT_EQ(group.cell("text"), group.editor("text")) << "the text parameter has no caption";
    EXPECT_TRUE(dynamic_cast<TextArea*>(group.editor("text")));
    EXPECT_TRUE(dynamic_cast<Captioned*>(group.cell("subtitle")));
    EXPECT_TRUE(dynamic_cast<FontPicker*>(group.editor("font")));
    EXPECT_EQ(group.cell("loop"), group.editor("loop")) << "the switch carries its own label";
    EXPECT_TRUE(dynamic_cast<Captioned*>(group.cell("count")));
    EXPECT_TRUE(dynamic_cast<Captioned*>(group.cell("fill")));

    // Cells may sit at different depths, so their positions are mapped into the group's
    // coordinates before comparing.
    const auto top = [&](const char* key) { return group.cell(key)->mapTo(&group, QPoint(0, 0)).y(); };
    EXPECT_LT(top("text"), top("subtitle"));
    EXPECT_LT(top("subtitle"), top("font"));
    EXPECT_LT(top("font"), top("count")) << "the grid follows the full-width rows";

    const auto grid = group.findChildren<QGridLayout*>();
    // A single match also means that no editor in the group uses a grid layout of its own; the
    // lambda below relies on it by taking the first.
    ASSERT_EQ(grid.size(), 1);
    const auto place = [&](const char* key) {
        // These starting values remain if the cell is not in the grid, so a missing cell fails the
        // comparison instead of passing as row 0, column 0.
        int row = -1, column = -1, rows = 0, columns = 0;
        grid[0]->getItemPosition(grid[0]->indexOf(group.cell(key)), &row, &column, &rows, &columns);
        return std::pair(row, column);
    };
    EXPECT_EQ(place("count"), std::pair(0, 0));
    EXPECT_EQ(place("loop"), std::pair(0, 1));
    EXPECT_EQ(place("fill"), std::pair(1, 0));
}

TEST_F(ParamGroupOnALayer, aGroupHasAGridOnlyWhenItHasCompactParameters)
{
    ParamGroup fullWidth(concerns(), rig_.fileChooser, "title", {text_, font_});
    EXPECT_TRUE(fullWidth.findChildren<QGridLayout*>().isEmpty());
    ParamGroup compact(concerns(), rig_.fileChooser, "title", {count_, loop_});
    EXPECT_EQ(compact.findChildren<QGridLayout*>().size(), 1);
}

TEST_F(ParamGroupOnALayer, controlsShowTheStoredValuesAndStoreTheirOwnKinds)
{
    ParamGroup group(concerns(), rig_.fileChooser, "title", {loop_, count_, weight_, text_});
    group.show();
    group.activateWindow();
    // Keyboard focus takes effect only in an active window, and the typing below depends on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&group));

    auto* loop = static_cast<SwitchToggle*>(group.editor("loop"));
    EXPECT_FALSE(loop->isChecked()) << "the text \"true\" is not the boolean true";
    QTest::mouseClick(loop, Qt::LeftButton);
    EXPECT_EQ(stored(loop_), JSONValue(true));
    EXPECT_TRUE(loop->isChecked());

    auto* count = static_cast<ScrubField*>(group.editor("count"));
    EXPECT_EQ(count->value(), 12.5);
    count->number()->setFocus();
    // Selecting the shown text makes the typed digits replace it; otherwise they would be inserted
    // beside it. Return then commits the number.
    count->number()->selectAll();
    QTest::keyClicks(count->number(), "30");
    QTest::keyClick(count->number(), Qt::Key_Return);
    EXPECT_EQ(stored(count_), JSONValue(30.0)) << "a number, no longer text";

    auto* weight = static_cast<WeightPicker*>(group.editor("fontWeight"));
    EXPECT_EQ(weight->shownName(), "Light");
    QTest::mouseClick(weight, Qt::LeftButton);
    // The menu is read after the click that opens it. Counting from zero, action 6 is the entry
    // that stores 700.
    weight->menu()->actions()[6]->trigger();
    EXPECT_EQ(stored(weight_), JSONValue(700.0));
    EXPECT_EQ(weight->shownName(), "Bold") << "the reload shows the stored weight";

    // The history is checked only after time has moved on. By then its newest checkpoint must be
    // named after the last of the three edits, the weight.
    rig_.advance(1300ms);
    ASSERT_FALSE(rig_.histories.back()->checkpoints.empty());
    EXPECT_EQ(rig_.histories.back()->checkpoints.back().message, "Changed weight");
}

// Importing copies a chosen font into the project and stores its path relative to the project
// root. The file is renamed to Brand.ttf first, so the last check can tell the font's own family
// name from its file name.
TEST_F(ParamGroupOnALayer, theFontPickerWorksInTheOpenProject)
{
    ParamGroup group(concerns(), rig_.fileChooser, "title", {font_});
    auto* font = static_cast<FontPicker*>(group.editor("font"));
    std::filesystem::create_directories(project_.root() / "Downloads");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                               project_.root() / "Downloads/Brand.ttf");
    // The answer has to be queued before the import starts, since the import asks this chooser for
    // a file.
    rig_.fileChooser->answers.push_back(project_.root() / "Downloads/Brand.ttf");
    font->importFontFile();
    // The import may finish after the call returns, so the test waits for the stored value before
    // it looks at the picker.
    ASSERT_TRUE(test::waitUntil([&] { return stored(font_) == JSONValue("assets/fonts/Brand.ttf"); }));
    EXPECT_EQ(font->value(), "assets/fonts/Brand.ttf");
    EXPECT_EQ(font->shownName(), "DejaVu Serif");
}

} // namespace
} // namespace zoetra::paramGroupTest
