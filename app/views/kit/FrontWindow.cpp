#include "app/views/kit/FrontWindow.hpp"

#include <QApplication>
#include <QWidget>

namespace zoetra {

QWidget& frontWindow(QWidget& window)
{
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* owner = modal; owner; owner = owner->parentWidget())
        if (owner == &window)
            return *modal;
    return window;
}

} // namespace zoetra
