// The kit's tile button: its face in each state, where its symbol and title
// go and how the title gives way to a narrow tile, and how it reads to the
// keyboard and to assistive technology.
#include "app/views/kit/Tile.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "testing/WidgetShots.hpp"

#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace zoetra::tileTest {
namespace {

const QColor wellGrey(200, 200, 200);
const QColor hoverGrey(150, 150, 150);
const QColor pressedGrey(100, 100, 100);
const QColor selectedBlue(180, 200, 255);
const QColor ringBlue(0, 0, 255);

/// The tile drawn over white, as its parent would show it.
QImage drawn(Tile& tile)
{
    QImage image(tile.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    tile.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

/// The columns holding pixels that are not white: the symbol's and the title's ink on a white face.
std::pair<int, int> inkColumns(const QImage& image, int top, int bottom)
{
    int left = image.width();
    int right = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

struct FaceCase {
    const char* name;
    bool hovered;
    bool pressed;
    bool selected;
    QColor surface;  ///< expected in the middle
    QColor rim;      ///< expected on the top edge's middle
};

class TileFaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(TileFaces, showTheirStateOnTheCard)
{
    const FaceCase& given = GetParam();
    Tile tile({.face = {.fill = wellGrey, .radius = 6, .hoverFill = hoverGrey, .selectedFill = selectedBlue,
                        .ring = ringBlue, .ringWidth = 2},
               .pressedFill = pressedGrey});
    tile.resize(80, 40);
    tile.setAttribute(Qt::WA_UnderMouse, given.hovered);
    tile.setDown(given.pressed);
    tile.setSelected(given.selected);
    const QImage face = drawn(tile);

    EXPECT_TRUE(test::near(face.pixelColor(40, 20), given.surface)) << face.pixelColor(40, 20).name().toStdString();
    EXPECT_TRUE(test::near(face.pixelColor(40, 0), given.rim)) << face.pixelColor(40, 0).name().toStdString();
    EXPECT_EQ(face.pixelColor(0, 0), QColor(Qt::white)) << "the corner is rounded off";
}

INSTANTIATE_TEST_SUITE_P(
    Kit, TileFaces,
    ::testing::Values(FaceCase{"plain", false, false, false, wellGrey, wellGrey},
                      FaceCase{"hovered", true, false, false, hoverGrey, hoverGrey},
                      FaceCase{"pressed", false, true, false, pressedGrey, pressedGrey},
                      FaceCase{"pressedOverHover", true, true, false, pressedGrey, pressedGrey},
                      FaceCase{"selected", false, false, true, selectedBlue, ringBlue},
                      FaceCase{"selectedWhilePressed", true, true, true, selectedBlue, ringBlue}),
    [](const auto& info) { return std::string(info.param.name); });

TileLook rowLook(bool centred)
{
    return {.face = {.fill = Qt::white, .radius = 6},
            .font = brand::systemFont(11),
            .ink = Qt::black,
            .selectedInk = Qt::red,
            .symbolSide = 12,
            .gap = 4,
            .padding = 8,
            .centred = centred};
}

struct PlacementCase {
    const char* name;
    bool centred;
    int width;
    QString title;
    bool fits;  ///< whether the whole title has room
};

class TileTitles : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(TileTitles, stayInsideThePaddingAndGiveWayToANarrowTile)
{
    const PlacementCase& given = GetParam();
    Tile tile(rowLook(given.centred));
    tile.setText(given.title);
    tile.setSymbol(QStringLiteral("lock"));
    tile.resize(given.width, 28);
    const auto [left, right] = inkColumns(drawn(tile), 0, 28);

    ASSERT_GE(right, left) << "something drawn";
    EXPECT_GE(left, 8) << "the left padding";
    EXPECT_LT(right, given.width - 8) << "the right padding: a long title is elided";
    if (given.centred && given.fits) {
        EXPECT_NEAR(left, given.width - 1 - right, 3) << "as much room on either side";
    }
    if (!given.centred || !given.fits) {
        EXPECT_LE(left, 8 + 2) << "the symbol starts at the padding";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kit, TileTitles,
    ::testing::Values(PlacementCase{"centredShort", true, 160, QStringLiteral("Locked"), true},
                      PlacementCase{"centredElided", true, 70, QStringLiteral("Whole video long"), false},
                      PlacementCase{"fromTheLeftShort", false, 160, QStringLiteral("More energy"), true},
                      PlacementCase{"fromTheLeftElided", false, 90, QStringLiteral("Tighten it to the beat"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tile, inksItsSymbolAndTitleInTheSelectedColourOnlyWhileSelected)
{
    Tile tile(rowLook(true));
    tile.setText(QStringLiteral("Locked"));
    tile.setSymbol(QStringLiteral("lock"));
    tile.resize(120, 28);
    const auto countNear = [](const QImage& image, const QColor& colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += test::near(image.pixelColor(x, y), colour, 40);
        return count;
    };
    const QImage plain = drawn(tile);
    tile.setSelected(true);
    const QImage selected = drawn(tile);

    EXPECT_GT(countNear(plain, Qt::black), 20);
    EXPECT_EQ(countNear(plain, Qt::red), 0);
    EXPECT_GT(countNear(selected, Qt::red), 20);
    EXPECT_EQ(countNear(selected, Qt::black), 0);
}

TEST(Tile, putsTheTitleUnderAFaceOfItsOwnHeight)
{
    Tile tile({.face = {.fill = wellGrey, .radius = 8},
               .faceHeight = 40,
               .arrangement = TileArrangement::titleUnderFace,
               .font = brand::systemFont(10.5),
               .ink = Qt::black,
               .symbolSide = 15,
               .gap = 5});
    tile.setText(QStringLiteral("Crossfade"));
    tile.setSymbol(QStringLiteral("circle.lefthalf.filled"));
    tile.resize(64, 60);
    const QImage shot = drawn(tile);

    EXPECT_TRUE(test::near(shot.pixelColor(3, 20), wellGrey)) << "the face's side";
    const auto [symbolLeft, symbolRight] = inkColumns(shot, 12, 28);
    EXPECT_GE(symbolLeft, 32 - 8) << "the symbol in the face's middle";
    EXPECT_LE(symbolRight, 32 + 8);
    const auto [titleLeft, titleRight] = inkColumns(shot, 45, 60);
    ASSERT_GE(titleRight, titleLeft) << "the title under the face";
    EXPECT_NEAR(titleLeft, 63 - titleRight, 2) << "centred";
    for (int y = 41; y < 45; ++y)
        EXPECT_EQ(shot.pixelColor(3, y), QColor(Qt::white)) << "no face below its height, at " << y;
}

TEST(Tile, isAButtonNamedByItsTitleThatSpaceClicksWithoutSelectingIt)
{
    Tile tile(rowLook(true));
    tile.setText(QStringLiteral("Locked"));
    tile.resize(120, 28);
    tile.show();
    QSignalSpy clicks(&tile, &QAbstractButton::clicked);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&tile);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Locked");
    EXPECT_TRUE(tile.focusPolicy() & Qt::TabFocus);

    QTest::keyClick(&tile, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(tile.isSelected()) << "selecting is the view's answer to the click";
    QTest::mouseClick(&tile, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(tile.isSelected());
}

} // namespace
} // namespace zoetra::tileTest
