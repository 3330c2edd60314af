#include "app/views/kit/WindowPlacement.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zoetra::windowPlacement {

QRect placed(QSize size, const QRect& over, const QRect& available, QMargins frame)
{
    const QRect room = available.marginsRemoved(frame);
    size = size.boundedTo(room.size()).expandedTo(QSize(1, 1));
    QRect content(QPoint(0, 0), size);
    content.moveCenter(over.center());
    const int x = std::clamp(content.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width()));
    const int y = std::clamp(content.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    content.moveTopLeft(QPoint(x, y));
    return content;
}

namespace {

/// The size `window` takes for `content`. A screen smaller than a resizable
/// window may be (a minimum meant for a laptop and up) lowers the minimum to
/// what fits, so that no edge opens off it. A window of one fixed size is laid
/// out for that size alone.
QSize fittedSize(QWidget& window, const QRect& content)
{
    if (window.minimumSize() != window.maximumSize())
        window.setMinimumSize(window.minimumSize().boundedTo(content.size()));
    return content.size().expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
}

} // namespace

void placeOnScreen(QWidget& window, const QWidget* over)
{
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect centre = over && over->isVisible() ? over->frameGeometry() : available;
    const QRect content = placed(window.size(), centre, available);
    if (const QSize size = fittedSize(window, content); size != window.size())
        window.resize(size);
    // A window not yet shown is moved by its frame's corner, the room the frame is assumed to take.
    window.move(content.topLeft() - QPoint(assumedFrame.left(), assumedFrame.top()));
}

void keepOnScreen(QWidget& window)
{
    // A restored frame may lie on a screen that is gone, or have grown to a minimum the screen cannot hold.
    const QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect restored = window.geometry();
    const QRect content = placed(restored.size(), restored, screen->availableGeometry());
    const QRect kept(content.topLeft(), fittedSize(window, content));
    if (kept != restored)
        window.setGeometry(kept);
}

} // namespace zoetra::windowPlacement
