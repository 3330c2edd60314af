#include "kit/web/ScreenshotDecoding.hpp"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

namespace zoetra {

namespace {

QImage decoded(const QString& base64, WebPage::ImageFormat format, QSize pixels)
{
    const QByteArray file = QByteArray::fromBase64(base64.toLatin1());
    QImage image = QImage::fromData(file, format == WebPage::ImageFormat::png ? "PNG" : "JPEG");
    if (!image.isNull() && image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

Completion<QImage> decodeScreenshot(QString base64, WebPage::ImageFormat format, QSize pixels)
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
