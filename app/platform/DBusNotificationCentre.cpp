#include "app/platform/DBusNotificationCentre.hpp"

#include "kit/support/TaskSleep.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <QCoro/QCoroDBusPendingReply>

namespace zoetra {
namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

QDBusMessage notifyCall(const QString& title, const QString& body)
{
    // The service numbers each notification itself; asking it to replace none
    // makes every call a notification of its own.
    QDBusMessage notify = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    notify << QString::fromLatin1(DBusNotificationCentre::applicationName) << 0u << QString() << title << body
           << QStringList() << QVariantMap() << -1;
    notify.setAutoStartService(true);
    return notify;
}

/// Whether the service reads markup in a notification's body ("body-markup"):
/// none when it could not be asked.
QCoro::Task<std::optional<bool>> readsBodyMarkup(QDBusConnection bus)
{
    const QDBusPendingReply<QStringList> reply = co_await QDBusPendingReply<QStringList>(
        bus.asyncCall(QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetCapabilities"))));
    if (!reply.isValid())
        co_return std::nullopt;
    co_return reply.value().contains(QStringLiteral("body-markup"));
}

/// Posts one notification whose body shows as written: a service that reads
/// markup would take a video named "<b>Launch</b>" or "R&D" as markup, so
/// for such a service the body is escaped. `markup` keeps its answer.
QCoro::Task<void> postAsWritten(QDBusConnection bus, std::shared_ptr<std::optional<bool>> markup, QString title,
                                QString body)
{
    if (!*markup)
        *markup = co_await readsBodyMarkup(bus);
    bus.asyncCall(notifyCall(title, markup->value_or(false) ? body.toHtmlEscaped() : body));
}

bool serviceMissing(const QDBusError& error)
{
    return error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::Disconnected;
}

} // namespace

DBusNotificationCentre::DBusNotificationCentre(QDBusConnection bus) : bus_(std::move(bus)) {}

void DBusNotificationCentre::post(const std::string&, const std::string& title, const std::string& body)
{
    detach(postAsWritten(bus_, readsMarkup_, QString::fromStdString(title), QString::fromStdString(body)));
}

QCoro::Task<NotificationStatus> DBusNotificationCentre::status()
{
    if (!bus_.isConnected() || !bus_.interface())
        co_return NotificationStatus::unavailable;
    const std::shared_ptr<bool> tested = tested_;
    QDBusMessage question = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    question << service;
    const QDBusPendingReply<bool> reply = co_await QDBusPendingReply<bool>(bus_.asyncCall(question));
    if (!reply.isValid() || !reply.value())
        co_return NotificationStatus::unavailable;
    co_return *tested ? NotificationStatus::authorized : NotificationStatus::notDetermined;
}

QCoro::Task<NotificationStatus> DBusNotificationCentre::requestAuthorization()
{
    if (!bus_.isConnected())
        co_return NotificationStatus::unavailable;
    const std::shared_ptr<bool> tested = tested_;
    const QDBusPendingReply<uint> reply = co_await QDBusPendingReply<uint>(
        bus_.asyncCall(notifyCall(QString::fromUtf8(testTitle), QString::fromUtf8(testBody))));
    if (reply.isError())
        co_return serviceMissing(reply.error()) ? NotificationStatus::unavailable : NotificationStatus::denied;
    *tested = true;
    co_return NotificationStatus::authorized;
}

} // namespace zoetra
