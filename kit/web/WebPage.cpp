#include "kit/web/WebPage.hpp"

#include <QBuffer>

namespace zoetra {

QCoro::Task<Completion<CapturedFrame>> WebPage::snap(QSize pixels, ImageFormat format)
{
    // The image is awaited on its own line: GCC 12 mis-builds an aggregate
    // whose member is initialised by a co_await.
    QImage image = co_await capture(pixels, format);
    Completion<CapturedFrame> frame;
    frame.resolve(CapturedFrame{std::move(image), std::nullopt});
    co_return frame;
}

QCoro::Task<QByteArray> WebPage::capturePNG(QSize pixels)
{
    co_return encodedPNG(co_await capture(pixels, ImageFormat::png));
}

QByteArray WebPage::encodedPNG(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return png;
}

QString messageBridgeScript(const QString& transport)
{
    return QStringLiteral(R"JS((() => {
  const send = %1;
  const handler = { postMessage(body) {
    let text;
    try { text = JSON.stringify(body); } catch (e) { return; }
    if (typeof text === 'string') send(text);
  } };
  window.webkit = window.webkit || {};
  window.webkit.messageHandlers = window.webkit.messageHandlers || {};
  window.webkit.messageHandlers.zoetra = handler;
})();)JS")
        .arg(transport);
}

} // namespace zoetra
