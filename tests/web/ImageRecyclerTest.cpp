#include "kit/web/ImageRecycler.hpp"
#include "kit/web/ScreenshotDecoding.hpp"

#include "testing/RunTask.hpp"

#include <QBuffer>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(ImageRecyclerTest, keepsOnlyUnsharedImagesUpToItsCapacity)
{
    ImageRecycler recycler(2);
    QImage shared = filled({4, 4}, Qt::red);
    const QImage holder = shared;
    recycler.giveBack(shared);
    EXPECT_TRUE(recycler.take().isNull()) << "a shared image was kept";

    QImage first = filled({4, 4}, Qt::red);
    const uchar* firstPixels = first.constBits();
    recycler.giveBack(std::move(first));
    recycler.giveBack(filled({4, 4}, Qt::green));
    recycler.giveBack(filled({4, 4}, Qt::blue)); // beyond the capacity
    EXPECT_EQ(recycler.take().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(recycler.take().constBits(), firstPixels);
    EXPECT_TRUE(recycler.take().isNull());
}

QCoro::Task<QImage> awaited(Completion<QImage> image)
{
    co_return co_await image;
}

TEST(ImageRecyclerTest, aDecodeWritesIntoAKeptImageOfTheSameSizeAndFormat)
{
    QImage drawn = filled({8, 6}, QColor(0, 0, 255, 128));
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    drawn.save(&buffer, "PNG");
    const QByteArray reply = R"({"id":1,"result":{"data":")" + file.toBase64() + R"("}})";

    auto recycler = std::make_shared<ImageRecycler>(1);
    QImage kept = filled({8, 6}, Qt::red);
    const uchar* keptPixels = kept.constBits();
    recycler->giveBack(std::move(kept));
    const QImage image = test::runTask(
        awaited(decodeScreenshot(reply, QLatin1StringView("data"), WebPage::ImageFormat::png, {8, 6}, recycler)));
    EXPECT_EQ(image.constBits(), keptPixels);
    EXPECT_EQ(image.pixelColor(3, 2), QColor(0, 0, 255, 128));
}

} // namespace
} // namespace zoetra
