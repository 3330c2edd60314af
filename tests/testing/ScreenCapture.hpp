#pragma once

#include "testing/WidgetShots.hpp"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>
#include <QtEndian>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace zoetra::test {

/// `rect` of the screen memory that Xvfb keeps in `file` (an XWD image whose
/// header is big-endian and whose 32-bit pixels are in the server's order,
/// here the machine's): what the screen shows, a compositor's blending
/// included.
inline QImage framebufferArea(const QString& file, const QRect& rect)
{
    QFile memory(file);
    if (!memory.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = memory.readAll();
    const auto field = [&bytes](int index) {
        return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + 4 * index);
    };
    if (bytes.size() < 100)
        return {};
    const quint32 headerSize = field(0), width = field(4), height = field(5), bitsPerPixel = field(11),
                  bytesPerLine = field(12), colours = field(19);
    const qsizetype start = qsizetype(headerSize + colours * 12);
    if (bitsPerPixel != 32 || bytes.size() < start + qsizetype(bytesPerLine) * qsizetype(height))
        return {};
    const QImage screen(reinterpret_cast<const uchar*>(bytes.constData()) + start, int(width), int(height),
                        qsizetype(bytesPerLine), QImage::Format_RGB32);
    return screen.copy(rect).convertToFormat(QImage::Format_ARGB32);
}

/// What the X server shows in `rect` of the screen (in its pixels): the
/// screen's memory where the tests' server keeps it in a file, else read over
/// a connection of its own, as a screenshot tool does. Either way not what
/// the program's own connection may be shown before the server put it on the
/// screen; only the memory shows what a compositor made of the windows.
inline QImage screenArea(const QRect& rect)
{
    if (const QString memory = qEnvironmentVariable("ZOETRA_TEST_FRAMEBUFFER"); !memory.isEmpty())
        return framebufferArea(memory, rect);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(xcb_connect(nullptr, nullptr),
                                                                                     xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(rect.x()),
                      static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()),
                      static_cast<uint16_t>(rect.height()), ~0u);
    const std::unique_ptr<xcb_get_image_reply_t, void (*)(void*)> reply(
        xcb_get_image_reply(connection.get(), cookie, nullptr), std::free);
    if (!reply || reply->depth != 24)
        return {};
    const QImage pixels(xcb_get_image_data(reply.get()), rect.width(), rect.height(), rect.width() * 4,
                        QImage::Format_RGB32);
    return pixels.convertToFormat(QImage::Format_ARGB32);
}

/// What the X server shows in `widget`'s rectangle, kept beside the widget
/// shots as "screen-<name>.png". Unlike a widget grab it shows how the windows
/// are composed: what is drawn over a web view, or left unpainted.
inline QImage screenOf(QWidget& widget, const QString& name)
{
    const QImage image = screenArea(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
    QDir().mkpath(screenshotFolder());
    image.save(screenshotFolder() + QStringLiteral("/screen-") + name + QStringLiteral(".png"));
    return image;
}

/// How many pixels of `rect` in `image` are black: where a window without a
/// compositor shows what was never painted.
inline int blackPixels(const QImage& image, QRect rect)
{
    int count = 0;
    rect = rect.intersected(image.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixelColor(x, y).lightness() < 8 ? 1 : 0;
    return count;
}

} // namespace zoetra::test
