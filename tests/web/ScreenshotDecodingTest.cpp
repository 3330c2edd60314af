#include "kit/web/ScreenshotDecoding.hpp"

#include "testing/RunTask.hpp"

#include <QBuffer>
#include <QPainter>

#include <turbojpeg.h>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

QByteArray fileOf(const QImage& image, const char* format)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return file;
}

QByteArray pngOf(QColor colour, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return fileOf(image, "PNG");
}

QByteArray replyWith(const QByteArray& file)
{
    return R"({"id":1,"result":{"data":")" + file.toBase64() + R"("}})";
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

QCoro::Task<CapturedFrame> awaitedFrame(Completion<CapturedFrame> frame)
{
    co_return co_await frame;
}

QCoro::Task<QImage> awaited(Completion<CapturedFrame> frame)
{
    co_return (co_await frame).image;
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
    QImage kept(8, 6, QImage::Format_RGBA8888);
    kept.fill(Qt::red);
    const uchar* keptPixels = kept.constBits();
    recycler->giveBack(std::move(kept));
    const QImage image = test::runTask(
        awaited(decodeScreenshot(reply, QLatin1StringView("data"), WebPage::ImageFormat::png, {8, 6}, recycler)));
    EXPECT_EQ(image.constBits(), keptPixels);
    EXPECT_EQ(image.pixelColor(3, 2), QColor(0, 0, 255, 128));
}

TEST(ScreenshotDecodingTest, aJpegComesAsItsSamplesWhereAskedAndItsFormAllows)
{
    // Left half orange, right half blue, on the 2 × 2 chroma blocks.
    const auto picture = [](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(32, 96, 192));
        QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), QColor(255, 90, 54));
        return image;
    };
    const QByteArray jpeg = fileOf(picture({16, 8}), "JPEG");
    const CapturedFrame frame = test::runTask(awaitedFrame(decodeScreenshot(
        replyWith(jpeg), QLatin1StringView("data"), WebPage::ImageFormat::jpeg, {16, 8}, {}, JpegOutput::planesWherePossible)));
    ASSERT_TRUE(frame.planes);
    EXPECT_TRUE(frame.image.isNull());
    const JpegPlanes& planes = *frame.planes;
    ASSERT_EQ(QSize(planes.width(), planes.height()), QSize(16, 8));
    // Full-range BT.601 samples of the two colours.
    const auto sample = [&](const uchar* plane, int x, int y) { return plane[y * planes.stride() + x]; };
    EXPECT_NEAR(sample(planes.luma(), 2, 4), 0.299 * 255 + 0.587 * 90 + 0.114 * 54, 3);
    EXPECT_NEAR(sample(planes.luma(), 13, 4), 0.299 * 32 + 0.587 * 96 + 0.114 * 192, 3);
    EXPECT_NEAR(sample(planes.redDifference(), 1, 2), 128 + 0.5 * 255 - 0.418688 * 90 - 0.081312 * 54, 3);
    EXPECT_NEAR(sample(planes.blueDifference(), 6, 2), 128 - 0.168736 * 32 - 0.331264 * 96 + 0.5 * 192, 3);

    // Otherwise an image: not asked, another size than the frame's, odd sides,
    // or chroma not at 4:2:0.
    const QImage full = picture({16, 8});
    unsigned char* written = nullptr;
    unsigned long writtenSize = 0;
    tjhandle compressor = tjInitCompress();
    ASSERT_EQ(tjCompress2(compressor, full.constBits(), 16, static_cast<int>(full.bytesPerLine()), 8, TJPF_BGRX, &written,
                          &writtenSize, TJSAMP_444, 95, 0),
              0);
    const QByteArray fullChroma(reinterpret_cast<const char*>(written), static_cast<qsizetype>(writtenSize));
    tjFree(written);
    tjDestroy(compressor);
    struct Case {
        const char* name;
        QByteArray file;
        QSize pixels;
        JpegOutput output;
    };
    const Case cases[] = {
        {"not asked", jpeg, {16, 8}, JpegOutput::image},
        {"scaled", jpeg, {32, 16}, JpegOutput::planesWherePossible},
        {"odd", fileOf(picture({15, 7}), "JPEG"), {15, 7}, JpegOutput::planesWherePossible},
        {"4:4:4", fullChroma, {16, 8}, JpegOutput::planesWherePossible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CapturedFrame image = test::runTask(awaitedFrame(decodeScreenshot(
            replyWith(c.file), QLatin1StringView("data"), WebPage::ImageFormat::jpeg, c.pixels, {}, c.output)));
        EXPECT_FALSE(image.planes);
        ASSERT_EQ(image.image.size(), c.pixels);
        EXPECT_EQ(image.image.format(), QImage::Format_RGB32);
        EXPECT_NEAR(image.image.pixelColor(1, 1).red(), 255, 6);
        EXPECT_NEAR(image.image.pixelColor(c.pixels.width() - 2, 1).blue(), 192, 6);
    }
}

TEST(ScreenshotDecodingTest, aFileThatDoesNotDecodeGivesANullFrame)
{
    for (const auto format : {WebPage::ImageFormat::png, WebPage::ImageFormat::jpeg}) {
        const CapturedFrame frame = test::runTask(awaitedFrame(decodeScreenshot(
            replyWith("not an image at all"), QLatin1StringView("data"), format, {4, 3}, {}, JpegOutput::planesWherePossible)));
        EXPECT_TRUE(frame.isNull());
    }
}

} // namespace
} // namespace zoetra
