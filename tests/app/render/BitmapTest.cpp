#include "app/render/Bitmap.hpp"

#include <QPainter>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

QImage solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(Bitmap, scaledKeepsTheAspectRoundingHalvesAway)
{
    struct Case {
        QSize source;
        int width;
        QSize expected;
    };
    const Case cases[] = {
        {{1920, 1080}, 1280, {1280, 720}},
        {{1920, 1080}, 320, {320, 180}},
        {{4, 3}, 2, {2, 2}},    // 1.5 rounds up
        {{8, 3}, 4, {4, 2}},    // 1.5 rounds up
        {{1000, 333}, 3, {3, 1}}, // 0.999
    };
    for (const Case& c : cases) {
        const QImage image = Bitmap::scaled(solid(c.source.width(), c.source.height(), Qt::red), c.width);
        EXPECT_EQ(image.size(), c.expected) << c.source.width() << "x" << c.source.height() << " to " << c.width;
    }
    EXPECT_EQ(Bitmap::scaled(solid(1920, 1080, Qt::red), 1280).pixelColor(640, 360), QColor(Qt::red));
    EXPECT_THROW(Bitmap::scaled(QImage(), 100), Bitmap::Failure);
}

TEST(Bitmap, contactSheetGeometry)
{
    std::vector<std::pair<std::string, QImage>> frames;
    for (int i = 0; i < 7; ++i)
        frames.push_back({"0:0" + std::to_string(i), solid(1920, 1080, QColor(255, 0, 0))});
    const QImage sheet = Bitmap::contactSheet(frames, 3, 640);
    EXPECT_EQ(sheet.size(), QSize(1968, 1230));
    const QColor grey(31, 31, 31); // white level 0.12
    EXPECT_EQ(sheet.pixelColor(5, 5), grey) << "gutter";
    EXPECT_EQ(sheet.pixelColor(12, 12), QColor(Qt::red)) << "first image's top-left corner";
    EXPECT_EQ(sheet.pixelColor(12 + 640 + 12 + 5, 12 + 5), QColor(Qt::red)) << "second column";
    EXPECT_EQ(sheet.pixelColor(12 + 5, 12 + 2 * 406 + 5), QColor(Qt::red)) << "third row, first cell";
    EXPECT_EQ(sheet.pixelColor(12 + 652 + 5, 12 + 2 * 406 + 5), grey) << "empty cells of the last row stay grey";
    bool labelDrawn = false;
    for (int x = 16; x < 120 && !labelDrawn; ++x)
        for (int y = 12 + 360; y < 12 + 360 + 34 && !labelDrawn; ++y)
            labelDrawn = sheet.pixelColor(x, y).lightness() > 128;
    EXPECT_TRUE(labelDrawn) << "the label is drawn in white in the band under the image";

    // One frame is still three cells wide; other aspects are fitted into the first one's cells.
    EXPECT_EQ(Bitmap::contactSheet({{"a", solid(1920, 1080, Qt::blue)}}, 3, 640).size(), QSize(1968, 12 + 394 + 12));
    const QImage mixed = Bitmap::contactSheet({{"a", solid(100, 50, Qt::blue)}, {"b", solid(50, 100, Qt::green)}}, 3, 100);
    EXPECT_EQ(mixed.size(), QSize(3 * 100 + 4 * 12, 50 + 34 + 24));
    EXPECT_EQ(mixed.pixelColor(12 + 112 + 50, 12 + 49), QColor(Qt::green));

    EXPECT_THROW(Bitmap::contactSheet({}, 3, 640), Bitmap::Failure);
    EXPECT_THROW(Bitmap::contactSheet({{"zero", QImage()}}, 3, 640), Bitmap::Failure);
}

TEST(Bitmap, differenceMarksPixelsBeyondTheThreshold)
{
    const QImage first = solid(4, 2, QColor(100, 100, 100));
    QImage second = first;
    second.setPixelColor(0, 0, QColor(112, 100, 100)); // exactly 12: not marked
    second.setPixelColor(1, 0, QColor(100, 113, 100)); // 13: marked
    second.setPixelColor(2, 1, QColor(100, 100, 0));   // marked
    const auto result = Bitmap::difference(first, second, 12);
    EXPECT_DOUBLE_EQ(result.fraction, 2.0 / 8.0);
    EXPECT_EQ(result.image.pixelColor(1, 0), QColor(255, 40, 40, 255));
    EXPECT_EQ(result.image.pixelColor(2, 1), QColor(255, 40, 40, 255));
    const QColor faded = result.image.pixelColor(0, 0);
    EXPECT_NEAR(faded.alpha(), 64, 1) << "the first frame at 25 %";
    EXPECT_NEAR(faded.red(), 100, 3);

    const auto same = Bitmap::difference(first, first, 12);
    EXPECT_EQ(same.fraction, 0.0);

    const auto sizes = Bitmap::difference(solid(1280, 720, Qt::white), solid(1920, 1080, Qt::white), 12);
    EXPECT_EQ(sizes.image.size(), QSize(1280, 720));
    EXPECT_EQ(sizes.fraction, 0.0);
}

} // namespace
} // namespace zoetra
