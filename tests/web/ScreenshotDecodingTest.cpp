#include "kit/web/ScreenshotDecoding.hpp"

#include "testing/RunTask.hpp"

#include <QBuffer>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

QByteArray pngOf(QColor colour, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return file;
}

TEST(ScreenshotDecodingTest, theFileIsTakenFromTheReplyUnderItsKeyWhateverWayTheTextIsWritten)
{
    // Bytes whose base64 text has slashes, which JSON may write escaped: the reply is read as JSON then.
    const QByteArray file = QByteArray("\xff\xff\xff") + pngOf(Qt::red, {4, 3});
    const QByteArray base64 = file.toBase64();
    QByteArray escaped = base64;
    escaped.replace("/", "\\/");
    struct Case {
        const char* name;
        QByteArray reply;
        QByteArray file;
    };
    const Case cases[] = {
        {"as the browser writes it", R"({"id":7,"result":{"hasDamage":true,"screenshotData":")" + base64 + R"("},"sessionId":"S"})", file},
        {"with escapes", R"({"id":7,"result":{"screenshotData":")" + escaped + R"("}})", file},
        {"under another key", R"({"id":7,"result":{"data":")" + base64 + R"("}})", {}},
        {"no image", R"({"id":7,"result":{"hasDamage":false}})", {}},
        {"no base64", R"({"id":7,"result":{"screenshotData":"%%%%"}})", {}},
        {"no JSON at all", "garbage", {}},
    };
    for (const Case& item : cases)
        EXPECT_EQ(screenshotFile(item.reply, QLatin1StringView("screenshotData")), item.file) << item.name;
}

QCoro::Task<QImage> awaited(Completion<QImage> image)
{
    co_return co_await image;
}

TEST(ScreenshotDecodingTest, decodesOnAWorkerToTheAskedSizeAndGivesANullImageForNone)
{
    const QByteArray reply = R"({"id":1,"result":{"data":")" + pngOf(QColor(0, 0, 255, 128), {8, 6}).toBase64() + R"("}})";
    const QImage image = test::runTask(awaited(decodeScreenshot(reply, QLatin1StringView("data"), WebPage::ImageFormat::png, {4, 3})));
    ASSERT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(0, 0, 255, 128));

    const QImage none = test::runTask(awaited(decodeScreenshot(R"({"id":1,"result":{}})", QLatin1StringView("data"),
                                                               WebPage::ImageFormat::png, {4, 3})));
    EXPECT_TRUE(none.isNull());
}

TEST(ScreenshotDecodingTest, aDecodeWritesIntoARecycledImageOfTheSameSizeAndFormat)
{
    const QByteArray reply = R"({"id":1,"result":{"data":")" + pngOf(QColor(0, 0, 255, 128), {8, 6}).toBase64() + R"("}})";
    auto recycler = std::make_shared<ImageRecycler>(1);
    QImage kept(8, 6, QImage::Format_ARGB32);
    kept.fill(Qt::red);
    const uchar* keptPixels = kept.constBits();
    recycler->giveBack(std::move(kept));
    const QImage image = test::runTask(
        awaited(decodeScreenshot(reply, QLatin1StringView("data"), WebPage::ImageFormat::png, {8, 6}, recycler)));
    EXPECT_EQ(image.constBits(), keptPixels);
    EXPECT_EQ(image.pixelColor(3, 2), QColor(0, 0, 255, 128));
}

} // namespace
} // namespace zoetra
