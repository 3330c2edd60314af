/*
 * Watches the content through an event filter, and from its first show also the window around it.
 * Both moments end in clearSoon, which takes the focus away from a text field.
 */
#include "app/views/artdirection/NoInitialTextFocus.hpp"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace zoetra {

NoInitialTextFocus::NoInitialTextFocus(QWidget* content) : QObject(content), content_(content)
{
    content_->installEventFilter(this);
}

bool NoInitialTextFocus::isTextField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

bool NoInitialTextFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        clearSoon();
        watchWindow();
    } else if (watched == window_ && event->type() == QEvent::WindowActivate) {
        // Only the first activation counts: when the user comes back to the window later, the
        // field being typed in keeps its focus.
        window_->removeEventFilter(this);
        window_ = nullptr;
        clearSoon();
    }
    return QObject::eventFilter(watched, event);
}

void NoInitialTextFocus::watchWindow()
{
    // Looked up at the first show, as the content may not be in its final window when this object
    // is made.
    window_ = content_->window();
    window_->installEventFilter(this);
}

void NoInitialTextFocus::clearSoon()
{
    // The zero timer lets the current event finish, focus changes included; the window may be gone
    // by then.
    QTimer::singleShot(0, this, [window = QPointer<QWidget>(content_->window())] {
        if (!window)
            return;
        QWidget* focused = window->focusWidget();
        if (focused && isTextField(focused))
            focused->clearFocus();
    });
}

} // namespace zoetra
