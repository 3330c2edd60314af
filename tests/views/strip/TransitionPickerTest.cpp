// The transition picker and its button on the real model over the sample
// project (three scenes at 120 BPM, a push after the first).
#include "app/model/SceneEdits.hpp"
#include "app/views/strip/TransitionButton.hpp"
#include "app/views/strip/TransitionPicker.hpp"
#include "app/views/strip/TransitionTile.hpp"

#include "app/session/AppModel.hpp"
#include "kit/support/ProjectInstaller.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAccessible>
#include <QTest>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

// Reads the whole file in binary mode, so line ends arrive as they were written. A file that
// cannot be opened gives an empty string, and the caller's search then finds nothing.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The "transitions" member of timeline.json as written, up to the end of the file.
std::string transitionsText(const std::filesystem::path& root)
{
    // Scene ids that stand before the member are cut off, so a search in the result for "02-beat"
    // is not answered by an earlier mention of that scene.
    const std::string text = fileText(root / "timeline.json");
    const auto at = text.find("\"transitions\"");
    // Without the member the result is empty; passing the failed search's position to substr would
    // throw instead.
    return at == std::string::npos ? std::string() : text.substr(at);
}

// Gives each test its own copy of the sample project on disk and a model opened on it. Tests
// change the project through the widgets, then read back the picker, the recorded labels and the
// written file.
class TransitionPickerTest : public ::testing::Test {
protected:
    // The sample must be on disk before the model opens it. Using root() and model() here is fine,
    // since the folder and the rig are constructed before this body runs.
    TransitionPickerTest()
    {
        ProjectInstaller::createSample(root());
        model().open(root(), false);
        rig.advance(0ms);
    }

    std::filesystem::path root() const { return folder.path() / "Sample"; }
    AppModel& model() { return rig.model(); }
    /// The label of the latest version recorded, once the model has recorded it.
    std::string lastLabel()
    {
        // Advancing by nothing lets work that is already due run, so a version asked for by the
        // last click is there to be read.
        rig.advance(0ms);
        const auto& versions = rig.histories.back()->checkpoints;
        // The empty string stands for no version recorded yet.
        return versions.empty() ? std::string() : versions.back().message;
    }
    /// The titles of the current tiles, once each tile tells screen readers the same.
    static QStringList currentTiles(const TransitionPicker& picker)
    {
        QStringList current;
        for (TransitionTile* tile : picker.tiles()) {
            if (tile->isSelected())
                current << tile->text();
            // The expectations sit inside the helper, so each call checks the selected tiles and
            // the unselected ones against what assistive technology is told.
            const QAccessible::State heard = QAccessible::queryAccessibleInterface(tile)->state();
            EXPECT_TRUE(heard.checkable) << tile->text().toStdString();
            EXPECT_EQ(heard.checked, tile->isSelected()) << tile->text().toStdString() << " as a screen reader hears it";
        }
        return current;
    }

    // The rig comes after the folder and is therefore destroyed first, while the project's files
    // still exist.
    test::TemporaryFolder folder;
    test::ModelRig rig;
};

TEST_F(TransitionPickerTest, setsATypeKeepsItsLengthAcrossTypesAndCutRemovesIt)
{
    TransitionPicker picker(model().openProject(), model().sceneEdits(), "02-beat", false);
    picker.show();
    QStringList titles;
    for (const TransitionTile* tile : picker.tiles())
        titles << tile->text();
    // The order is relied on below, where tiles are clicked by index: 0 is Cut, 1 Crossfade, 3
    // Zoom and 5 Wipe.
    EXPECT_EQ(titles, (QStringList{"Cut", "Crossfade", "Push", "Zoom", "Blur", "Wipe"}));
    EXPECT_EQ(currentTiles(picker), QStringList{"Zoom"});
    EXPECT_EQ(picker.lengthMenu().currentText(), "1 beat");

    QTest::mouseClick(picker.tiles()[1], Qt::LeftButton);
    EXPECT_EQ(lastLabel(), "Changed transition");
    EXPECT_EQ(currentTiles(picker), QStringList{"Crossfade"});
    // Emitting the combo box's signal reports a choice without moving the box itself. That "2
    // beats" is current afterwards shows that the picker took the length back from the model.
    picker.lengthMenu().activated(2);
    EXPECT_EQ(picker.lengthMenu().currentText(), "2 beats");
    // The exact text is compared: with a tempo the length is written in beats, not in
    // milliseconds.
    EXPECT_NE(transitionsText(root()).find(R"("02-beat": { "type": "crossfade", "dur": { "beats": 2 } })"),
              std::string::npos)
        << transitionsText(root());

    QTest::mouseClick(picker.tiles()[5], Qt::LeftButton);
    EXPECT_EQ(currentTiles(picker), QStringList{"Wipe"});
    EXPECT_EQ(picker.lengthMenu().currentText(), "2 beats") << "a new type keeps the length";
    EXPECT_NE(transitionsText(root()).find(R"("02-beat": { "type": "wipe", "dur": { "beats": 2 } })"),
              std::string::npos)
        << transitionsText(root());

    QTest::mouseClick(picker.tiles()[0], Qt::LeftButton);
    EXPECT_EQ(lastLabel(), "Removed transition");
    EXPECT_EQ(currentTiles(picker), QStringList{"Cut"});
    EXPECT_FALSE(picker.lengthRow().isVisibleTo(&picker)) << "no length without a transition";
    // Cut leaves no entry for the scene behind, rather than one with an empty type.
    EXPECT_EQ(transitionsText(root()).find("02-beat"), std::string::npos) << transitionsText(root());
    EXPECT_NE(transitionsText(root()).find("01-hello"), std::string::npos) << "the other cut stays";

    QTest::mouseClick(picker.tiles()[0], Qt::LeftButton);
    EXPECT_EQ(lastLabel(), "Removed transition") << "a plain cut chosen again still asks the model";
    QTest::mouseClick(picker.tiles()[3], Qt::LeftButton);
    // The 2 beats chosen earlier went away with the removed transition, so Zoom does not bring
    // them back.
    EXPECT_EQ(picker.lengthMenu().currentText(), "1 beat") << "a new transition gets 1 beat";
}

TEST_F(TransitionPickerTest, showsItsTitleAndWidthOnlyInThePopover)
{
    // The last argument decides the form: false gives the popover with a title and a width of 240,
    // true the embedded picker without a title.
    TransitionPicker popover(model().openProject(), model().sceneEdits(), "01-hello", false);
    TransitionPicker embedded(model().openProject(), model().sceneEdits(), "01-hello", true);
    ASSERT_NE(popover.title(), nullptr);
    EXPECT_EQ(popover.title()->text(), "Transition");
    EXPECT_EQ(popover.width(), 240);
    EXPECT_EQ(embedded.title(), nullptr);
    embedded.resize(400, embedded.sizeHint().height());
    EXPECT_EQ(embedded.width(), 400) << "embedded, it takes its container's width";

    // The same picker is pointed at another cut and has to read it anew: the cut after "01-hello"
    // has a push, the one after "02-beat" a zoom.
    embedded.setAfter("02-beat");
    EXPECT_EQ(currentTiles(embedded), QStringList{"Zoom"});
    embedded.show();
    const QImage shot = test::screenshot(popover, "transition-picker");
    EXPECT_FALSE(shot.isNull());
}

TEST_F(TransitionPickerTest, theButtonNamesTheTransitionAndOpensThePickerForItsCut)
{
    TransitionButton button(model().openProject(), model().sceneEdits(), "01-hello");
    button.show();
    EXPECT_EQ(button.toolTip(), "Push transition");
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(button.isOpen());
    ASSERT_NE(button.picker(), nullptr);
    EXPECT_EQ(button.picker()->after(), "01-hello");

    QTest::mouseClick(button.picker()->tiles()[0], Qt::LeftButton);
    EXPECT_TRUE(button.isOpen()) << "a choice leaves the popover open";
    // The choice was made in the picker, yet the button's own tooltip follows, because both show
    // the same cut of the model.
    EXPECT_EQ(button.toolTip(), "Cut \u2014 click to add a transition");
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(button.isOpen());
}

/// The pixels of two images of one size whose colours lie far apart.
int clearlyDifferentPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // Adds 1 when the channel that differs most does so by more than 80: black against
            // (81, 0, 0) counts, black against (80, 80, 80) does not.
            count += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())}) > 80;
        }
    return count;
}

// The button shows that the keyboard is on it, on its plain face and on the
// accent colour it takes while its cut has a transition.
TEST_F(TransitionPickerTest, theButtonShowsWhenTheKeyboardIsOnIt)
{
    QWidget window;
    // Made before the button, because Qt's tab order follows the order of creation; one Tab from
    // this field then lands on the button.
    auto* before = new QLineEdit(&window);
    auto* button = new TransitionButton(model().openProject(), model().sceneEdits(), "01-hello", &window);
    button->move(0, 40);
    window.show();
    // Qt gives the keyboard focus to a widget only in an active window, so without this wait the
    // Tab below could go nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // No type means a plain cut. Both faces are set through the model, so the test does not depend
    // on the sample's own transition.
    const std::pair<const char*, std::optional<std::string>> faces[] = {{"push", "push"}, {"cut", std::nullopt}};
    for (const auto& [name, type] : faces) {
        SCOPED_TRACE(name);
        model().sceneEdits().setTransition("01-hello", type, 1);
        rig.advance(0ms);
        before->setFocus();
        // Lets the change of focus and the repaint it causes finish before the button is grabbed.
        QCoreApplication::processEvents();
        const QImage unfocused = button->grab().toImage();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), button);
        QCoreApplication::processEvents();
        EXPECT_GE(clearlyDifferentPixels(unfocused, button->grab().toImage()), 20);
    }
}

TEST(TransitionPickerWithoutTempo, countsABeatAsHalfASecondBothWays)
{
    test::ProjectFixture project{{{"intro"}, {"outro"}}};
    test::ModelRig rig;
    rig.model().open(project.root(), false);
    rig.advance(0ms);
    TransitionPicker picker(rig.model().openProject(), rig.model().sceneEdits(), "intro", true);
    picker.show();

    QTest::mouseClick(picker.tiles()[1], Qt::LeftButton);
    // Choice 3 is one bar, 4 beats. At half a second a beat that is the 2000 ms written below,
    // since without a tempo the length is stored in milliseconds.
    picker.lengthMenu().activated(3);
    EXPECT_NE(transitionsText(project.root()).find(R"("intro": { "type": "crossfade", "dur": { "ms": 2000 } })"),
              std::string::npos)
        << transitionsText(project.root());
    EXPECT_EQ(picker.lengthMenu().currentText(), "1 bar") << "2000 ms reads back as 4 beats";

    // A length none of the choices names: no choice is current, and a new type keeps it.
    rig.model().sceneEdits().setTransition("intro", std::string("push"), 0.8);
    // 0.8 beats at 500 ms each are 400 ms, which the menu does not offer. The Wipe chosen next
    // still writes those 400 ms.
    EXPECT_EQ(picker.lengthMenu().currentIndex(), -1);
    QTest::mouseClick(picker.tiles()[5], Qt::LeftButton);
    EXPECT_NE(transitionsText(project.root()).find(R"("intro": { "type": "wipe", "dur": { "ms": 400 } })"),
              std::string::npos)
        << transitionsText(project.root());
}

} // namespace
} // namespace zoetra
