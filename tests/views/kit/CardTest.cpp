#include "app/views/kit/Card.hpp"

#include "testing/WidgetShots.hpp"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <set>

namespace zoetra {
namespace {

/// `colour` seen over `under` at its alpha.
QColor cardOver(const QColor& colour, const QColor& under)
{
    const double a = colour.alphaF();
    const auto mix = [a](double top, double bottom) { return static_cast<float>(top * a + bottom * (1 - a)); };
    return QColor::fromRgbF(mix(colour.redF(), under.redF()), mix(colour.greenF(), under.greenF()),
                            mix(colour.blueF(), under.blueF()));
}

struct CardCase {
    const char* name;
    CardLook look;
    CardState state;
    QColor surface;  ///< expected in the middle, over white
};

class CardLooks : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardLooks, fillTheRoundedSurfaceAndDrawTheBorderInsideTheEdge)
{
    const CardCase& given = GetParam();
    QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    Card::paint(painter, QRectF(0, 0, 100, 60), given.look, given.state);
    painter.end();

    EXPECT_TRUE(test::near(image.pixelColor(50, 30), given.surface)) << image.pixelColor(50, 30).name().toStdString();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << "the corner is rounded off";
    const QColor edge = image.pixelColor(50, 0);
    if (given.look.border.alpha() > 0) {
        EXPECT_LT(qGray(edge.rgb()), qGray(image.pixelColor(50, 30).rgb()) - 3) << "a border on the edge";
    } else
        EXPECT_TRUE(test::near(edge, given.surface)) << "no border";
}

const QColor cardStone = QColor(231, 231, 234);
INSTANTIATE_TEST_SUITE_P(
    Kit, CardLooks,
    ::testing::Values(
        CardCase{"plain", {.fill = cardStone, .radius = 10}, {}, cardStone},
        CardCase{"bordered", {.fill = cardStone, .radius = 12, .border = QColor(0, 0, 0, 40)}, {}, cardStone},
        CardCase{"translucent", {.fill = QColor(0, 0, 0, 51), .radius = 12}, {}, cardOver(QColor(0, 0, 0, 51), Qt::white)},
        CardCase{"hoveredWithAHoverSurface", {.fill = cardStone, .radius = 12, .hoverFill = Qt::black}, {.hovered = true},
                 Qt::black},
        CardCase{"hoveredWithoutOne", {.fill = cardStone, .radius = 12}, {.hovered = true}, cardStone},
        CardCase{"selectedWithASelectedSurface", {.fill = cardStone, .selectedFill = Qt::black}, {.selected = true},
                 Qt::black},
        CardCase{"selectedOverridesHovered", {.fill = cardStone, .hoverFill = Qt::red, .selectedFill = Qt::black},
                 {.hovered = true, .selected = true}, Qt::black},
        CardCase{"selectedWithoutOne", {.fill = cardStone, .hoverFill = Qt::red}, {.hovered = true, .selected = true},
                 Qt::red}),
    [](const auto& info) { return std::string(info.param.name); });

struct CardEdgeCase {
    const char* name;
    CardLook look;
    CardState state;
    QColor rim;  ///< expected 1 in from the top edge, within a 3 wide edge
};

class CardEdges : public ::testing::TestWithParam<CardEdgeCase> {};

TEST_P(CardEdges, drawTheRingInPlaceOfTheBorderWhileSelected)
{
    const CardEdgeCase& given = GetParam();
    QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    Card::paint(painter, QRectF(0, 0, 100, 60), given.look, given.state);
    painter.end();

    EXPECT_TRUE(test::near(image.pixelColor(50, 1), given.rim)) << image.pixelColor(50, 1).name().toStdString();
    EXPECT_EQ(image.pixelColor(50, 4), QColor(Qt::white)) << "the edge stays within its width";
}

const CardLook ringedCard{
    .fill = Qt::white, .radius = 4, .border = Qt::black, .hoverBorder = Qt::red, .ring = Qt::blue, .ringWidth = 3,
    .borderWidth = 3};
INSTANTIATE_TEST_SUITE_P(
    Kit, CardEdges,
    ::testing::Values(CardEdgeCase{"border", ringedCard, {}, Qt::black},
                      CardEdgeCase{"hoverBorder", ringedCard, {.hovered = true}, Qt::red},
                      CardEdgeCase{"ringWhileSelected", ringedCard, {.selected = true}, Qt::blue},
                      CardEdgeCase{"ringWhileSelectedAndHovered", ringedCard, {.hovered = true, .selected = true},
                                   Qt::blue},
                      CardEdgeCase{"noRingKeepsTheBorder", {.fill = Qt::white, .radius = 4, .border = Qt::black,
                                                            .borderWidth = 3},
                                   {.selected = true}, Qt::black}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Card, dashesTheBorderOnlyWhenAsked)
{
    const auto topEdge = [](bool dashed) {
        QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        Card::paint(painter, QRectF(0, 0, 100, 60),
                    {.fill = Qt::white, .radius = 4, .border = Qt::black, .borderWidth = 2, .dashedBorder = dashed});
        painter.end();
        std::set<QRgb> colours;
        for (int x = 20; x < 80; ++x)
            colours.insert(image.pixel(x, 1));
        return colours;
    };
    EXPECT_EQ(topEdge(false), std::set<QRgb>{QColor(Qt::black).rgb()});
    const std::set<QRgb> dashes = topEdge(true);
    EXPECT_TRUE(dashes.count(QColor(Qt::black).rgb()) && dashes.count(QColor(Qt::white).rgb()))
        << "dashes and the gaps between them";
}

TEST(Card, showsItsRingWhileSelected)
{
    Card card(ringedCard);
    card.resize(80, 40);
    EXPECT_FALSE(card.selected());
    EXPECT_EQ(card.grab().toImage().pixelColor(40, 1), QColor(Qt::black));
    card.setSelected(true);
    EXPECT_TRUE(card.selected());
    EXPECT_EQ(card.grab().toImage().pixelColor(40, 1), QColor(Qt::blue));
}

TEST(Card, repaintsInItsNewLookAndFollowsThePointerOnlyWithAHoverSurface)
{
    Card card({.fill = cardStone, .radius = 6});
    card.resize(80, 40);
    EXPECT_FALSE(card.testAttribute(Qt::WA_Hover));
    card.setLook({.fill = cardStone, .radius = 6, .hoverBorder = Qt::black});
    EXPECT_TRUE(card.testAttribute(Qt::WA_Hover)) << "a hover border alone";
    card.setLook({.fill = cardStone, .radius = 6, .hoverFill = Qt::black});
    EXPECT_TRUE(card.testAttribute(Qt::WA_Hover));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&card, &enter);
    EXPECT_EQ(card.grab().toImage().pixelColor(40, 20), QColor(Qt::black));
}

struct CapsuleCase {
    const char* name;
    QSize box;
    QPoint outsideTheEnd;  ///< inside a corner of the look's own radius, outside the half circle
    QPoint insideTheEnd;   ///< inside the half circle
};

class Capsules : public ::testing::TestWithParam<CapsuleCase> {};

TEST_P(Capsules, roundTheirEndsByHalfTheHeightWhateverTheRadius)
{
    const CapsuleCase& given = GetParam();
    QImage image(given.box, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    Card::paint(painter, QRectF(QPointF(0, 0), given.box), {.fill = Qt::black, .radius = 2, .capsule = true});
    painter.end();

    EXPECT_EQ(image.pixelColor(given.outsideTheEnd), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(given.insideTheEnd), QColor(Qt::black));
    const QPoint mirrored(given.box.width() - 1 - given.outsideTheEnd.x(), given.box.height() - 1 - given.outsideTheEnd.y());
    EXPECT_EQ(image.pixelColor(mirrored), QColor(Qt::white)) << "both ends";
}

INSTANTIATE_TEST_SUITE_P(
    Kit, Capsules,
    ::testing::Values(CapsuleCase{"low", {100, 20}, {1, 1}, {3, 10}},
                      CapsuleCase{"tall", {100, 60}, {6, 6}, {8, 30}},
                      CapsuleCase{"tallerThanWide", {40, 80}, {3, 12}, {20, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Card, drawsACapsulesBorderAlongItsRoundEnds)
{
    QImage image(100, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    Card::paint(painter, QRectF(0, 0, 100, 24),
                {.fill = Qt::white, .border = Qt::black, .borderWidth = 2, .capsule = true});
    painter.end();

    EXPECT_EQ(image.pixelColor(50, 0), QColor(Qt::black)) << "along the top";
    EXPECT_TRUE(test::near(image.pixelColor(1, 12), Qt::black)) << "at the left end's tip";
    EXPECT_TRUE(test::near(image.pixelColor(98, 12), Qt::black)) << "at the right end's tip";
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white)) << "the corner is rounded off";
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::white)) << "the line stays at the rim";
}

TEST(Card, keepsItsCapsuleRoundAsItResizes)
{
    Card card({.fill = Qt::black, .capsule = true});
    for (const QSize size : {QSize(80, 20), QSize(80, 50)}) {
        card.resize(size);
        const QImage shot = card.grab().toImage();
        SCOPED_TRACE(size.height());
        EXPECT_NE(shot.pixelColor(size.height() / 10, size.height() / 10), QColor(Qt::black)) << "rounded off";
        EXPECT_EQ(shot.pixelColor(size.height() / 2, 2), QColor(Qt::black));
    }
}

} // namespace
} // namespace zoetra
