#include "app/views/kit/KeyboardStop.hpp"

#include "app/views/kit/AccessibleRole.hpp"
#include "app/views/kit/FocusRing.hpp"

#include <QContextMenuEvent>
#include <QCoreApplication>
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

KeyboardStop* KeyboardStop::onChoice(QAbstractButton& choice)
{
    auto* stop = new KeyboardStop(choice, [&choice] { choice.click(); });
    stop->returnGoesOn_ = true;
    return stop;
}

void KeyboardStop::setCornerRadius(double radius)
{
    ring_->setCornerRadius(radius);
}

void KeyboardStop::takeFocusOnClick()
{
    target_.setFocusPolicy(Qt::StrongFocus);
}

bool KeyboardStop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &target_)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // The focus a window hands its first stop when it opens, or a click
        // gives, shows no ring until the keyboard moves it.
        if (const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            reason == Qt::ActiveWindowFocusReason || reason == Qt::MouseFocusReason)
            break;
        ring_->setGeometry(target_.rect());
        ring_->raise();
        ring_->show();
        break;
    case QEvent::FocusOut: ring_->hide(); break;
    case QEvent::Resize: ring_->setGeometry(target_.rect()); break;
    case QEvent::KeyPress: {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() == Qt::Key_F10 && press->modifiers() == Qt::ShiftModifier) {
            openContextMenu();
            return true;
        }
        const int key = press->key();
        const bool isReturn = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (!activate_ || !(key == Qt::Key_Space || (isReturn && !returnGoesOn_)))
            break;
        activate_();
        return true;
    }
    default: break;
    }
    return false;
}

void KeyboardStop::openContextMenu()
{
    // As the Menu key does: a context menu asked for by the keyboard, at the stop itself.
    const QPoint middle = target_.rect().center();
    QContextMenuEvent asked(QContextMenuEvent::Keyboard, middle, target_.mapToGlobal(middle));
    QCoreApplication::sendEvent(&target_, &asked);
}

} // namespace zoetra
