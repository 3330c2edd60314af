#pragma once

#include "kit/support/Completion.hpp"
#include "kit/web/CapturedFrame.hpp"
#include "kit/web/ImageRecycler.hpp"
#include "kit/web/WebPage.hpp"

#include <QByteArray>
#include <QImage>
#include <QLatin1StringView>
#include <QSize>

#include <memory>

namespace zoetra {

/// What a JPEG screenshot decodes to: always an image, or its own samples
/// (`JpegPlanes`) where the file has them in that form and is `pixels` large.
enum class JpegOutput { image, planesWherePossible };

/// Decodes the screenshot in a browser's reply, the message as it came
/// (`DevToolsConnection::callForRawReply`), whose result holds the base64 text
/// of a PNG or JPEG file under `key`. Everything runs on a thread of Qt's
/// global pool, so that the main thread only hands the bytes over and takes the
/// frame back: a 1080p capture takes 3 to 4 ms to decode (a PNG, with the
/// browser's fast compression), and reading the reply as JSON about 5 ms per
/// megabyte. The image comes as the decoder makes it (RGBA8888 with straight
/// alpha from a PNG, RGB32 from a JPEG), scaled to exactly `pixels` when its
/// size differs; a null frame when the reply holds no image. With a recycler,
/// the pixels are written into an image taken from it where one of the right
/// size and format is kept.
///
/// The completion is resolved on the main thread, from its event loop.
Completion<CapturedFrame> decodeScreenshot(QByteArray reply, QLatin1StringView key, WebPage::ImageFormat format,
                                           QSize pixels, std::shared_ptr<ImageRecycler> recycler = {},
                                           JpegOutput jpeg = JpegOutput::image);

/// The file in the reply: the base64 text under `key`, decoded; empty when
/// there is none or it is no base64. Where the text stands unescaped, it is
/// decoded in the reply's own memory; otherwise the reply is parsed as JSON.
QByteArray screenshotFile(QByteArray reply, QLatin1StringView key);

} // namespace zoetra
