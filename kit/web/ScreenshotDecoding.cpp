#include "kit/web/ScreenshotDecoding.hpp"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QThreadPool>

#include <optional>

namespace zoetra {

namespace {

/// The base64 text under `key`, where it stands as `"key":"…"` with nothing
/// escaped in it: how the browser writes binary data.
std::optional<QByteArray> plainBase64(const QByteArray& reply, QLatin1StringView key)
{
    const QByteArray opening = '"' + QByteArray(key.data(), key.size()) + "\":\"";
    const qsizetype start = reply.indexOf(opening);
    if (start < 0)
        return std::nullopt;
    const qsizetype first = start + opening.size();
    const qsizetype end = reply.indexOf('"', first);
    if (end < 0)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(reply.constData() + first, end - first),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

QImage decoded(const QByteArray& reply, QLatin1StringView key, WebPage::ImageFormat format, QSize pixels)
{
    QImage image = QImage::fromData(screenshotFile(reply, key), format == WebPage::ImageFormat::png ? "PNG" : "JPEG");
    if (!image.isNull() && image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QByteArray screenshotFile(const QByteArray& reply, QLatin1StringView key)
{
    if (std::optional<QByteArray> file = plainBase64(reply, key))
        return *std::move(file);
    const QJsonObject result = QJsonDocument::fromJson(reply).object().value(QLatin1StringView("result")).toObject();
    return QByteArray::fromBase64(result.value(key).toString().toLatin1());
}

Completion<QImage> decodeScreenshot(QByteArray reply, QLatin1StringView key, WebPage::ImageFormat format, QSize pixels)
{
    Completion<QImage> result;
    // The completion's state belongs to the main thread: the worker only posts
    // the image back to it.
    QThreadPool::globalInstance()->start([result, reply = std::move(reply), key, format, pixels] {
        QImage image = decoded(reply, key, format, pixels);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [result, image = std::move(image)] { result.resolve(image); },
            Qt::QueuedConnection);
    });
    return result;
}

} // namespace zoetra
