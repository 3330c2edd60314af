#include "app/views/kit/SoftShadow.hpp"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// The shadows the views cast, each painted on white under a 120 × 60
/// shape 2 down and sampled down the middle column.
struct ShadowLook {
    const char* name;
    double corner;
    double opacity;
    double blur;
};

class SoftShadowLooks : public ::testing::TestWithParam<ShadowLook> {};

TEST_P(SoftShadowLooks, darkenTheEdgeBeyondTheShapeAndFadeOutWithinTheirReach)
{
    const ShadowLook look = GetParam();
    const QRectF shape(40, 40, 120, 60);
    QImage image(240, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintSoftShadow(painter, shape, look.corner, look.opacity, look.blur, QPointF(0, 2));
    painter.end();

    const int x = static_cast<int>(shape.center().x());
    const int edge = static_cast<int>(shape.bottom()) + 2;
    const int beyondReach = static_cast<int>(softShadowReach(shape, look.blur, QPointF(0, 2)).bottom()) + 1;
    EXPECT_LT(qGray(image.pixel(x, edge)), 255) << "the faint edge beyond the shape survives the blur";
    EXPECT_LE(qGray(image.pixel(x, edge)), qGray(image.pixel(x, edge + 2))) << "fades outwards";
    EXPECT_EQ(qGray(image.pixel(x, beyondReach)), 255) << "nothing beyond the reach";
    const int inside = qGray(image.pixel(x, static_cast<int>(shape.center().y())));
    EXPECT_NEAR(inside, 255 * (1 - look.opacity), 3) << "the full opacity under the shape";
}

INSTANTIATE_TEST_SUITE_P(Kit, SoftShadowLooks,
                         ::testing::Values(ShadowLook{"boardCardAtRest", 14, 0.04, 4},
                                           ShadowLook{"boardCardHovered", 14, 0.10, 10},
                                           ShadowLook{"statusCapsule", 15, 0.12, 10},
                                           ShadowLook{"sceneCardLifted", 8, 0.12, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoftShadow, deepensWithOpacityAndSpreadsWithBlur)
{
    const QRectF shape(40, 40, 120, 60);
    const auto edgeGrey = [&](double opacity, double blur, int below) {
        QImage image(240, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintSoftShadow(painter, shape, 14, opacity, blur, QPointF());
        painter.end();
        return qGray(image.pixel(100, static_cast<int>(shape.bottom()) + below));
    };
    EXPECT_LT(edgeGrey(0.10, 4, 1), edgeGrey(0.04, 4, 1));
    EXPECT_LT(edgeGrey(0.10, 10, 8), edgeGrey(0.10, 4, 8));
}

} // namespace
} // namespace zoetra
