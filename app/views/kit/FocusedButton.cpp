#include "app/views/kit/FocusedButton.hpp"

#include <QAbstractButton>
#include <QApplication>

namespace zoetra::focusedButton {

bool click(const QWidget& within)
{
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (!button || !within.isAncestorOf(button) || !button->isEnabled() || !button->isVisible())
        return false;
    button->click();
    return true;
}

} // namespace zoetra::focusedButton
