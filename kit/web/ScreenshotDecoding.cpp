#include "kit/web/ScreenshotDecoding.hpp"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

namespace zoetra {

namespace {

QImage decoded(const QJsonValue& base64, WebPage::ImageFormat format, QSize pixels)
{
    // The text becomes bytes and the bytes the file in the text's own memory.
    const QByteArray file = QByteArray::fromBase64Encoding(base64.toString().toLatin1()).decoded;
    QImage image = QImage::fromData(file, format == WebPage::ImageFormat::png ? "PNG" : "JPEG");
    if (!image.isNull() && image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

Completion<QImage> decodeScreenshot(QJsonValue base64, WebPage::ImageFormat format, QSize pixels)
{
    Completion<QImage> result;
    // The completion's state belongs to the main thread: the worker only posts
    // the image back to it.
    QThreadPool::globalInstance()->start([result, base64 = std::move(base64), format, pixels] {
        QImage image = decoded(base64, format, pixels);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [result, image = std::move(image)] { result.resolve(image); },
            Qt::QueuedConnection);
    });
    return result;
}

} // namespace zoetra
