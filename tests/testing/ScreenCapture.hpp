#pragma once

#include "testing/WidgetShots.hpp"

#include <QDir>
#include <QImage>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace zoetra::test {

/// What the X server shows in `rect` of the screen (in its pixels), read over
/// a connection of its own, as a screenshot tool or a person sees it: the
/// program's own connection may be shown what it drew before the server put it
/// on the screen.
inline QImage screenArea(const QRect& rect)
{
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
