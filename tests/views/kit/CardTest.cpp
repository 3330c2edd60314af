#include "app/views/kit/Card.hpp"

#include "testing/WidgetShots.hpp"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <gtest/gtest.h>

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
    bool hovered;
    QColor surface;  ///< expected in the middle, over white
};

class CardLooks : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardLooks, fillTheRoundedSurfaceAndDrawTheBorderInsideTheEdge)
{
    const CardCase& given = GetParam();
    QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    Card::paint(painter, QRectF(0, 0, 100, 60), given.look, given.hovered);
    painter.end();

    EXPECT_TRUE(test::near(image.pixelColor(50, 30), given.surface)) << image.pixelColor(50, 30).name().toStdString();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << "the corner is rounded off";
    const QColor edge = image.pixelColor(50, 0);
    if (given.look.border.alpha() > 0)
        EXPECT_LT(qGray(edge.rgb()), qGray(image.pixelColor(50, 30).rgb()) - 3) << "a border on the edge";
    else
        EXPECT_TRUE(test::near(edge, given.surface)) << "no border";
}

const QColor cardStone = QColor(231, 231, 234);
INSTANTIATE_TEST_SUITE_P(
    Kit, CardLooks,
    ::testing::Values(
        CardCase{"plain", {.fill = cardStone, .radius = 10}, false, cardStone},
        CardCase{"bordered", {.fill = cardStone, .radius = 12, .border = QColor(0, 0, 0, 40)}, false, cardStone},
        CardCase{"translucent", {.fill = QColor(0, 0, 0, 51), .radius = 12}, false, cardOver(QColor(0, 0, 0, 51), Qt::white)},
        CardCase{"hoveredWithAHoverSurface", {.fill = cardStone, .radius = 12, .hoverFill = Qt::black}, true, Qt::black},
        CardCase{"hoveredWithoutOne", {.fill = cardStone, .radius = 12}, true, cardStone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Card, repaintsInItsNewLookAndFollowsThePointerOnlyWithAHoverSurface)
{
    Card card({.fill = cardStone, .radius = 6});
    card.resize(80, 40);
    EXPECT_FALSE(card.testAttribute(Qt::WA_Hover));
    card.setLook({.fill = cardStone, .radius = 6, .hoverFill = Qt::black});
    EXPECT_TRUE(card.testAttribute(Qt::WA_Hover));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&card, &enter);
    EXPECT_EQ(card.grab().toImage().pixelColor(40, 20), QColor(Qt::black));
}

} // namespace
} // namespace zoetra
