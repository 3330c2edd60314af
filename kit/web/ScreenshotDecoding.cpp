#include "kit/web/ScreenshotDecoding.hpp"

#include "kit/web/Base64Decoding.hpp"
#include "kit/web/JpegDecoding.hpp"
#include "kit/web/PngDecoding.hpp"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QThreadPool>

#include <optional>
#include <utility>

namespace zoetra {

namespace {

/// Where the base64 text under `key` stands in the reply, as `"key":"…"` with
/// nothing escaped in it (how the browser writes binary data): its first and
/// one-past-last byte.
std::optional<std::pair<qsizetype, qsizetype>> plainBase64Span(const QByteArray& reply, QLatin1StringView key)
{
    const QByteArray opening = '"' + QByteArray(key.data(), key.size()) + "\":\"";
    const qsizetype start = reply.indexOf(opening);
    if (start < 0)
        return std::nullopt;
    const qsizetype first = start + opening.size();
    const qsizetype end = reply.indexOf('"', first);
    if (end < 0 || QByteArrayView(reply).sliced(first, end - first).contains('\\'))
        return std::nullopt;
    return std::pair(first, end);
}

CapturedFrame decoded(QByteArray reply, QLatin1StringView key, WebPage::ImageFormat format, QSize pixels,
                      ImageRecycler* recycler, JpegOutput jpeg)
{
    const QByteArray file = screenshotFile(std::move(reply), key);
    QImage storage = recycler ? recycler->take() : QImage();
    if (format == WebPage::ImageFormat::jpeg && jpeg == JpegOutput::planesWherePossible)
        if (std::optional<JpegPlanes> planes = jpegDecoding::planes(file, pixels, storage))
            return {{}, std::move(planes)};
    QImage image = format == WebPage::ImageFormat::png ? pngDecoding::image(file, storage)
                                                       : jpegDecoding::image(file, storage);
    if (!image.isNull() && image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {std::move(image), std::nullopt};
}

} // namespace

QByteArray screenshotFile(QByteArray reply, QLatin1StringView key)
{
    if (const auto span = plainBase64Span(reply, key)) {
        // Cut down to the text (dropping the front only moves where the bytes
        // begin) and decoded where it lies: a frame's megabytes are not copied.
        reply.truncate(span->second);
        reply.remove(0, span->first);
        return base64::decodeInPlace(reply) ? reply : QByteArray();
    }
    const QJsonObject result = QJsonDocument::fromJson(reply).object().value(QLatin1StringView("result")).toObject();
    return QByteArray::fromBase64(result.value(key).toString().toLatin1());
}

Completion<CapturedFrame> decodeScreenshot(QByteArray reply, QLatin1StringView key, WebPage::ImageFormat format,
                                           QSize pixels, std::shared_ptr<ImageRecycler> recycler, JpegOutput jpeg)
{
    Completion<CapturedFrame> result;
    // The completion's state belongs to the main thread: the worker only posts
    // the image back to it.
    QThreadPool::globalInstance()->start([result, reply = std::move(reply), key, format, pixels,
                                          recycler = std::move(recycler), jpeg]() mutable {
        CapturedFrame frame = decoded(std::move(reply), key, format, pixels, recycler.get(), jpeg);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [result, frame = std::move(frame)] { result.resolve(frame); },
            Qt::QueuedConnection);
    });
    return result;
}

} // namespace zoetra
