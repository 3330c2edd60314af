#include "app/views/kit/KeyboardStop.hpp"

#include "app/views/kit/AccessibleRole.hpp"
#include "app/views/kit/FocusRing.hpp"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QWidget>

namespace zoetra {

KeyboardStop::KeyboardStop(QWidget& target, std::function<void()> activate)
    : QObject(&target), target_(target), activate_(std::move(activate)), ring_(new FocusRing(target))
{
    target.setFocusPolicy(Qt::TabFocus);
    target.installEventFilter(this);
}

KeyboardStop::KeyboardStop(QWidget& target, QAccessible::Role role, std::function<void()> activate)
    : KeyboardStop(target, std::move(activate))
{
    accessibleRole::set(target, role);
}

KeyboardStop* KeyboardStop::onButton(QAbstractButton& button)
{
    auto* tool = qobject_cast<QToolButton*>(&button);
    if (tool && tool->popupMode() == QToolButton::InstantPopup)
        // Opened once the key has been handled: the menu runs a loop of its own.
        return new KeyboardStop(button, [tool] { QMetaObject::invokeMethod(tool, &QToolButton::showMenu, Qt::QueuedConnection); });
    return new KeyboardStop(button, [&button] { button.click(); });
}

void KeyboardStop::setCornerRadius(double radius)
{
    ring_->setCornerRadius(radius);
}

bool KeyboardStop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &target_)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // The focus a window hands its first stop when it opens shows no
        // ring until the keyboard moves it.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
            break;
        ring_->setGeometry(target_.rect());
        ring_->raise();
        ring_->show();
        break;
    case QEvent::FocusOut: ring_->hide(); break;
    case QEvent::Resize: ring_->setGeometry(target_.rect()); break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (!activate_ || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space))
            break;
        activate_();
        return true;
    }
    default: break;
    }
    return false;
}

} // namespace zoetra
