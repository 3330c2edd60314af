// The named looks a view gives a standard control, as the application style
// draws them: each drawn over a parent's colour of its own, so that whatever
// the control paints beyond its look shows.
#include "app/views/kit/Looks.hpp"

#include "app/views/kit/NumberBadge.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "testing/WidgetShots.hpp"

#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zoetra::looksTest {
namespace {

/// A parent's colour no look uses.
const QColor parentGreen(90, 200, 120);

/// `widget` (its children included) drawn over the parent's colour.
QImage drawn(QWidget& widget, const char* name)
{
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(parentGreen);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.save(test::screenshotFolder() + QStringLiteral("/look-%1.png").arg(QString::fromLatin1(name)));
    return image;
}

/// How many pixels of `area` in `image` are not the parent's colour.
int paintedPixels(const QImage& image, const QRect& area)
{
    int painted = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            painted += test::near(image.pixelColor(x, y), parentGreen, 3) ? 0 : 1;
    return painted;
}

/// A tool button with an icon that opens a menu at once, as the views make them.
struct MenuButton {
    explicit MenuButton(void (*look)(QToolButton&))
    {
        button.setIcon(symbols::icon(QStringLiteral("ellipsis"), Qt::black));
        button.setIconSize(QSize(10, 10));
        button.setPopupMode(QToolButton::InstantPopup);
        button.setAutoRaise(true);
        button.setMenu(&menu);
        if (look)
            look(button);
        button.resize(40, 24);
    }

    QToolButton button;
    QMenu menu;
};

TEST(PlainToolButton, showsItsIconAloneInEveryStateWithNoPanelFrameOrMenuArrow)
{
    const QRect icon(15, 7, 10, 10);
    struct Case {
        const char* name;
        bool down;
        bool underPointer;
    };
    const Case cases[] = {{"plain-button", false, false},
                          {"plain-button-down", true, false},
                          {"plain-button-under-pointer", false, true}};
    for (const Case& c : cases) {
        MenuButton plain(looks::setPlain);
        plain.button.setDown(c.down);
        plain.button.setAttribute(Qt::WA_UnderMouse, c.underPointer);
        const QImage image = drawn(plain.button, c.name);
        EXPECT_GT(paintedPixels(image, icon), 0) << c.name << ": the icon";
        EXPECT_EQ(paintedPixels(image, image.rect()), paintedPixels(image, icon))
            << c.name << ": nothing outside it, no menu arrow in the corner";
    }
    MenuButton standard(nullptr);
    standard.button.setDown(true);
    EXPECT_GT(paintedPixels(drawn(standard.button, "standard-button-down"), QRect(0, 0, 40, 5)), 0)
        << "a standard tool button, pressed, has a panel";
}

TEST(PlainToolButton, addsNoRoomAroundItsIconAndTitle)
{
    MenuButton plain(looks::setPlain);
    MenuButton standard(nullptr);
    for (QToolButton* button : {&plain.button, &standard.button}) {
        button->setText(QStringLiteral("Default model"));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    const QSize content(plain.button.fontMetrics().horizontalAdvance(QStringLiteral("Default model")), 10);
    EXPECT_LT(plain.button.sizeHint().width(), standard.button.sizeHint().width());
    EXPECT_LE(plain.button.sizeHint().height(), plain.button.fontMetrics().height() + 1);
    EXPECT_GT(plain.button.sizeHint().width(), content.width()) << "the icon, the title and their gap";
}

TEST(OutlinedToolButton, isAWhitePanelWithRoundedCornersThatGreysWhilePressedWithoutAMenuArrow)
{
    MenuButton outlined(looks::setOutlined);
    outlined.button.setText(QStringLiteral("Add"));
    outlined.button.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    outlined.button.resize(outlined.button.sizeHint());
    const QImage up = drawn(outlined.button, "outlined-button");
    const int right = up.width() - 1;
    const int bottom = up.height() - 1;
    EXPECT_TRUE(test::near(up.pixelColor(0, 0), parentGreen, 3)) << "a rounded corner";
    const QColor edge = up.pixelColor(right / 2, 0);
    EXPECT_FALSE(test::near(edge, parentGreen, 3)) << "the outline";
    EXPECT_LT(edge.lightness(), 245) << "the outline, darker than the panel";
    EXPECT_TRUE(test::near(up.pixelColor(3, bottom / 2), Qt::white, 2)) << "the white panel";
    EXPECT_TRUE(test::near(up.pixelColor(right - 3, bottom - 3), Qt::white, 2)) << "no menu arrow in the corner";

    outlined.button.setDown(true);
    const QImage down = drawn(outlined.button, "outlined-button-down");
    EXPECT_LT(down.pixelColor(3, bottom / 2).lightness(), parentGreen.lightness()) << "a grey over the parent";
    EXPECT_LT(outlined.button.sizeHint().width(), 80) << "at its natural size";
}

/// A vertical bar over `maximum` steps of 50 a page, 100 long.
struct Bar {
    Bar(int maximum, int value)
    {
        looks::setSlim(bar);
        bar.setRange(0, maximum);
        bar.setPageStep(50);
        bar.setValue(value);
        bar.resize(bar.sizeHint().width(), 100);
    }

    QRect part(QStyle::SubControl subControl)
    {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = bar.orientation();
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.pageStep = bar.pageStep();
        option.singleStep = bar.singleStep();
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, subControl, &bar);
    }

    QScrollBar bar{Qt::Vertical};
};

TEST(SlimScrollBar, isEightPointsWideAndItsHandleTakesTheWholeLengthWithoutArrows)
{
    Bar top(100, 0);
    EXPECT_EQ(top.bar.sizeHint().width(), 8);
    EXPECT_TRUE(top.part(QStyle::SC_ScrollBarSubLine).isEmpty()) << "no arrows";
    EXPECT_TRUE(top.part(QStyle::SC_ScrollBarAddLine).isEmpty());
    EXPECT_EQ(top.part(QStyle::SC_ScrollBarGroove), top.bar.rect());
    const QRect handle = top.part(QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(handle.top(), 0);
    EXPECT_EQ(handle.height(), 100 * 50 / 150) << "a page's share of the whole length";
    Bar end(100, 100);
    EXPECT_EQ(end.part(QStyle::SC_ScrollBarSlider).bottom(), 99) << "down to the end";
    Bar long_(100000, 0);
    EXPECT_EQ(long_.part(QStyle::SC_ScrollBarSlider).height(), 20) << "never shorter than 20";
}

TEST(SlimScrollBar, drawsARoundedTranslucentHandleOfTheTextColourOnAClearGroove)
{
    Bar bar(100, 100);
    const QImage image = drawn(bar.bar, "slim-scroll-bar");
    const QRect handle = bar.part(QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(paintedPixels(image, QRect(0, 0, 8, handle.top())), 0) << "the groove shows the parent";
    const QColor middle = image.pixelColor(4, handle.center().y());
    EXPECT_LT(middle.lightness(), parentGreen.lightness() - 20) << "the text colour over the parent";
    EXPECT_GT(middle.lightness(), parentGreen.lightness() - 80) << "but translucent";
    EXPECT_TRUE(test::near(image.pixelColor(0, handle.center().y()), parentGreen, 3)) << "inset from the sides";
    EXPECT_GT(image.pixelColor(1, handle.top() + 1).lightness(), middle.lightness()) << "a rounded end";
}

TEST(ClearList, showsItsParentsColourWhereAStandardListIsWhiteWhenEverItGotItsLook)
{
    struct Case {
        const char* name;
        bool clear;
        bool polishedFirst;
        QColor expected;
    };
    const Case cases[] = {{"clear-list", true, false, parentGreen},
                          {"clear-list-polished-first", true, true, parentGreen},
                          {"standard-list", false, false, Qt::white}};
    for (const Case& c : cases) {
        QStringListModel rows(QStringList{QStringLiteral("Inter")});
        QListView list;
        list.setFrameShape(QFrame::NoFrame);
        list.setModel(&rows);
        if (c.polishedFirst)
            list.ensurePolished();
        if (c.clear)
            looks::setClear(list);
        list.resize(120, 80);
        const QImage image = drawn(list, c.name);
        EXPECT_TRUE(test::near(image.pixelColor(60, 70), c.expected, 2)) << c.name;
    }
}

TEST(BoxedEditor, isAWhiteRoundedPanelWithAThinOutlineAndItsTextInset)
{
    QPlainTextEdit editor;
    looks::setBoxed(editor);
    editor.resize(120, 60);
    const QImage image = drawn(editor, "boxed-editor");
    EXPECT_TRUE(test::near(image.pixelColor(0, 0), parentGreen, 3)) << "a rounded corner";
    const QColor outline = image.pixelColor(60, 0);
    EXPECT_FALSE(test::near(outline, parentGreen, 3)) << "an outline";
    EXPECT_LT(outline.lightness(), 245) << "darker than the panel";
    EXPECT_TRUE(test::near(image.pixelColor(2, 30), Qt::white, 2)) << "white inside";
    EXPECT_TRUE(test::near(image.pixelColor(60, 30), Qt::white, 2));
    EXPECT_EQ(editor.viewport()->geometry().topLeft(), QPoint(3, 3)) << "the outline and a little room";
}

TEST(NumberBadge, showsItsNumberInWhiteOnADarkDiscAndReadsAsTheNumber)
{
    NumberBadge badge;
    badge.setText(QStringLiteral("7"));
    EXPECT_EQ(badge.size(), QSize(20, 20));
    const QImage image = drawn(badge, "number-badge");
    EXPECT_TRUE(test::near(image.pixelColor(0, 0), parentGreen, 3)) << "a disc, not a square";
    EXPECT_TRUE(test::near(image.pixelColor(3, 10), QColor(22, 50, 30), 4)) << "black at 75 % over the parent";
    int brightest = 0;
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            brightest = std::max(brightest, image.pixelColor(x, y).lightness());
    EXPECT_GT(brightest, 220) << "white digits";
    EXPECT_EQ(badge.text(), "7");
}

} // namespace
} // namespace zoetra::looksTest
