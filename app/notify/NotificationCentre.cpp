#include "app/notify/NotificationCentre.hpp"

#include <QGuiApplication>

namespace zoetra {

bool NotificationCentre::applicationIsActive() const
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace zoetra
