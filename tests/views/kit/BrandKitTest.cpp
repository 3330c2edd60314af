#include "app/views/kit/BackdropPlan.hpp"
#include "app/views/kit/BrandBackdrop.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandMark.hpp"
#include "app/views/kit/BrandTile.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/ButtonLook.hpp"
#include "app/views/kit/Eyebrow.hpp"
#include "app/views/kit/Wordmark.hpp"

#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

namespace geometry = backdropPlan;

struct GridCase {
    double length;
    std::vector<double> lines;
};

TEST(BackdropGrid, linesAre48ApartWithTheLeftoverSplitBetweenTheEdges)
{
    const GridCase cases[] = {
        {96, {0, 48}},        // no line at 96: the lines stay strictly inside
        {100, {2, 50, 98}},
        {47, {23.5}},         // narrower than one cell: one line, in the middle
        {0, {}},
    };
    for (const auto& [length, lines] : cases)
        EXPECT_EQ(geometry::gridLines(length), lines) << length;
}

TEST(BackdropGrid, isOnePathOfOnePixelRectangles)
{
    const QPainterPath path = geometry::gridPath(QSizeF(100, 96));
    EXPECT_TRUE(path.contains(QPointF(2.5, 10)));   // vertical line at 2
    EXPECT_TRUE(path.contains(QPointF(70, 48.5)));  // horizontal line at 48
    EXPECT_FALSE(path.contains(QPointF(20, 20)));   // inside a cell
    EXPECT_EQ(path.fillRule(), Qt::WindingFill);
}

TEST(BackdropBlink, squaresFollowEachOtherThreeTicksApartInCyclesOfEight)
{
    EXPECT_EQ(geometry::tick(0.59), 0);
    EXPECT_EQ(geometry::tick(0.6), 1);
    EXPECT_EQ(geometry::tick(4.9), 8);
    for (long long tick = 0; tick < 24; ++tick) {
        EXPECT_EQ(geometry::phase(tick, 1), geometry::phase(tick + 3, 0)) << tick;
        EXPECT_EQ(geometry::phase(tick, 2), geometry::phase(tick, 10)) << tick;
    }
    const std::vector<double> cycle = {1, 0.35, 0.35, 0, 0, 0, 0, 0};
    for (int phase = 0; phase < 8; ++phase)
        EXPECT_EQ(geometry::opacity(phase), cycle[static_cast<size_t>(phase)]) << phase;
    EXPECT_EQ(geometry::squareSide(0), 6);
    EXPECT_EQ(geometry::squareSide(1), 9);
    EXPECT_DOUBLE_EQ(geometry::fading(0, 1, 0), 0);
    EXPECT_DOUBLE_EQ(geometry::fading(0, 1, 1), 1);
    EXPECT_GT(geometry::fading(0, 1, 0.5), 0.5); // eases out: most of the change comes first
}

TEST(BrandBackdrop, drawsInkAFadingGridAndTheLitSquaresAndBlinksOnlyWhileShown)
{
    // At 4.9 s the tick is 8: square 0 is lit, square 1 (phase 3) is dark.
    BrandBackdrop backdrop({{0.25, 0.8}, {0.75, 0.8}}, [] { return 4.9; });
    backdrop.resize(200, 150);
    EXPECT_FALSE(backdrop.blinking());
    backdrop.show();
    EXPECT_TRUE(backdrop.blinking());
    const QImage shot = test::screenshot(backdrop, "brand-backdrop");

    EXPECT_EQ(shot.pixelColor(76, 75), brand::ink()) << "a cell";
    // Lines at 4, 52, 100, 148, 196 across and 3, 51, 99, 147 down; near the
    // upper middle the grid is white at 0.07 over ink.
    EXPECT_TRUE(test::near(shot.pixelColor(100, 20), QColor(32, 32, 33))) << "a grid line";
    EXPECT_LT(shot.pixelColor(196, 147).red(), shot.pixelColor(100, 20).red() - 2) << "the grid fades outwards";
    EXPECT_EQ(shot.pixelColor(50, 120), brand::lime()) << "square 0 is lit";
    EXPECT_EQ(shot.pixelColor(150, 120), brand::ink()) << "square 1 is dark";
    EXPECT_DOUBLE_EQ(backdrop.squareOpacity(0), 1);

    backdrop.hide();
    EXPECT_FALSE(backdrop.blinking());
}

TEST(BrandBackdrop, withoutPointsShowsInkAndGridOnly)
{
    BrandBackdrop backdrop;
    backdrop.resize(96, 96);
    const QImage shot = test::screenshot(backdrop, "brand-backdrop-empty");
    EXPECT_EQ(shot.pixelColor(20, 20), brand::ink());
    EXPECT_NE(shot.pixelColor(48, 20), brand::ink());
}

TEST(BrandMarks, keepTheirProportions)
{
    EXPECT_EQ(BrandMark::boxFor(20), QSizeF(24, 20));
    EXPECT_EQ(BrandMark(20).sizeHint(), QSize(24, 20));
    EXPECT_DOUBLE_EQ(Wordmark::trackingFor(40), -1.2);
    EXPECT_EQ(Eyebrow::shownText("Scene"), "SCENE");
    EXPECT_EQ(Eyebrow::shownText("straße"), "STRASSE");
}

TEST(BrandMarks, drawTheMarkStretchedAndTheTileInInkAndLime)
{
    BrandMark mark(50);
    mark.resize(mark.sizeHint());
    const QImage markShot = test::screenshot(mark, "brand-mark");
    EXPECT_EQ(markShot.size(), QSize(60, 50));
    EXPECT_TRUE(test::near(markShot.pixelColor(30, 3), brand::lime())) << "the mark fills its 6 : 5 box";

    BrandTile tile(QStringLiteral("wand.and.stars"), 48);
    tile.resize(tile.sizeHint());
    const QImage tileShot = test::screenshot(tile, "brand-tile");
    EXPECT_EQ(tileShot.pixelColor(24, 3), brand::ink());
    EXPECT_NE(tileShot.pixelColor(0, 0), brand::ink()) << "rounded corner";
    int limePixels = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            limePixels += tileShot.pixelColor(x, y) == brand::lime();
    EXPECT_GT(limePixels, 10) << "the symbol is drawn in lime";

    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->addWidget(new Wordmark(40));
    layout->addWidget(new Eyebrow(QStringLiteral("Scene"), brand::lime()));
    row.setAutoFillBackground(true);
    row.resize(row.sizeHint());
    test::screenshot(row, "brand-wordmark-and-eyebrow");
}

TEST(ButtonLook, limeDimsWhenDisabledAndStillShowsThePress)
{
    EXPECT_EQ(buttonLook::lime(false).height, 26);
    EXPECT_EQ(buttonLook::lime(true).cornerRadius, 8);
    const auto disabledPressed = buttonLook::limeFace(true, false);
    EXPECT_DOUBLE_EQ(disabledPressed.overallOpacity, 0.45);
    EXPECT_DOUBLE_EQ(disabledPressed.fillOpacity, 0.8);
    EXPECT_DOUBLE_EQ(disabledPressed.scale, 0.98);
    const auto ghostPressed = buttonLook::ghostFace(true);
    EXPECT_DOUBLE_EQ(ghostPressed.fillOpacity, 0.08);
    EXPECT_DOUBLE_EQ(ghostPressed.labelOpacity, 0.7);
    EXPECT_DOUBLE_EQ(ghostPressed.scale, 1);
}

/// A lime button on white, as it sits in a light window.
class LimeButtonOnWhite : public ::testing::Test {
protected:
    LimeButtonOnWhite()
    {
        QPalette white;
        white.setColor(QPalette::Window, Qt::white);
        surface_.setPalette(white);
        surface_.setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(&surface_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(button_);
        surface_.resize(button_->sizeHint());
        surface_.show();
    }
    QColor fillAt(const QString& shotName) { return test::screenshot(surface_, shotName).pixelColor(5, 13); }

    QWidget surface_;
    Button* button_ = new Button(Button::Kind::brand, QStringLiteral("Export"));
};

TEST_F(LimeButtonOnWhite, isLimeDarkensWhilePressedAndFadesWhenDisabled)
{
    button_->setSymbol(QStringLiteral("square.and.arrow.up"));
    surface_.resize(button_->sizeHint());
    EXPECT_EQ(button_->sizeHint().height(), 26);
    EXPECT_EQ(fillAt("lime-button"), brand::lime());

    QSignalSpy clicks(button_, &QAbstractButton::clicked);
    QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(3, 3)); // the corner of the shape takes clicks too
    ASSERT_TRUE(test::waitUntil([&] { return button_->pressProgress() == 1; }));
    EXPECT_TRUE(test::near(fillAt("lime-button-pressed"), QColor(210, 255, 100))) << "lime at 0.8 over white";
    QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return button_->pressProgress() == 0; }));

    button_->setEnabled(false);
    EXPECT_TRUE(test::near(fillAt("lime-button-disabled"), QColor(230, 255, 168))) << "the whole at 0.45";
}

TEST(GhostButton, isAFaintWhiteOutlineOnInk)
{
    QWidget surface;
    QPalette ink;
    ink.setColor(QPalette::Window, brand::ink());
    surface.setPalette(ink);
    surface.setAutoFillBackground(true);
    auto* button = new Button(Button::Kind::ghost, QStringLiteral("Skip"));
    auto* layout = new QHBoxLayout(&surface);
    layout->addWidget(button);
    surface.resize(surface.sizeHint());
    surface.show();
    EXPECT_EQ(button->sizeHint().height(), 40);
    const QImage shot = test::screenshot(surface, "ghost-button");
    const QPoint inside = button->geometry().topLeft() + QPoint(6, 20);
    // White at 0.03 over ink.
    EXPECT_TRUE(test::near(shot.pixelColor(inside), QColor(22, 22, 23)));
}

} // namespace
} // namespace zoetra
