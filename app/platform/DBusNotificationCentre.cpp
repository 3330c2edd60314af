#include "app/platform/DBusNotificationCentre.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <QCoro/QCoroDBusPendingReply>

namespace zoetra {
namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

DBusNotificationCentre::DBusNotificationCentre(QDBusConnection bus) : bus_(std::move(bus)) {}

void DBusNotificationCentre::post(const std::string&, const std::string& title, const std::string& body)
{
    // The service numbers each notification itself; asking it to replace none
    // makes every call a notification of its own.
    QDBusMessage notify = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    notify << QString::fromLatin1(applicationName) << 0u << QString() << QString::fromStdString(title)
           << QString::fromStdString(body) << QStringList() << QVariantMap() << -1;
    notify.setAutoStartService(true);
    bus_.asyncCall(notify);
}

QCoro::Task<NotificationStatus> DBusNotificationCentre::status()
{
    if (!bus_.isConnected() || !bus_.interface())
        co_return NotificationStatus::denied;
    QDBusMessage question = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    question << service;
    const QDBusPendingReply<bool> reply = co_await QDBusPendingReply<bool>(bus_.asyncCall(question));
    co_return reply.isValid() && reply.value() ? NotificationStatus::authorized : NotificationStatus::denied;
}

} // namespace zoetra
