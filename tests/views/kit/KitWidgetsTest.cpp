#include "app/views/kit/AnchoredPopover.hpp"
#include "app/views/kit/ColorPickerPopover.hpp"
#include "app/views/kit/ColorWell.hpp"
#include "app/views/kit/DraftField.hpp"
#include "app/views/kit/KeyedList.hpp"
#include "app/views/kit/SegmentedControl.hpp"

#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"

#include <QAccessible>
#include <QColorDialog>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <map>

namespace zoetra {
namespace {

/// A list of named fields over a map of values, as a board's rows over a model.
class KeyedFields : public ::testing::Test {
protected:
    KeyedFields()
    {
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(list_);
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    QLineEdit* field(const QString& key) { return static_cast<QLineEdit*>(list_->row(key)); }
    std::vector<QWidget*> rowsInPlaceOrder()
    {
        std::vector<std::pair<int, QWidget*>> placed;
        for (const QString& key : list_->keys())
            placed.emplace_back(list_->row(key)->y(), list_->row(key));
        std::sort(placed.begin(), placed.end());
        std::vector<QWidget*> rows;
        for (const auto& [y, row] : placed)
            rows.push_back(row);
        return rows;
    }

    std::map<QString, QString> values_{{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}};
    int made_ = 0;
    QWidget window_;
    KeyedList* list_ = new KeyedList(
        [this](const QString&) {
            ++made_;
            return new QLineEdit;
        },
        [this](QWidget* row, const QString& key) {
            auto* field = static_cast<QLineEdit*>(row);
            if (!field->hasFocus())
                field->setText(values_[key]);
        });
};

TEST_F(KeyedFields, keepEachRowsWidgetAndFocusWhenAnUpdateReordersThem)
{
    list_->setKeys({"a", "b", "c"});
    EXPECT_EQ(made_, 3);
    QLineEdit* beta = field("b");
    beta->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return beta->hasFocus(); }));
    QTest::keyClicks(beta, "!");

    values_["a"] = "Alpha 2";
    list_->setKeys({"c", "b", "a"});
    QApplication::processEvents();
    EXPECT_EQ(made_, 3) << "no row made anew";
    EXPECT_EQ(field("b"), beta);
    EXPECT_TRUE(beta->hasFocus());
    EXPECT_EQ(beta->text(), "Beta!") << "the draft being typed survives";
    EXPECT_EQ(field("a")->text(), "Alpha 2") << "the other rows follow the model";
    EXPECT_EQ(rowsInPlaceOrder(), (std::vector<QWidget*>{field("c"), beta, field("a")}));
}

TEST_F(KeyedFields, makeRowsOnlyForNewKeysAndDropTheRowsOfGoneOnes)
{
    list_->setKeys({"a", "b"});
    QPointer<QWidget> alpha = field("a");
    list_->setKeys({"b", "c", "c"});
    EXPECT_EQ(made_, 3);
    EXPECT_EQ(list_->keys(), (QStringList{"b", "c"}));
    EXPECT_EQ(list_->row("a"), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alpha.isNull()) << "the gone row is deleted once control returns to the event loop";
}

TEST(DraftField, followsTheValueOnlyWhileUnfocused)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new DraftField;
    auto* other = new QLineEdit;
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy drafts(field, &DraftField::draftEdited);
    other->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return other->hasFocus(); }));

    field->setValue("Intro");
    EXPECT_EQ(field->text(), "Intro");
    field->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, "!");
    EXPECT_EQ(drafts.count(), 1);
    EXPECT_EQ(drafts.last().at(0).toString(), "Intro!");
    field->setValue("Intro (renamed elsewhere)");
    EXPECT_EQ(field->text(), "Intro!") << "the draft stays while typing";

    other->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return other->hasFocus(); }));
    EXPECT_EQ(field->text(), "Intro (renamed elsewhere)") << "leaving shows the model's value";
    field->setValue("Outro");
    EXPECT_EQ(field->text(), "Outro");
}

TEST(SegmentedControl, choosesBySegmentClickAndArrowKeys)
{
    const auto boxes = SegmentedControl::segmentBoxes(3, QSizeF(304, 24));
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1], QRectF(102, 2, 100, 20));
    EXPECT_EQ(SegmentedControl::segmentAt(boxes, 250), 2);
    EXPECT_EQ(SegmentedControl::segmentAt(boxes, 1), -1);

    SegmentedControl control({"Chat", "Design", "Animation"});
    control.resize(304, 24);
    control.show();
    QSignalSpy changes(&control, &SegmentedControl::currentIndexChanged);
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(150, 12));
    EXPECT_EQ(control.currentIndex(), 1);
    QTest::keyClick(&control, Qt::Key_Right);
    QTest::keyClick(&control, Qt::Key_Right); // already the last
    EXPECT_EQ(control.currentIndex(), 2);
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(250, 12)); // the current one again
    EXPECT_EQ(changes.count(), 2);
    const QImage shot = test::screenshot(control, "segmented-control");
    EXPECT_EQ(shot.pixelColor(220, 4), QColor(Qt::white)) << "the chosen segment is raised in white";
}

TEST(SegmentedControl, showsScreenReadersATabPerSegmentThatTheirPressChooses)
{
    SegmentedControl control({"This scene", "Whole video"});
    control.setAccessibleName("Preview");
    control.resize(200, 24);
    control.move(30, 40);
    control.show();
    QSignalSpy changes(&control, &SegmentedControl::currentIndexChanged);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&control);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_EQ(list->text(QAccessible::Name), "Preview");
    ASSERT_EQ(list->childCount(), 2);
    const auto segment = [&](int index) { return list->child(index); };
    EXPECT_EQ(segment(1), segment(1)) << "one interface per segment, kept";
    EXPECT_EQ(list->indexOfChild(segment(1)), 1);
    EXPECT_EQ(segment(0)->parent(), list);
    EXPECT_EQ(segment(1)->role(), QAccessible::PageTab);
    EXPECT_EQ(segment(1)->text(QAccessible::Name), "Whole video");
    EXPECT_TRUE(segment(0)->state().selected);
    EXPECT_FALSE(segment(1)->state().selected);
    EXPECT_EQ(list->childAt(segment(1)->rect().center().x(), segment(1)->rect().center().y()), segment(1))
        << "the segments sit where they are drawn";

    segment(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(control.currentIndex(), 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(segment(1)->state().selected);
    EXPECT_FALSE(segment(0)->state().selected);
}

TEST(AnchoredPopover, opensBelowItsAnchorAndStaysOnScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize size(200, 100);
    EXPECT_EQ(AnchoredPopover::placement(QRect(400, 100, 40, 20), size, screen), QPoint(320, 126)) << "centred below";
    EXPECT_EQ(AnchoredPopover::placement(QRect(400, 750, 40, 20), size, screen), QPoint(320, 644)) << "above";
    EXPECT_EQ(AnchoredPopover::placement(QRect(0, 100, 40, 20), size, screen), QPoint(0, 126)) << "left edge";
    EXPECT_EQ(AnchoredPopover::placement(QRect(980, 100, 20, 20), size, screen), QPoint(800, 126)) << "right edge";
    // Inside the anchor's window, off its sides, where the window is wide enough.
    const QRect owner(100, 50, 600, 500);
    EXPECT_EQ(AnchoredPopover::placement(QRect(640, 100, 60, 20), size, screen, owner), QPoint(488, 126))
        << "a button at the window's right side";
    EXPECT_EQ(AnchoredPopover::placement(QRect(100, 100, 40, 20), size, screen, owner), QPoint(112, 126))
        << "at its left side";
    EXPECT_EQ(AnchoredPopover::placement(QRect(400, 100, 40, 20), size, screen, owner), QPoint(320, 126))
        << "centred where it fits";
    EXPECT_EQ(AnchoredPopover::placement(QRect(0, 100, 40, 20), size, screen, QRect(0, 0, 210, 300)), QPoint(0, 126))
        << "a window too narrow keeps only the screen";
    // Taller than the room on either side: it takes the larger room.
    EXPECT_EQ(AnchoredPopover::fittedHeight(QRect(400, 100, 40, 20), 100, screen), 100) << "fits below";
    EXPECT_EQ(AnchoredPopover::fittedHeight(QRect(400, 300, 40, 20), 600, screen), 474) << "more room below";
    EXPECT_EQ(AnchoredPopover::fittedHeight(QRect(400, 500, 40, 20), 600, screen), 494) << "more room above";
    EXPECT_EQ(AnchoredPopover::placement(QRect(400, 500, 40, 20), QSize(200, 494), screen), QPoint(320, 0))
        << "and opens on that side";

    QWidget window;
    auto* anchor = new QLabel(QStringLiteral("Versions"), &window);
    anchor->setGeometry(20, 20, 80, 20);
    window.resize(300, 200);
    window.show();
    AnchoredPopover popover(anchor);
    new QVBoxLayout(&popover);
    popover.layout()->addWidget(new QLabel(QStringLiteral("Go back to any version")));
    popover.open();
    ASSERT_TRUE(test::waitUntil([&] { return popover.isVisible(); }));
    EXPECT_EQ(popover.y(), anchor->mapToGlobal(QPoint(0, 0)).y() + 20 + 6);
    // The tests' platform composes its windows: the popover is translucent,
    // its rounded corners unpainted rather than cut by a mask.
    EXPECT_TRUE(popover.isTranslucent());
    EXPECT_TRUE(popover.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(popover.mask().isEmpty());
    test::screenshot(popover, "anchored-popover");
    QTest::keyClick(&popover, Qt::Key_Escape);
    EXPECT_FALSE(popover.isVisible());
}

// In a dialog the popover is drawn inside it: it takes the keyboard to its
// field, and Escape or a click elsewhere closes it and leaves the dialog open.
TEST(AnchoredPopover, inADialogItIsDrawnInsideAndEscapeClosesOnlyIt)
{
    QDialog dialog;
    auto* anchor = new QPushButton(QStringLiteral("From Website\u2026"), &dialog);
    anchor->setGeometry(20, 20, 120, 24);
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &dialog);
    QObject::connect(shortcut, &QShortcut::activated, &dialog, &QDialog::reject);
    dialog.resize(400, 300);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "a click elsewhere");
        auto* popover = new AnchoredPopover(anchor);
        auto* field = new QLineEdit;
        (new QVBoxLayout(popover))->addWidget(field);
        popover->open();
        ASSERT_TRUE(popover->isVisible());
        EXPECT_TRUE(popover->isInsideWindow());
        EXPECT_EQ(popover->window(), &dialog);
        EXPECT_TRUE(field->hasFocus()) << "the field takes the keyboard";
        if (byEscape)
            QTest::keyClick(field, Qt::Key_Escape);
        else
            QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(390, 290));
        EXPECT_FALSE(popover->isVisible());
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        delete popover;
    }
}

// The swatches of the art direction and of the new-video sheet: no OK to
// press, every colour told at once, Escape puts back the one before.
TEST(ColorWell, tellsEveryColourOfAPickAtOnceAndEscapeTellsTheOneBefore)
{
    const QColor start(0x11, 0x22, 0x33);
    const QColor red(0xAA, 0x00, 0x00);
    const QColor blue(0x00, 0x55, 0xFF);
    struct Case {
        const char* name;
        std::vector<QColor> moves;
        bool escape;
        std::vector<QColor> told;
    };
    const Case cases[] = {
        {"a click elsewhere keeps the last colour", {red, blue}, false, {red, blue}},
        {"Escape puts back the colour before the pick", {red}, true, {red, start}},
        {"Escape without a move tells nothing", {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* well = new ColorWell(start, &window);
        window.show();
        std::vector<QColor> told;
        QObject::connect(well, &ColorWell::colorPicked, [&told](const QColor& colour) { told.push_back(colour); });
        QTest::mouseClick(well, Qt::LeftButton);
        ColorPickerPopover* picker = well->picker();
        ASSERT_NE(picker, nullptr);
        EXPECT_FALSE(picker->isModal());
        EXPECT_TRUE(picker->dialog()->testOption(QColorDialog::NoButtons));
        EXPECT_FALSE(picker->dialog()->testOption(QColorDialog::ShowAlphaChannel));
        for (const QColor& colour : c.moves)
            picker->dialog()->setCurrentColor(colour);
        if (c.escape)
            picker->cancel();
        else
            picker->close();
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(well->color(), c.told.empty() ? start : c.told.back());
        ASSERT_TRUE(test::waitUntil([well] { return well->picker() == nullptr; }));
    }
}

} // namespace
} // namespace zoetra
