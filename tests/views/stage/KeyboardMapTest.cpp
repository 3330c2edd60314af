/*
 * Checks the stage's keyboard shortcuts at two levels. The first tests call the key map as plain
 * functions: decide() turns a key, its modifiers and a context of focus, selected layer and
 * playback into an action, and commandFor() finds the command that owns a combination. The
 * fixture's tests then send key events to a real window with KeyboardShortcuts on it, and read the
 * outcome from the model, the scene file and the widgets. There the focus decides who gets a key,
 * so a test sets the selection and the focus before it presses.
 */
#include "app/model/Playback.hpp"
#include "app/model/Selection.hpp"
#include "app/views/stage/KeyboardMap.hpp"
#include "app/views/concerns/EditorViewConcerns.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/stage/KeyboardShortcuts.hpp"
#include "app/views/kit/SegmentedControl.hpp"

#include "app/session/AppModel.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <map>

namespace zoetra::keyboardMapTest {
namespace {

using namespace std::chrono_literals;
using keyboardMap::Action;
using keyboardMap::Context;
using keyboardMap::Focus;
using Kind = Action::Kind;

// The two flags say whether the layer is locked and whether it has text to edit. The fraction in
// 40.6 shows that decide() does not round: one step left gives 39.6.
const keyboardMap::SelectedLayer title{"title", QPointF(40.6, 50), false, true};
const keyboardMap::SelectedLayer plain{"shape", QPointF(10, 10), false, false};
const keyboardMap::SelectedLayer locked{"logo", QPointF(10, 10), true, false};
// A layer that is selected but no longer in the scene has an id and no position, so an arrow has
// nothing to start from.
const keyboardMap::SelectedLayer missing{"gone", std::nullopt, false, false};

constexpr int ctrl = Qt::ControlModifier;
constexpr int shift = Qt::ShiftModifier;
constexpr int alt = Qt::AltModifier;

TEST(KeyboardMap, decidesEachKeyFromTheFocusAndTheSelection)
{
    struct Case {
        const char* name;
        int key;
        int modifiers;
        Context context;
        Action expected;
    };
    // A context lists the focus, the selected layer and whether playback runs; an empty one means
    // no focus, no layer and paused. Pass and swallow both leave the layer alone, but a passed key
    // goes on to other receivers while a swallowed one stops here. Modifiers are not treated
    // alike: arrows look at Shift for the step and ignore Ctrl and Alt, Ctrl+Alt+Z still undoes,
    // but Ctrl+D and Space need exactly those keys.
    const Case cases[] = {
        {"Ctrl+Z with a field focused goes to the field", Qt::Key_Z, ctrl, {Focus::text, title}, {Kind::pass}},
        {"Ctrl+Z in an empty field too", Qt::Key_Z, ctrl, {Focus::emptyText, {}}, {Kind::pass}},
        {"Ctrl+Z undoes", Qt::Key_Z, ctrl, {Focus::none, title}, {Kind::undo}},
        {"Ctrl+Z undoes without a layer", Qt::Key_Z, ctrl, {}, {Kind::undo}},
        {"Ctrl+Shift+Z redoes", Qt::Key_Z, ctrl | shift, {}, {Kind::redo}},
        {"Ctrl+Alt+Z undoes", Qt::Key_Z, ctrl | alt, {}, {Kind::undo}},
        {"Z alone passes", Qt::Key_Z, 0, {Focus::none, title}, {Kind::pass}},
        {"Escape clears the selection", Qt::Key_Escape, 0, {Focus::none, title}, {Kind::clearSelection}},
        {"Escape without a layer passes", Qt::Key_Escape, 0, {}, {Kind::pass}},
        {"Escape in a field passes", Qt::Key_Escape, 0, {Focus::text, title}, {Kind::pass}},
        {"Left moves one unit", Qt::Key_Left, 0, {Focus::none, title}, {Kind::move, "title", {39.6, 50}}},
        {"Shift+Left moves ten", Qt::Key_Left, shift, {Focus::none, title}, {Kind::move, "title", {30.6, 50}}},
        {"Right", Qt::Key_Right, 0, {Focus::none, title}, {Kind::move, "title", {41.6, 50}}},
        {"Down grows y", Qt::Key_Down, 0, {Focus::none, title}, {Kind::move, "title", {40.6, 51}}},
        {"Shift+Up", Qt::Key_Up, shift, {Focus::none, title}, {Kind::move, "title", {40.6, 40}}},
        {"an arrow with other modifiers", Qt::Key_Up, ctrl | alt, {Focus::none, title}, {Kind::move, "title", {40.6, 49}}},
        {"a locked layer swallows the arrow", Qt::Key_Left, 0, {Focus::none, locked}, {Kind::swallow}},
        {"a layer missing from the scene swallows it", Qt::Key_Left, 0, {Focus::none, missing}, {Kind::swallow}},
        {"arrows with no layer pass", Qt::Key_Left, 0, {}, {Kind::pass}},
        {"arrows in a field pass", Qt::Key_Left, 0, {Focus::text, title}, {Kind::pass}},
        {"Return opens the text editor", Qt::Key_Return, 0, {Focus::none, title}, {Kind::editText, "title"}},
        {"Return on a layer without text re-selects", Qt::Key_Return, 0, {Focus::none, plain}, {Kind::reselect, "shape"}},
        {"Return in a field passes", Qt::Key_Return, 0, {Focus::text, title}, {Kind::pass}},
        {"Backspace deletes", Qt::Key_Backspace, 0, {Focus::none, title}, {Kind::remove, "title"}},
        {"Delete deletes", Qt::Key_Delete, shift, {Focus::none, locked}, {Kind::remove, "logo"}},
        {"Backspace without a layer passes", Qt::Key_Backspace, 0, {}, {Kind::pass}},
        {"Ctrl+D duplicates", Qt::Key_D, ctrl, {Focus::none, title}, {Kind::duplicate, "title"}},
        {"Ctrl+Shift+D passes", Qt::Key_D, ctrl | shift, {Focus::none, title}, {Kind::pass}},
        {"Ctrl+D without a layer passes", Qt::Key_D, ctrl, {}, {Kind::pass}},
        {"Space plays", Qt::Key_Space, 0, {}, {Kind::play}},
        {"Space pauses", Qt::Key_Space, 0, {Focus::none, {}, true}, {Kind::pause}},
        {"Space with a layer still plays", Qt::Key_Space, 0, {Focus::none, title}, {Kind::play}},
        {"Space in an empty composer plays", Qt::Key_Space, 0, {Focus::emptyText, {}}, {Kind::play}},
        {"Space in a composer with text types", Qt::Key_Space, 0, {Focus::text, {}}, {Kind::pass}},
        {"Shift+Space passes", Qt::Key_Space, shift, {}, {Kind::pass}},
        {"Ctrl+Space passes", Qt::Key_Space, ctrl, {}, {Kind::pass}},
        {"another key passes", Qt::Key_A, 0, {Focus::none, title}, {Kind::pass}},
        {"a focused control keeps its arrows", Qt::Key_Left, 0, {Focus::control, title}, {Kind::pass}},
        {"and its Return", Qt::Key_Return, 0, {Focus::control, title}, {Kind::pass}},
        {"and its Enter", Qt::Key_Enter, 0, {Focus::control, title}, {Kind::pass}},
        {"Space on a control still plays", Qt::Key_Space, 0, {Focus::control, {}}, {Kind::play}},
        {"and pauses", Qt::Key_Space, 0, {Focus::control, title, true}, {Kind::pause}},
        {"Ctrl+Z on a control undoes", Qt::Key_Z, ctrl, {Focus::control, title}, {Kind::undo}},
        {"Escape on a control clears the selection", Qt::Key_Escape, 0, {Focus::control, title}, {Kind::clearSelection}},
        {"Delete on a control deletes", Qt::Key_Delete, 0, {Focus::control, title}, {Kind::remove, "title"}},
        {"Ctrl+D on a control duplicates", Qt::Key_D, ctrl, {Focus::control, title}, {Kind::duplicate, "title"}},
    };
    for (const Case& c : cases) {
        const Action action = keyboardMap::decide(c.key, c.modifiers, c.context);
        EXPECT_EQ(action.kind, c.expected.kind) << c.name;
        EXPECT_EQ(action.layer, c.expected.layer) << c.name;
        // Compared with a tolerance because 40.6 - 1 need not equal the literal 39.6 in floating
        // point. Actions that move nothing carry the default point on both sides.
        EXPECT_NEAR(action.to.x(), c.expected.to.x(), 1e-9) << c.name;
        EXPECT_NEAR(action.to.y(), c.expected.to.y(), 1e-9) << c.name;
    }
}

TEST(KeyboardMap, everyKeyItActsOnBelongsToOneCommandThatDecidesAlike)
{
    // A command acts by deciding its first key: each of its other keys must
    // decide the same in every context, and a key outside every command must
    // pass, or a shortcut would act differently from the map (or not at all).
    const int keys[] = {Qt::Key_Z,      Qt::Key_Escape, Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Up,
                        Qt::Key_Down,   Qt::Key_Return, Qt::Key_Enter,     Qt::Key_D,      Qt::Key_Backspace,
                        Qt::Key_Delete, Qt::Key_Space,  Qt::Key_A,         Qt::Key_Tab};
    // Several contexts are needed because two combinations can agree in one and differ in another:
    // Left and Shift+Left both swallow on a locked layer, but move "title" by 1 and by 10.
    const Context contexts[] = {{Focus::none, title},      {Focus::none, plain},   {Focus::none, locked},
                                {Focus::none, missing},    {},                     {Focus::none, {}, true},
                                {Focus::emptyText, title}, {Focus::text, title},   {Focus::control, title}};
    // A combination packs the key and its modifiers into one int, which the mask splits again for
    // decide(). The command must have at least one combination, since front() on an empty list is
    // undefined.
    const auto firstDecision = [](std::size_t command, const Context& context) {
        const int first = keyboardMap::commands()[command].combinations.front();
        return keyboardMap::decide(first & ~Qt::KeyboardModifierMask, first & Qt::KeyboardModifierMask, context);
    };
    for (const int key : keys)
        for (int modifiers = 0; modifiers < 16; ++modifiers) {
            // The four bits of the counter choose the modifiers held, so 0 to 15 covers each mix
            // once: 6 is binary 0110 and gives Ctrl+Alt.
            const int held = (modifiers & 1 ? shift : 0) | (modifiers & 2 ? ctrl : 0) | (modifiers & 4 ? alt : 0) |
                             (modifiers & 8 ? int(Qt::MetaModifier) : 0);
            const std::string name = QKeySequence(key | held).toString().toStdString();
            const auto command = keyboardMap::commandFor(key, held);
            for (const Context& context : contexts) {
                const Action action = keyboardMap::decide(key, held, context);
                // Without a command no shortcut would fire for this key, so an action from
                // decide() could not be reached. The continue also keeps the empty optional from
                // being dereferenced below.
                if (!command) {
                    EXPECT_EQ(action.kind, Kind::pass) << name << " acts but has no command";
                    continue;
                }
                // Compares whole actions, so two keys of one command must also agree on the layer
                // and the target position, not just on the kind.
                EXPECT_EQ(action, firstDecision(*command, context))
                    << name << " decides unlike " << keyboardMap::commands()[*command].title;
            }
        }
}

TEST(KeyboardMap, eachKeyCombinationHasOneCommandAndTheKeypadCountsAsTheMainKeys)
{
    const auto& commands = keyboardMap::commands();
    // Looks up each listed combination and expects the command it came from. A combination listed
    // under two commands fails for one of them, because commandFor() returns a single index.
    for (std::size_t index = 0; index < commands.size(); ++index)
        for (const int combination : commands[index].combinations)
            EXPECT_EQ(keyboardMap::commandFor(combination & ~Qt::KeyboardModifierMask,
                                              combination & Qt::KeyboardModifierMask),
                      index)
                << QKeySequence(combination).toString().toStdString() << " of " << commands[index].title;
    // Qt adds KeypadModifier to keys pressed on the keypad, so a lookup that compared the
    // modifiers as they come would miss those arrows.
    EXPECT_EQ(keyboardMap::commandFor(Qt::Key_Left, Qt::KeypadModifier), keyboardMap::commandFor(Qt::Key_Left, 0));
    EXPECT_EQ(keyboardMap::commandFor(Qt::Key_D, ctrl | shift), std::nullopt);
}

/// A main window with a text field and a button over the real model, a
/// fixture scene with a text layer "title" at (40.6, 50), a plain shape and a
/// locked logo; a second window beside it.
struct KeysInTheWindow : ::testing::Test {
    // The order matters: the scene is on disk before the project opens, the project is open before
    // KeyboardShortcuts is made over its session, and the windows are shown before one of them is
    // made active.
    KeysInTheWindow()
    {
        project.write("scenes/intro/scene.json",
                      R"({"id":"intro","duration":{"ms":2000},"layers":[)"
                      R"({"id":"title","type":"Text","x":40.6,"y":50,"props":{"text":"Hi"}},)"
                      R"({"id":"shape","type":"Shape","x":10,"y":10},)"
                      R"({"id":"logo","type":"Image","x":10,"y":10,"locked":true}]})");
        model().open(project.root(), false);
        model().setSelectedSceneID("intro");
        rig.advance(1s);
        keys = new KeyboardShortcuts(keyboardShortcutConcerns(model()), window);
        // The layout hands the field to the window as its child, so the window deletes it and the
        // raw pointer in the fixture must not.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        window.show();
        other.show();
        // The other window was shown last, so this one is made active explicitly; otherwise focus
        // and shortcuts could belong to the wrong window.
        QApplication::setActiveWindow(&window);
    }
    AppModel& model() { return rig.model(); }
    // Reads the file again on each call, so the tests compare what was saved and not what the
    // model holds in memory.
    std::string sceneFile() const { return test::readFile(project.root() / "scenes/intro/scene.json"); }
    /// A key press on the focused widget of `target`, as the window system delivers it.
    void press(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // QWidget::focusWidget() gives the child that last took the focus in that window. With
        // none, the window itself receives the key and plays the part of the canvas.
        QWidget* receiver = target.focusWidget() ? target.focusWidget() : &target;
        QTest::keyClick(receiver, key, modifiers);
    }

    // Members are destroyed in reverse order, so the window and the widgets in it go before the
    // model in the rig, and the model before the project.
    test::ProjectFixture project{{{"intro"}}};
    test::ModelRig rig;
    QWidget window;
    QLineEdit* field = new QLineEdit;
    QWidget other;
    /// Made over the session of the project opened in the constructor.
    KeyboardShortcuts* keys = nullptr;
};

TEST_F(KeysInTheWindow, shiftLeftMovesTheLayerTenUnitsStoredWhole)
{
    model().select(std::string("title"));
    window.setFocus();
    press(window, Qt::Key_Left, Qt::ShiftModifier);
    // 40.6 - 10 = 30.6 is written as 31: the rounding happens on the way to the file, as decide()
    // itself keeps the fraction.
    EXPECT_NE(sceneFile().find(R"("x": 31)"), std::string::npos) << sceneFile();
    EXPECT_NE(sceneFile().find(R"("y": 50)"), std::string::npos) << sceneFile();
}

TEST_F(KeysInTheWindow, aLockedLayerSwallowsTheArrowAndChangesNothing)
{
    model().selection().selectLayer("logo");
    const std::string before = sceneFile();
    bool reached = false;
    // Qt tries shortcuts before it delivers a KeyPress, so a key that a shortcut takes does not
    // show up in this filter. That absence tells swallowing from passing, since the layer stays
    // put in both cases. Returning false lets the event continue as if nobody watched.
    struct Spy : QObject {
        bool* reached;
        bool eventFilter(QObject*, QEvent* event) override
        {
            *reached = *reached || event->type() == QEvent::KeyPress;
            return false;
        }
    } spy;
    spy.reached = &reached;
    window.installEventFilter(&spy);
    // The window itself must hold the focus: the key is sent straight to the widget the filter is
    // on, so a passed key could not be missed.
    window.setFocus();
    press(window, Qt::Key_Left);
    EXPECT_EQ(sceneFile(), before);
    EXPECT_FALSE(reached) << "the key went no further";
}

TEST_F(KeysInTheWindow, ctrlZGoesToAFocusedFieldAndUndoesOtherwise)
{
    field->setFocus();
    // QLineEdit::setText() clears the field's undo history, which leaves the replacement made by
    // insert() as the one step Ctrl+Z can take back.
    field->setText("typed");
    field->selectAll();
    field->insert("changed");
    press(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "typed") << "the field undid its own typing";

    // Without a focused field the model moves through the history: nothing
    // to undo in a fresh history, but the move pauses playback first.
    field->clearFocus();
    model().playback().play();
    ASSERT_TRUE(model().playback().isPlaying());
    press(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(model().playback().isPlaying()) << "the undo ran";
}

TEST_F(KeysInTheWindow, spaceTogglesPlaybackUntilTheFieldHoldsText)
{
    field->setFocus();
    press(window, Qt::Key_Space);
    EXPECT_TRUE(model().playback().isPlaying());
    EXPECT_EQ(field->text(), "") << "the space was not typed";
    press(window, Qt::Key_Space);
    EXPECT_FALSE(model().playback().isPlaying());

    // The focus stays where it was; the text alone turns the context from an empty field into one
    // with text, and Space from a command into a character. setText() leaves the cursor at the
    // end, so the space lands after "Hi".
    field->setText("Hi");
    press(window, Qt::Key_Space);
    EXPECT_FALSE(model().playback().isPlaying());
    EXPECT_EQ(field->text(), "Hi ");
}

TEST_F(KeysInTheWindow, returnOpensTheTextEditorOrOnlyReselects)
{
    window.setFocus();
    model().selection().selectLayer("shape");
    // Playback runs first so that the two outcomes of Return can be told apart: re-selecting the
    // shape leaves it running, opening the editor on "title" stops it.
    model().playback().play();
    press(window, Qt::Key_Return);
    EXPECT_EQ(model().windowState().editingTextLayer(), std::nullopt);
    EXPECT_TRUE(model().playback().isPlaying()) << "playback keeps running";
    EXPECT_EQ(model().selection().layerId(), "shape");

    model().selection().selectLayer("title");
    press(window, Qt::Key_Return);
    EXPECT_EQ(model().windowState().editingTextLayer(), "title");
    EXPECT_FALSE(model().playback().isPlaying());

    // One Escape has to drop the selection and end the text editing with it, or the editor would
    // stay open for a layer no longer selected.
    press(window, Qt::Key_Escape);
    EXPECT_EQ(model().selection().layerId(), std::nullopt);
    EXPECT_EQ(model().windowState().editingTextLayer(), std::nullopt);
}

TEST_F(KeysInTheWindow, duplicateAndDeleteActOnTheSelectedLayerAndPassedKeysReachOtherShortcuts)
{
    // Other shortcuts on keys of the map: a field's own Ctrl+Return (the
    // composer sends with it) and a window command on Ctrl+Shift+D.
    int sent = 0, windowCommands = 0;
    auto* send = new QAction(field);
    send->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    // With this context the action matches just while the field itself has the focus, so it does
    // not compete for Ctrl+Return elsewhere in the window.
    send->setShortcutContext(Qt::WidgetShortcut);
    field->addAction(send);
    QObject::connect(send, &QAction::triggered, [&] { ++sent; });
    auto* otherCommand = new QAction(&window);
    otherCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    QObject::connect(otherCommand, &QAction::triggered, [&] { ++windowCommands; });
    window.addAction(otherCommand);

    model().selection().selectLayer("title");
    field->setFocus();
    // Qt triggers neither action when two enabled shortcuts match the same key. A count of 1
    // therefore also shows that the layer's Return command stood back while the field had the
    // focus.
    press(window, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(sent, 1) << "the field's own shortcut";
    EXPECT_EQ(model().windowState().editingTextLayer(), std::nullopt) << "and not the layer's text";

    window.setFocus();
    model().selection().selectLayer("shape");
    press(window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(model().selectedScene()->layers.size(), 3u) << "Ctrl+Shift+D does nothing here";
    EXPECT_EQ(windowCommands, 1) << "and goes on to the window's command";
    press(window, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(model().selectedScene()->layers.size(), 4u);
    EXPECT_NE(model().selection().layerId(), "shape") << "the copy is selected";
    // Duplicating moved the selection to the copy, so Backspace removes the copy and the count
    // goes from 4 back to 3.
    press(window, Qt::Key_Backspace);
    EXPECT_EQ(model().selectedScene()->layers.size(), 3u);
}

TEST_F(KeysInTheWindow, theFocusedFieldPickerOrCanvasKeepsItsKeysAndTheCommandsGetTheRest)
{
    auto* picker = new SegmentedControl({QStringLiteral("This scene"), QStringLiteral("Whole video")});
    window.layout()->addWidget(picker);
    picker->show();
    // Serves as the legend for the expected names and as the list of widgets to watch. The filter
    // is installed on these keys alone, so the at() in the callback finds its widget.
    const std::map<QWidget*, std::string> names{{field, "the field"}, {picker, "the picker"}, {&window, "the canvas"}};
    std::string reached;
    struct Spy : QObject {
        std::function<void(QObject*)> pressed;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress)
                pressed(watched);
            return false;
        }
    } spy;
    spy.pressed = [&](QObject* widget) {
        // A key that a widget ignores travels on to its parent, so the window's filter can see it
        // after the picker's. Keeping the first name records the widget that was given the key;
        // without the test, a key passed up from the picker would read as "the canvas".
        if (reached.empty())
            reached = names.at(static_cast<QWidget*>(widget));
    };
    for (const auto& [widget, name] : names)
        widget->installEventFilter(&spy);
    // A triggered command writes its title here. Since the key it took arrives at no widget as a
    // KeyPress, the result is either a command or a widget's name.
    for (QAction* command : keys->commands())
        QObject::connect(command, &QAction::triggered, [&, command] { reached = command->text().toStdString(); });

    struct Case {
        QWidget* focus;
        const char* text;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
    };
    // The three kinds of focus give up different keys. A field with text keeps everything listed,
    // an empty one gives up Space, and the picker keeps the arrows, Return and letters but leaves
    // Space, undo, Escape and Delete to the commands. The window keeps what no command owns, such
    // as Shift+Space.
    const Case cases[] = {
        {field, "Hi", Qt::Key_Left, {}, "the field"},
        {field, "Hi", Qt::Key_Left, Qt::ShiftModifier, "the field"},
        {field, "Hi", Qt::Key_Return, {}, "the field"},
        {field, "Hi", Qt::Key_Escape, {}, "the field"},
        {field, "Hi", Qt::Key_Backspace, {}, "the field"},
        {field, "Hi", Qt::Key_Delete, {}, "the field"},
        {field, "Hi", Qt::Key_Z, Qt::ControlModifier, "the field"},
        {field, "Hi", Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, "the field"},
        {field, "Hi", Qt::Key_D, Qt::ControlModifier, "the field"},
        {field, "Hi", Qt::Key_Space, {}, "the field"},
        {field, "", Qt::Key_Space, {}, "Play or Pause"},
        {picker, "", Qt::Key_Left, {}, "the picker"},
        {picker, "", Qt::Key_Right, Qt::ShiftModifier, "the picker"},
        {picker, "", Qt::Key_Return, {}, "the picker"},
        {picker, "", Qt::Key_Space, {}, "Play or Pause"},
        {picker, "", Qt::Key_Z, Qt::ControlModifier, "Undo"},
        {picker, "", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Redo"},
        {picker, "", Qt::Key_Escape, {}, "Deselect Layer"},
        {picker, "", Qt::Key_A, {}, "the picker"},
        {&window, "", Qt::Key_Left, {}, "Move Layer Left"},
        {&window, "", Qt::Key_Up, Qt::ControlModifier, "Move Layer Up"},
        {&window, "", Qt::Key_Right, Qt::ShiftModifier, "Move Layer Right by 10"},
        {&window, "", Qt::Key_Return, {}, "Edit Layer Text"},
        {&window, "", Qt::Key_Space, {}, "Play or Pause"},
        {&window, "", Qt::Key_Space, Qt::ShiftModifier, "the canvas"},
        {&window, "", Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, "Undo"},
        {&window, "", Qt::Key_D, Qt::ControlModifier, "Duplicate Layer"},
        {&window, "", Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, "the canvas"},
        {&window, "", Qt::Key_Escape, {}, "Deselect Layer"},
        {picker, "", Qt::Key_Delete, {}, "Delete Layer"},
        {&window, "", Qt::Key_Backspace, {}, "Delete Layer"},
    };
    for (const Case& c : cases) {
        // Selected anew in each round because Escape, Ctrl+D and the deletes change the selection.
        // The two deleting cases stand last in the table: after the first, "title" is gone from
        // the scene, and Edit Layer Text needs its text.
        model().selection().selectLayer("title");
        field->setText(QString::fromUtf8(c.text));
        c.focus->setFocus();
        // Cleared after the selection, text and focus are set up, so just the key press below can
        // fill it.
        reached.clear();
        press(window, c.key, c.modifiers);
        EXPECT_EQ(reached, c.expected) << QKeySequence(c.key | c.modifiers).toString().toStdString() << " on "
                                       << names.at(c.focus) << " holding \"" << c.text << '"';
    }
    // With no layer selected these four keys have nothing to act on, so their commands must let go
    // of them and the canvas gets a plain KeyPress. Space and undo are left out because they act
    // without a layer.
    model().selection().selectLayer(std::nullopt);
    window.setFocus();
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Delete}) {
        reached.clear();
        press(window, key);
        EXPECT_EQ(reached, "the canvas") << QKeySequence(key).toString().toStdString() << " with nothing selected";
    }
}

TEST_F(KeysInTheWindow, aFocusedControlKeepsItsArrowsAndTheLayerStays)
{
    struct Case {
        const char* name;
        QWidget* control;
        Qt::Key key;
        // Reads the control's current value, so one loop can check four unrelated widget classes
        // with the same comparison.
        std::function<int()> value;
    };
    auto* picker = new SegmentedControl({QStringLiteral("Scene"), QStringLiteral("Video")});
    // Two entries are needed: from the first one Down can raise the index by 1, while at the last
    // one the key would change nothing and the check below would fail.
    auto* choice = new QComboBox;
    choice->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    auto* number = new QSpinBox;
    auto* slider = new QSlider(Qt::Horizontal);
    const Case cases[] = {
        {"the preview-mode picker", picker, Qt::Key_Right, [=] { return picker->currentIndex(); }},
        {"a combo box", choice, Qt::Key_Down, [=] { return choice->currentIndex(); }},
        {"a spin box", number, Qt::Key_Up, [=] { return number->value(); }},
        {"a slider", slider, Qt::Key_Right, [=] { return slider->value(); }},
    };
    for (const Case& c : cases) {
        window.layout()->addWidget(c.control);
        c.control->show();
    }
    model().select(std::string("title"));
    const std::string before = sceneFile();
    for (const Case& c : cases) {
        c.control->setFocus();
        const int was = c.value();
        press(window, c.key);
        // Both halves matter: the value shows that the control got the key, and the unchanged file
        // shows that the layer's move command did not run as well.
        EXPECT_EQ(c.value(), was + 1) << c.name << " took the key";
        EXPECT_EQ(sceneFile(), before) << c.name << ": the layer did not move";
    }
    // The focus is still on the slider from the last round. It has no use for Delete, so the
    // command removes "title" and 2 of the 3 layers remain.
    press(window, Qt::Key_Delete);
    EXPECT_EQ(model().selectedScene()->layers.size(), 2u) << "the keys no control uses still act";
}

// Space plays and pauses wherever the keyboard is but in text: a focused
// button or row (a Tab stop that takes Return and Space) does not get it,
// while Return still presses it.
TEST_F(KeysInTheWindow, spaceOnAFocusedButtonOrRowPlaysAndPausesWhileReturnPressesIt)
{
    auto* button = new QPushButton(QStringLiteral("Send"));
    auto* row = new QWidget;
    int pressed = 0;
    // Both stops report to one counter by different routes: the button through its clicked signal,
    // the row, a bare QWidget with no click of its own, through the callback given to its
    // KeyboardStop.
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    KeyboardStop::onButton(*button);
    new KeyboardStop(*row, QAccessible::ListItem, [&] { ++pressed; });
    for (QWidget* stop : {static_cast<QWidget*>(button), row}) {
        window.layout()->addWidget(stop);
        stop->show();
    }
    for (QWidget* stop : {static_cast<QWidget*>(button), row}) {
        SCOPED_TRACE(stop == button ? "a button" : "a row");
        // The counter is shared, so it starts again for each stop; otherwise the button's press
        // would still count when the row is checked for 0.
        pressed = 0;
        stop->setFocus();
        // A QPushButton clicks on Space by itself, so a count of 0 after two presses shows that
        // the shortcut took the key before the button saw it.
        press(window, Qt::Key_Space);
        EXPECT_TRUE(model().playback().isPlaying());
        press(window, Qt::Key_Space);
        EXPECT_FALSE(model().playback().isPlaying());
        EXPECT_EQ(pressed, 0) << "Space is the window's";
        press(window, Qt::Key_Return);
        EXPECT_EQ(pressed, 1) << "Return is the stop's";
        // Paused before Return and paused after it: pressing the stop must not toggle playback
        // too.
        EXPECT_FALSE(model().playback().isPlaying());
    }
}

TEST_F(KeysInTheWindow, keysOfOtherWindowsPass)
{
    // Gives Escape something to clear and leaves playback paused for Space to start, so a key that
    // leaked into the first window would show in one of the two checks.
    model().selection().selectLayer("title");
    auto* elsewhere = new QLineEdit(&other);
    elsewhere->show();
    QApplication::setActiveWindow(&other); // keys come to the window in front
    QTest::keyClick(&other, Qt::Key_Escape);
    QTest::keyClick(&other, Qt::Key_Space);
    EXPECT_EQ(model().selection().layerId(), "title");
    EXPECT_FALSE(model().playback().isPlaying());
}

} // namespace
} // namespace zoetra::keyboardMapTest
