/*
 * Watches the application's native X11 events for a close request sent to one window, and closes
 * that window itself when another window stands in front of it. The constructor looks up the two
 * atoms that mark such a request and installs the filter; the destructor removes it. Without an
 * X11 connection no filter is installed and the object stays idle.
 */
#include "app/views/kit/BlockedWindowClose.hpp"

#include "app/views/kit/FrontWindow.hpp"

#include <QApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace zoetra {
namespace {

xcb_atom_t internedAtom(xcb_connection_t* connection, const char* name)
{
    // xcb hands over a malloc'ed reply, so the pointer releases it with free.
    const std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

BlockedWindowClose::BlockedWindowClose(QWidget& window) : QObject(&window), window_(window)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    protocols_ = internedAtom(connection, "WM_PROTOCOLS");
    deleteWindow_ = internedAtom(connection, "WM_DELETE_WINDOW");
    QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedWindowClose::~BlockedWindowClose()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool BlockedWindowClose::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || deleteWindow_ == XCB_ATOM_NONE)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, as a window manager's requests are, so
    // it is masked off before comparing.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    // The created test must precede winId(), which would otherwise create a native window just to
    // compare it.
    if (request->format != 32 || request->type != protocols_ || request->data.data32[0] != deleteWindow_ ||
        !window_.testAttribute(Qt::WA_WState_Created) || request->window != static_cast<xcb_window_t>(window_.winId()) || !blockedByItsOwnDialog())
        return false;
    // Closed once this event has been handled: the close may ask a question of its own.
    QMetaObject::invokeMethod(&window_, &QWidget::close, Qt::QueuedConnection);
    // Returning true ends the event here, so Qt does not handle the same request too.
    return true;
}

bool BlockedWindowClose::blockedByItsOwnDialog() const
{
    return &frontWindow(window_) != &window_;
}

} // namespace zoetra
