/*
 * Drives the inspector's colour, number, text, option and easing fields in a real, active window
 * with synthetic key and mouse events, and checks what they hand to their owner and what they show
 * afterwards. Each fixture builds its field with a callback that appends to sets_, then passes it
 * to place(), which shows it beside a plain line edit. A test acts on the field, moves the focus
 * away where leaving matters, and compares sets_ with the expected writes. The colour and number
 * callbacks also store the value back into the field, so a commit makes the whole round; the other
 * callbacks just record.
 */
#include "app/views/inspector/Captioned.hpp"
#include "app/views/inspector/ColorField.hpp"
#include "app/views/inspector/CommitLine.hpp"
#include "app/views/inspector/EasingPicker.hpp"
#include "app/views/inspector/OptionPicker.hpp"
#include "app/views/inspector/ScrubField.hpp"
#include "app/views/inspector/TextArea.hpp"
#include "app/views/kit/AnchoredPopover.hpp"
#include "app/views/kit/ColorPickerPopover.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QColorDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// A window with one field under test and another field to move the focus to.
class FieldWindow : public ::testing::Test {
protected:
    // A focused field commits when its window closes, so the window goes
    // while the recorded values still exist.
    void TearDown() override { window_.reset(); }

    // Takes ownership of `field`: adding it to the layout makes it a child of window_. A second
    // call in one test replaces the window and deletes the earlier field with it, so pointers kept
    // from the previous case are dead after this. It must keep returning void, because ASSERT_TRUE
    // needs that.
    void place(QWidget* field)
    {
        window_ = std::make_unique<QWidget>();
        // First in the focus chain, so the window focuses it and not the field.
        elsewhere_ = new QLineEdit(window_.get());
        auto* column = new QVBoxLayout(window_.get());
        column->addWidget(field);
        column->addWidget(elsewhere_);
        window_->resize(260, 120);
        window_->show();
        window_->activateWindow();
        // Qt delivers focus changes within the call only while the window is active. Without this
        // wait a later setFocus() would just be remembered, and leaving a field would commit
        // nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        elsewhere_->setFocus();
    }

    /// Focuses `line` and replaces its text by typing `text`.
    static void type(QLineEdit* line, const QString& text)
    {
        line->setFocus();
        // With all the text selected, the first key replaces it. Without this the typed digits
        // would be inserted into the text already shown.
        line->selectAll();
        QTest::keyClicks(line, text);
    }

    // Takes the focus from the field under test, which is how a user's Tab or click elsewhere
    // makes it commit. The focus-out is handled before this returns, so tests read sets_ straight
    // afterwards.
    void leave() { elsewhere_->setFocus(); }

    // Owns the field and elsewhere_ as child widgets. The fixtures' own raw field pointers must
    // not be used once this is reset.
    std::unique_ptr<QWidget> window_;
    QLineEdit* elsewhere_ = nullptr;
};

// ---- Colour field ----

class ColorFieldWindow : public FieldWindow {
protected:
    /// A colour field whose owner stores every colour it is given, as the model would.
    void make(const QString& stored)
    {
        // The callback reads field_ when it runs, not when it is made, so it may be written before
        // the assignment has happened. Calling setHex() from inside the field's own commit is part
        // of what is tested.
        field_ = new ColorField(stored, [this](const QString& hex) {
            sets_.push_back(hex);
            field_->setHex(hex);
        });
        place(field_);
    }

    ColorField* field_ = nullptr;
    QStringList sets_;
};

// A commit drops the hash and spaces, lower-cases the digits and puts one hash in front, while the
// field shows them in upper case without it. Three digits stay three: F80 is stored as #f80, not
// widened to #ff8800. Refused text writes nothing, and the stored 123456 returns.
TEST_F(ColorFieldWindow, typedDigitsCommitOnLeavingWhenThereAreThreeOrSix)
{
    struct Case {
        const char* typed;
        QStringList sets;
        const char* shownAfterLeaving;
    };
    const Case cases[] = {
        {"#FF8800", {"#ff8800"}, "FF8800"},
        {"ff 88 00", {"#ff8800"}, "FF8800"},
        {"F80", {"#f80"}, "F80"},
        {"FF88", {}, "123456"},
        {"0xFF8800", {}, "123456"},
    };
    for (const Case& c : cases) {
        make("#123456");
        type(field_->digits(), c.typed);
        leave();
        EXPECT_EQ(sets_, c.sets) << c.typed;
        EXPECT_EQ(field_->digits()->text(), c.shownAfterLeaving) << c.typed;
        // The fixture lives through all the cases, so a write left here would be counted against
        // the next one.
        sets_.clear();
    }
}

// Return commits but keeps both the focus and the typed state, so leaving commits the same text
// once more. Owners therefore have to accept the same colour twice in a row.
TEST_F(ColorFieldWindow, returnThenLeavingCommitsTheSameColourTwice)
{
    make("#123456");
    type(field_->digits(), "F80");
    QTest::keyClick(field_->digits(), Qt::Key_Return);
    EXPECT_TRUE(field_->digits()->hasFocus());
    EXPECT_EQ(field_->digits()->text(), "F80");
    leave();
    EXPECT_EQ(sets_, (QStringList{"#f80", "#f80"}));
}

// The focus stays in the digits here, so the stored colour comes back through Return itself and
// not through leaving.
TEST_F(ColorFieldWindow, returnOnRefusedDigitsShowsTheStoredColourAtOnce)
{
    make("#123456");
    type(field_->digits(), "FF88");
    QTest::keyClick(field_->digits(), Qt::Key_Return);
    EXPECT_EQ(field_->digits()->text(), "123456");
    EXPECT_TRUE(sets_.isEmpty());
}

// The stored text is in upper case on purpose. If the untouched digits were committed, they would
// come back as #ff8800 and count as a write, although the colour is the same.
TEST_F(ColorFieldWindow, focusingAndLeavingWithoutTypingStoresNothing)
{
    make("#FF8800");
    field_->digits()->setFocus();
    QTest::keyClick(field_->digits(), Qt::Key_Return);
    leave();
    EXPECT_TRUE(sets_.isEmpty()) << "a field only passed through writes nothing";
}

// QColor itself knows the name "red", so a black well shows that the field does not resolve colour
// names. The stored text is still shown, in upper case, so that the user can see what is there.
TEST_F(ColorFieldWindow, unreadableStoredTextShowsAsStoredOverABlackWell)
{
    make("red");
    EXPECT_EQ(field_->digits()->text(), "RED");
    EXPECT_EQ(field_->well()->color(), QColor(Qt::black));
    const QImage shot = test::screenshot(*field_, "inspector-color-field-unreadable");
    EXPECT_TRUE(test::near(shot.pixelColor(field_->well()->geometry().center()), Qt::black));
}

// Typing holds back the digits but not the well. On leaving, AB is refused and the field falls
// back to 445566, the colour stored meanwhile, and not to 112233 from before the typing. So
// setHex() has to remember the new colour even while it doesn't show it.
TEST_F(ColorFieldWindow, aStoredColourFromElsewhereWaitsWhileTheDigitsAreBeingTyped)
{
    make("#112233");
    field_->digits()->setFocus();
    field_->digits()->selectAll();
    QTest::keyClicks(field_->digits(), "AB");
    field_->setHex("#445566");
    EXPECT_EQ(field_->digits()->text(), "AB");
    EXPECT_EQ(field_->well()->color(), QColor(0x44, 0x55, 0x66)) << "the well shows the stored colour at once";
    leave();
    EXPECT_TRUE(sets_.isEmpty()) << "two digits are refused";
    EXPECT_EQ(field_->digits()->text(), "445566");
}

// It starts from unreadable text, so picking has to work without a valid colour to begin with. The
// dialog offers no alpha channel, which fits the six digits that are stored.
TEST_F(ColorFieldWindow, aColourChosenInThePickerIsStoredAsSixLowerCaseDigits)
{
    make("red");
    QTest::mouseClick(field_->well(), Qt::LeftButton);
    ColorPickerPopover* picker = field_->picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->dialog()->testOption(QColorDialog::ShowAlphaChannel));
    picker->dialog()->setCurrentColor(QColor(0xAB, 0x12, 0xEF));
    EXPECT_EQ(sets_, QStringList{"#ab12ef"}) << "set at the choice, with no OK to press";
    EXPECT_EQ(field_->digits()->text(), "AB12EF");
}

// Escape leaves the owner to take back what the pick set (a colour the layer
// never had is no colour to set back), and shows the colour from before.
TEST_F(ColorFieldWindow, aPickSetsEachColourAtOnceAndEscapeAsksItsOwnerToTakeThemBack)
{
    // `sets` lists the writes up to the end of the pick, and `shownAfter` is the text of the
    // digits then. With Escape the two differ: #ab12ef was written and stored by the callback, yet
    // the digits show F80 again.
    struct Case {
        const char* name;
        const char* stored;
        std::vector<QColor> moves;
        bool escape;
        QStringList sets;
        const char* shownAfter;
        bool digitsFocused = false;
    };
    const Case cases[] = {
        {"a click elsewhere keeps the last colour", "#123456", {QColor(0xAB, 0x12, 0xEF), QColor(0x00, 0xFF, 0x00)},
         false, {"#ab12ef", "#00ff00"}, "00FF00"},
        {"Escape shows the stored text as it was and sets nothing more", "#F80", {QColor(0xAB, 0x12, 0xEF)}, true,
         {"#ab12ef"}, "F80"},
        {"Escape without a move sets nothing", "#123456", {}, true, {}, "123456"},
        // The digits keep the focus under the picker: they are not left, so they commit nothing.
        {"Escape without a move sets nothing while the digits have the focus", "#F6F1E7", {}, true, {}, "F6F1E7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.stored);
        if (c.digitsFocused) {
            // The focus has to have arrived before the well is clicked, or the case would no
            // longer test digits that hold the focus under an open picker.
            field_->digits()->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(test::waitUntil([this] { return field_->digits()->hasFocus(); }));
        }
        // One pick gives one start and then exactly one of ended or cancelled, never both. An
        // owner can thus open a group of changes at the start and either keep it or take it back.
        int started = 0;
        int ended = 0;
        int cancelled = 0;
        QObject::connect(field_, &ColorField::pickStarted, [&started] { ++started; });
        QObject::connect(field_, &ColorField::pickEnded, [&ended] { ++ended; });
        QObject::connect(field_, &ColorField::pickCancelled, [&cancelled] { ++cancelled; });
        QTest::mouseClick(field_->well(), Qt::LeftButton);
        ColorPickerPopover* picker = field_->picker();
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->isVisible());
        EXPECT_TRUE(picker->dialog()->testOption(QColorDialog::NoButtons));
        for (const QColor& color : c.moves)
            picker->dialog()->setCurrentColor(color);
        // Just the first case has more than one move, so the picture is taken once and not
        // overwritten by later cases.
        if (c.moves.size() > 1)
            test::screenshot(*picker, "inspector-color-picker");
        EXPECT_EQ(ended, 0) << "the pick runs while the picker is open";
        if (c.escape) {
            // Escape where the user types, in the picker's own hex field.
            QLineEdit* typed = picker->dialog()->findChild<QLineEdit*>();
            ASSERT_NE(typed, nullptr);
            QTest::keyClick(typed, Qt::Key_Escape);
        } else {
            // Closing the popover directly stands for the click elsewhere that would dismiss it;
            // it has to count as keeping the colour.
            picker->close();
        }
        EXPECT_EQ(sets_, c.sets);
        EXPECT_EQ(field_->digits()->text(), c.shownAfter);
        EXPECT_EQ(started, 1);
        EXPECT_EQ(ended, c.escape ? 0 : 1);
        EXPECT_EQ(cancelled, c.escape ? 1 : 0);
        // picker() may still return the closed popover for a moment. Waiting until it is null lets
        // the event loop finish with it before the next case replaces the field.
        ASSERT_TRUE(test::waitUntil([this] { return field_->picker() == nullptr; }));
        sets_.clear();
    }
}

// Focus alone does not hold back a new colour; only typed digits do, as the test with AB shows.
// Return and leaving then find nothing typed, so the undone colour is not overwritten.
TEST_F(ColorFieldWindow, aFieldThatWasNotTypedIntoShowsAnUndoneColourAndLeavingKeepsIt)
{
    make("#FF3355");
    field_->digits()->setFocus();
    field_->setHex("#F6F1E7");
    EXPECT_EQ(field_->digits()->text(), "F6F1E7");
    QTest::keyClick(field_->digits(), Qt::Key_Return);
    leave();
    EXPECT_TRUE(sets_.isEmpty()) << "the undone colour stays, and nothing is written back";
    EXPECT_EQ(field_->digits()->text(), "F6F1E7");
}

// ---- Number field ----

class ScrubFieldWindow : public FieldWindow {
protected:
    void make(ScrubField::Setup setup, double value)
    {
        // The callback stores each value back, so later steps of a drag meet a field whose value
        // has already changed. The drag must still count from the value it began with.
        field_ = new ScrubField(std::move(setup), value, [this](double set) {
            sets_.push_back(set);
            field_->setValue(set);
        });
        place(field_);
    }

    /// Presses on the handle, moves by each distance in turn, and lets go.
    void drag(const std::vector<double>& distances, bool shift = false)
    {
        // Each distance is measured from the press point, not from the previous move, so {-2, -10}
        // ends 10 points to the left and not 12. The list must not be empty, because the release
        // is sent at its last entry.
        QWidget* handle = field_->handle();
        const QPointF start(handle->width() / 2.0, handle->height() / 2.0);
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        send(handle, QEvent::MouseButtonPress, start, Qt::LeftButton, modifiers);
        for (double dx : distances)
            send(handle, QEvent::MouseMove, start + QPointF(dx, 0), Qt::NoButton, modifiers);
        send(handle, QEvent::MouseButtonRelease, start + QPointF(distances.back(), 0), Qt::LeftButton, modifiers);
    }

    static void send(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
                     Qt::KeyboardModifiers modifiers)
    {
        // Qt's convention for mouse events: `button` is the one that caused the event, so a move
        // has none, while the held buttons include the left one during press and move but no
        // longer at release.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, target->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(target, &event);
    }

    ScrubField* field_ = nullptr;
    std::vector<double> sets_;
};

// The numbers fit half a step per point, rounded to a whole multiple of the step. One point at
// step 0.1 takes 0.37 to 0.42, which becomes 0.4. In the bounded case -10 and -100 both give 0,
// and -8 gives 5 - 4 = 1, counted from the 5 at the start and not from the bound. Shift makes the
// same point worth five steps: 5 + 5 = 10.
TEST_F(ScrubFieldWindow, dragsSetWholeStepsFromTheValueAtTheStartOfTheDrag)
{
    struct Case {
        const char* what;
        ScrubField::Setup setup;
        double value;
        std::vector<double> distances;
        bool shift;
        std::vector<double> sets;
        const char* shown;
    };
    const Case cases[] = {
        {"one point right at step 0.1", {.step = 0.1}, 0.37, {1}, false, {0.4}, "0.4"},
        {"a bound holds until the distance lets go",
         {.step = 1, .range = scrubNumbers::Range{0, 10}},
         5,
         {-2, -10, -100, -8},
         false,
         {4, 0, 0, 1},
         "1"},
        {"Shift makes one point five steps", {.label = "X"}, 5, {1}, true, {10}, "10"},
        {"less than a point is no drag", {.symbol = "rotate.right"}, 5, {0.5}, false, {}, "5"},
        {"a step of zero sets nothing", {.step = 0}, 5, {4, 8}, false, {}, "5.000"},
    };
    for (const Case& c : cases) {
        make(c.setup, c.value);
        drag(c.distances, c.shift);
        // Asserted, not just expected, because the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(sets_.size(), c.sets.size()) << c.what;
        for (std::size_t index = 0; index < c.sets.size(); ++index)
            EXPECT_NEAR(sets_[index], c.sets[index], 1e-12) << c.what;
        EXPECT_EQ(field_->number()->text(), c.shown) << c.what;
        sets_.clear();
    }
}

// An empty setup still has to leave something to grab, hence the least width of 12. Four points at
// half a step each are two steps, so going from 3 to 5 shows that the default step is 1.
TEST_F(ScrubFieldWindow, aHandleWithoutLabelOrSymbolStillTakesADrag)
{
    make({}, 3);
    EXPECT_GE(field_->handle()->width(), 12);
    drag({4});
    EXPECT_EQ(sets_, std::vector<double>{5});
}

// Text is read in the unit that is shown: 75 in a percent field is 0.75, with or without the sign,
// and 150 becomes 1.5 and is held to 1. A comma counts as the decimal point and spaces are
// dropped. The letter in 1e3 is dropped too, which gives 13 and not 1000. Text such as 1,000.5 or
// a lone minus is refused.
TEST_F(ScrubFieldWindow, typedTextCommitsOnLeavingWhenItReadsAsANumber)
{
    struct Case {
        ScrubField::Setup setup;
        double value;
        const char* shown;
        const char* typed;
        std::vector<double> sets;
    };
    const auto unit = scrubNumbers::Range{0, 1};
    const Case cases[] = {
        {{.step = 0.01, .range = unit, .style = ScrubField::Style::percent}, 0.5, "50%", "75", {0.75}},
        {{.step = 0.01, .range = unit, .style = ScrubField::Style::percent}, 0.5, "50%", "75%", {0.75}},
        {{.step = 0.01, .range = unit, .style = ScrubField::Style::percent}, 0.5, "50%", "150", {1}},
        {{.step = 1, .style = ScrubField::Style::degrees}, 44.5, "45°", "-30°", {-30}},
        {{.step = 0.1, .style = ScrubField::Style::seconds}, 1.5, "1.50s", "2,25", {2.25}},
        {{.step = 1}, 7, "7", "1 000", {1000}},
        {{.step = 1}, 7, "7", "1e3", {13}},
        {{.step = 1}, 7, "7", "1,000.5", {}},
        {{.step = 1}, 7, "7", "abc", {}},
        {{.step = 1}, 7, "7", "-", {}},
    };
    for (const Case& c : cases) {
        make(c.setup, c.value);
        EXPECT_EQ(field_->number()->text(), c.shown) << c.typed;
        type(field_->number(), c.typed);
        leave();
        EXPECT_EQ(sets_, c.sets) << c.typed;
        // Accepted text is not compared here, since it is shown again in the field's own format,
        // not as typed.
        if (c.sets.empty()) {
            EXPECT_EQ(field_->number()->text(), c.shown) << "refused text shows the value again: " << c.typed;
        }
        sets_.clear();
    }
}

// As with colours, Return keeps the typed state, so leaving writes 12 a second time. The refused
// text afterwards falls back to 12, the value the callback stored, and not to the 7 the field was
// made with.
TEST_F(ScrubFieldWindow, returnCommitsAndLeavingCommitsTheSameTextAgain)
{
    make({.step = 1}, 7);
    type(field_->number(), "12");
    QTest::keyClick(field_->number(), Qt::Key_Return);
    EXPECT_EQ(sets_, std::vector<double>{12});
    EXPECT_EQ(field_->number()->text(), "12");
    leave();
    EXPECT_EQ(sets_, (std::vector<double>{12, 12}));

    type(field_->number(), "1,000.5");
    QTest::keyClick(field_->number(), Qt::Key_Return);
    EXPECT_EQ(field_->number()->text(), "12") << "refused text shows the value again at once";
}

// A field the focus passes through (Tab from the field before) writes
// nothing: not the rounded text it shows, nor a default the layer never had.
TEST_F(ScrubFieldWindow, focusingAndLeavingWithoutTypingCommitsNothing)
{
    // The first value shows what a needless commit would cost: 10.4 at step 1 is shown without its
    // decimals, and reading that text back would store 10. The last case presses Return as well,
    // since it commits by a path of its own.
    const std::tuple<ScrubField::Setup, double, bool> cases[] = {
        {{.step = 1}, 10.4, false},
        {{.step = 0.01, .style = ScrubField::Style::percent}, 0.125, false},
        {{.step = 1}, 0, true},
    };
    for (const auto& [setup, value, pressReturn] : cases) {
        make(setup, value);
        // A QLineEdit that gets the focus by Tab selects its text. That selection must not count
        // as typing.
        field_->number()->setFocus(Qt::TabFocusReason);
        if (pressReturn)
            QTest::keyClick(field_->number(), Qt::Key_Return);
        leave();
        EXPECT_TRUE(sets_.empty()) << value;
        sets_.clear();
    }
}

// The typed 12 wins over the 40 that arrived meanwhile, because it reads as a number and is
// committed on leaving. Once the field is left, new values show again at once, as 41 does.
TEST_F(ScrubFieldWindow, aValueFromElsewhereWaitsWhileTheNumberIsBeingTyped)
{
    make({.step = 1}, 5);
    field_->number()->setFocus();
    field_->number()->selectAll();
    QTest::keyClicks(field_->number(), "12");
    field_->setValue(40);
    EXPECT_EQ(field_->number()->text(), "12");
    leave();
    EXPECT_EQ(sets_, std::vector<double>{12});
    field_->setValue(41);
    EXPECT_EQ(field_->number()->text(), "41");
}

// The counterpart of the test above: with the focus but no typing, the 5 replaces the shown 12 at
// once. Were the old text kept, leaving could write 12 over the undone value.
TEST_F(ScrubFieldWindow, aNumberThatWasNotTypedIntoShowsAnUndoneValueAndLeavingKeepsIt)
{
    make({.step = 1}, 12);
    field_->number()->setFocus();
    field_->setValue(5);
    EXPECT_EQ(field_->number()->text(), "5");
    leave();
    EXPECT_TRUE(sets_.empty()) << "the undone value stays, and nothing is written back";
    EXPECT_EQ(field_->number()->text(), "5");
}

// ---- Text area ----

class TextAreaWindow : public FieldWindow {
protected:
    void make(const QString& text)
    {
        // Unlike the colour and number fixtures, this callback does not store the text back, so
        // the editor changes just through typing and the tests' own setText() calls.
        field_ = new TextArea(text, [this](const QString& typed) { sets_.push_back(typed); });
        place(field_);
    }

    TextArea* field_ = nullptr;
    QStringList sets_;
};

TEST_F(TextAreaWindow, everyTypedCharacterSetsTheWholeText)
{
    make("Hi");
    field_->editor()->setFocus();
    // Keys go in at the cursor, so without this move the expected texts would depend on where the
    // focus left it.
    field_->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(field_->editor(), "abc");
    EXPECT_EQ(sets_, (QStringList{"Hia", "Hiab", "Hiabc"}));
}

// Here the focus alone holds back a new text, even with nothing typed, whereas the colour and
// number fields wait only for typed input. There is also no commit on leaving, since each
// keystroke has already set the text.
TEST_F(TextAreaWindow, aTextFromElsewhereShowsOnlyWhileTheFieldIsNotFocused)
{
    make("One");
    field_->setText("Two");
    EXPECT_EQ(field_->editor()->toPlainText(), "Two");
    field_->editor()->setFocus();
    field_->setText("Three");
    EXPECT_EQ(field_->editor()->toPlainText(), "Two");
    EXPECT_TRUE(sets_.isEmpty()) << "a new value is not a typed change";
    leave();
    EXPECT_TRUE(sets_.isEmpty()) << "leaving commits nothing of its own";
    field_->setText("Four");
    EXPECT_EQ(field_->editor()->toPlainText(), "Four");
}

// The heights are read straight after setText(), with no wait for events, so the editor has to
// resize within that call. Eight lines are the cap: ten lines give the same height as eight.
TEST_F(TextAreaWindow, growsFromOneToEightLines)
{
    make("One");
    const int oneLine = field_->editor()->height();
    field_->setText("1\n2\n3");
    EXPECT_GT(field_->editor()->height(), 2 * oneLine);
    field_->setText("1\n2\n3\n4\n5\n6\n7\n8");
    const int eightLines = field_->editor()->height();
    field_->setText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    EXPECT_EQ(field_->editor()->height(), eightLines);
    EXPECT_GE(field_->height(), Field::textHeight);
}

// ---- Option picker ----

class OptionPickerWindow : public FieldWindow {
protected:
    void make(const QString& value, const QStringList& options)
    {
        // The callback only records, so the picker's value stays the one it was made with even
        // after a choice.
        picker_ = new OptionPicker(value, options, [this](const QString& option) { sets_.push_back(option); });
        place(picker_);
    }

    OptionPicker* picker_ = nullptr;
    QStringList sets_;
};

TEST_F(OptionPickerWindow, threeAlignmentsMakeARowThatMarksTheCurrentOne)
{
    make("center", {"left", "center", "right"});
    ASSERT_TRUE(picker_->showsRow());
    const QList<OptionButton*> buttons = picker_->buttons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->toolTip(), "Left");
    EXPECT_FALSE(buttons[0]->isChecked());
    EXPECT_TRUE(buttons[1]->isChecked());
    EXPECT_EQ(std::abs(buttons[0]->width() - buttons[2]->width()), 0) << "the buttons share the width";

    const QImage shot = test::screenshot(*picker_, "inspector-option-row");
    // The pixel lies 4 points in from the button's corner, clear of the symbol in its middle.
    // mapTo() turns it into the picker's coordinates, because the picture is of the whole picker.
    EXPECT_TRUE(test::near(shot.pixelColor(buttons[1]->mapTo(picker_, QPoint(4, 4))), Qt::white, 4))
        << "the current option lies on white";

    QTest::mouseClick(buttons[2], Qt::LeftButton);
    EXPECT_EQ(sets_, QStringList{"right"});
}

// The same three options as above, so this is still a row. A stored value outside them must not be
// passed off as one of the options.
TEST_F(OptionPickerWindow, aValueThatIsNoOptionSelectsNothing)
{
    make("start", {"left", "center", "right"});
    for (OptionButton* button : picker_->buttons())
        EXPECT_FALSE(button->isChecked()) << button->option().toStdString();
}

// There are two ways to the menu: too many options, as in the first case with five, or an option
// without a symbol, as in the second with two.
TEST_F(OptionPickerWindow, fiveOptionsOrOneWithoutASymbolMakeAMenuOfHumanizedNames)
{
    const std::pair<QString, QStringList> cases[] = {
        {"top", {"left", "center", "right", "justify", "top"}},
        {"start", {"left", "start"}},
    };
    for (const auto& [value, options] : cases) {
        make(value, options);
        EXPECT_FALSE(picker_->showsRow());
        EXPECT_TRUE(picker_->buttons().isEmpty());
        // Upper-casing the first letter is enough for one-word values like these. A value of two
        // words is checked on its own below, where spaceBetween becomes "Space between".
        EXPECT_EQ(picker_->menuTitle(), value.left(1).toUpper() + value.mid(1));
    }
    make("spaceBetween", {"left", "spaceBetween"});
    EXPECT_EQ(picker_->menuTitle(), "Space between");
    // The click has to return with the menu still open. A menu run with a blocking exec() would
    // stop the test here, before it could read the actions.
    QTest::mouseClick(picker_->layout()->itemAt(0)->widget(), Qt::LeftButton);
    QMenu* menu = picker_->menu();
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAction* action : menu->actions()) {
        titles << action->text();
        // No action is checked, not even that of the current value spaceBetween.
        EXPECT_FALSE(action->isChecked());
    }
    EXPECT_EQ(titles, (QStringList{"Left", "Space between"}));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(sets_, QStringList{"left"});
}

// ---- Easing picker ----

class EasingPickerWindow : public FieldWindow {
protected:
    void make(const std::string& value)
    {
        picker_ = new EasingPicker(value, [this](const std::string& name) { sets_.push_back(name); });
        place(picker_);
    }

    // Gives an empty list while no popover exists. The tiles belong to the popover, so the
    // pointers must not be used after it closes. They come in the order of its children, which the
    // tests of the first and last tile rely on.
    std::vector<EasingTile*> tiles() const
    {
        std::vector<EasingTile*> found;
        if (picker_->popover())
            for (EasingTile* tile : picker_->popover()->findChildren<EasingTile*>())
                found.push_back(tile);
        return found;
    }

    EasingPicker* picker_ = nullptr;
    std::vector<std::string> sets_;
};

// The title and the tiles are independent: easeInQuad is named properly as "Quad In" but is not
// among the 14 tiles, so none is selected. An unknown name is shown with a capital letter instead
// of being refused.
TEST_F(EasingPickerWindow, namesTheCurrentCurveAndMarksItsTileOnlyWhenOffered)
{
    const std::tuple<std::string, const char*, int> cases[] = {
        {"easeOutCubic", "Cubic Out", 1},
        {"easeInQuad", "Quad In", 0},
        {"springy", "Springy", 0},
    };
    for (const auto& [value, title, selectedTiles] : cases) {
        make(value);
        EXPECT_EQ(picker_->shownTitle(), title);
        picker_->toggle();
        const std::vector<EasingTile*> shown = tiles();
        ASSERT_EQ(shown.size(), 14u);
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](EasingTile* tile) { return tile->isSelected(); }),
                  selectedTiles)
            << value;
        picker_->toggle();
    }
}

// The picker is a Tab stop that Return opens; captioned, it takes its caption
// as its name, the curve being its description.
TEST_F(EasingPickerWindow, isReachedByTabNamedByItsCaptionAndOpenedByReturn)
{
    // make() is not used, because it would place the bare picker; here the picker has to sit
    // inside its caption before the window is shown.
    picker_ = new EasingPicker("easeOutCubic", [this](const std::string& name) { sets_.push_back(name); });
    place(new Captioned(QStringLiteral("Entrance easing"), picker_));
    QTest::keyClick(elsewhere_, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), picker_) << "a Tab stop";
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(picker_);
    EXPECT_EQ(face->text(QAccessible::Name), "Entrance easing");
    EXPECT_EQ(face->text(QAccessible::Description), "Cubic Out");
    QTest::keyClick(picker_, Qt::Key_Return);
    ASSERT_NE(picker_->popover(), nullptr);
    EXPECT_TRUE(picker_->popover()->isVisible());
}

TEST_F(EasingPickerWindow, aTileSetsItsCurveAndClosesThePopover)
{
    make("easeOutCubic");
    QTest::mouseClick(picker_, Qt::LeftButton);
    ASSERT_NE(picker_->popover(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker_->popover()));
    const std::vector<EasingTile*> shown = tiles();
    EXPECT_EQ(shown.front()->name(), "linear");
    EXPECT_EQ(shown.back()->name(), "easeOutBack");

    // The open popover, with the current curve's tile outlined in the accent colour.
    EasingTile* current = *std::find_if(shown.begin(), shown.end(), [](EasingTile* tile) { return tile->isSelected(); });
    const QImage popover = test::screenshot(*picker_->popover(), "inspector-easing-popover");
    // The border is probed at the middle of the tile's top edge, at y = 0, in the popover's
    // coordinates.
    const QPoint tileCorner = current->mapTo(picker_->popover(), QPoint(0, 0));
    EXPECT_TRUE(test::near(popover.pixelColor(tileCorner + QPoint(current->width() / 2, 0)), semantic::accent(), 40))
        << "the selected tile's border";
    const QImage tileShot = test::screenshot(*current, "inspector-easing-tile-selected");
    int accentPixels = 0;
    // Leaves out 4 pixels on each side, so that the accent-coloured border is not counted and what
    // remains must come from the curve.
    for (int y = 4; y < tileShot.height() - 4; ++y)
        for (int x = 4; x < tileShot.width() - 4; ++x)
            accentPixels += test::near(tileShot.pixelColor(x, y), semantic::accent(), 30);
    EXPECT_GT(accentPixels, 20) << "the curve's stroke";

    // Choosing the curve that is already current still calls the owner and closes the popover. The
    // closing may finish later, hence the wait.
    QTest::mouseClick(current, Qt::LeftButton);
    EXPECT_EQ(sets_, std::vector<std::string>{"easeOutCubic"}) << "the current curve is set again";
    EXPECT_TRUE(test::waitUntil([&] { return picker_->popover() == nullptr; }));
}

} // namespace
} // namespace zoetra
