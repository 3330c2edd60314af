#pragma once

#include "kit/support/Completion.hpp"
#include "kit/web/WebPage.hpp"

#include <QImage>
#include <QJsonValue>
#include <QSize>

namespace zoetra {

/// Decodes a screenshot as the DevTools protocol sends it (base64 text of a PNG
/// or JPEG file, still the JSON string of the browser's reply) on a thread of
/// Qt's global pool, so that the main thread only hands it over and takes the
/// image back: a 1080p PNG takes 25 to 50 ms to decode, and even reading the
/// string as text takes about a millisecond per megabyte. The image comes as the decoder makes it (ARGB32 from a PNG with
/// alpha, RGB32 from a JPEG), scaled to exactly `pixels` when its size differs;
/// a null image when the data is no image.
///
/// The completion is resolved on the main thread, from its event loop.
Completion<QImage> decodeScreenshot(QJsonValue base64, WebPage::ImageFormat format, QSize pixels);

} // namespace zoetra
