#include "app/views/kit/ReelcraftStyle.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include "testing/WidgetShots.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// Every view test runs in the look the program uses, so that screenshots and
/// sampled pixels show what a user sees.
class ReelcraftStyleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ReelcraftStyle::install(*qApp); }
};

const auto* const reelcraftStyle = ::testing::AddGlobalTestEnvironment(new ReelcraftStyleEnvironment);

TEST(ReelcraftStyle, isFusionOnALightPaletteWhateverTheDesktopSays)
{
    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    qApp->setPalette(dark);
    ReelcraftStyle::install(*qApp);
    const auto* style = qobject_cast<QProxyStyle*>(qApp->style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name(), "fusion");
    EXPECT_GT(qApp->palette().color(QPalette::Window).lightness(), 200);
    EXPECT_LT(qApp->palette().color(QPalette::Text).lightness(), 60);
}

/// The darkest grey in the check column of `action`'s entry.
int darkestInCheckColumn(const QImage& shot, const QMenu& menu, QAction* action)
{
    const QRect entry = menu.actionGeometry(action);
    int darkest = 255;
    for (int y = entry.top() + 2; y < entry.bottom() - 1; ++y)
        for (int x = entry.left() + 4; x < entry.left() + 18; ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    return darkest;
}

TEST(ReelcraftStyle, marksTheCheckedMenuEntryAloneInEveryMenu)
{
    // A menu of any view, with no style of its own.
    QMenu menu;
    QAction* chosen = menu.addAction(QStringLiteral("Sonnet"));
    QAction* other = menu.addAction(QStringLiteral("Opus"));
    for (QAction* action : {chosen, other})
        action->setCheckable(true);
    chosen->setChecked(true);
    menu.adjustSize();
    const QImage shot = test::screenshot(menu, "menu-choice-marks");
    EXPECT_LT(darkestInCheckColumn(shot, menu, chosen), 128) << "a check mark beside the chosen entry";
    EXPECT_GT(darkestInCheckColumn(shot, menu, other), 200) << "no empty box beside the others";
}

TEST(ReelcraftStyle, givesAPlainLineEditNoRoomAroundItsText)
{
    // The height a plain field had as "border: none; padding: 0" in a style sheet.
    QLineEdit styled;
    styled.setFrame(false);
    styled.setStyleSheet(QStringLiteral("QLineEdit { border: none; padding: 0; }"));
    QLineEdit plain;
    plain.setFrame(false);
    QLineEdit framed;
    EXPECT_EQ(plain.sizeHint().height(), styled.sizeHint().height());
    EXPECT_GT(framed.sizeHint().height(), plain.sizeHint().height()) << "a framed one keeps its room";
}

/// `button` as the application's style draws it in a 40 × 24 box on white, with the keyboard focus or without.
QImage drawnRadio(const QRadioButton& button, bool focused)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = QRect(0, 0, 40, 24);
    option.state |= button.isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (focused)
        option.state |= QStyle::State_HasFocus;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    qApp->style()->drawControl(QStyle::CE_RadioButton, &option, &painter, &button);
    return image;
}

/// How many pixels of the 16-point mark at the box's left are in the accent
/// colour, in its centre or on its rim.
int accentPixels(const QImage& image, bool centre)
{
    int count = 0;
    for (int y = 4; y < 20; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inCentre = std::abs(x - 8) <= 2 && std::abs(y - 12) <= 2;
            const QColor pixel = image.pixelColor(x, y);
            if (inCentre == centre && pixel.blue() - pixel.red() > 80)
                ++count;
        }
    return count;
}

TEST(ReelcraftStyle, drawsARadioMarkAsTheDesignsCircleAndLeavesItsFocusToTheKeyboardRing)
{
    ReelcraftStyle::install(*qApp);
    EXPECT_EQ(qApp->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth), 16);
    QRadioButton on;
    on.setChecked(true);
    QRadioButton off;
    const QImage onImage = drawnRadio(on, false);
    const QImage offImage = drawnRadio(off, false);
    test::screenshot(on, "radio-mark-on");
    EXPECT_GT(accentPixels(onImage, true), 0) << "the chosen one has the accent dot";
    EXPECT_GT(accentPixels(onImage, false), 0) << "inside an accent ring";
    EXPECT_EQ(accentPixels(offImage, true) + accentPixels(offImage, false), 0) << "the others, a grey ring";
    EXPECT_LT(offImage.pixelColor(1, 12).lightness(), 230) << "whose left edge shows";
    EXPECT_GT(offImage.pixelColor(8, 12).lightness(), 240) << "around an empty centre";
    EXPECT_EQ(drawnRadio(on, true), onImage) << "no focus frame of the style's own";
}

} // namespace
} // namespace zoetra
