#include "app/views/kit/ReelcraftStyle.hpp"

#include "testing/WidgetShots.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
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

} // namespace
} // namespace zoetra
