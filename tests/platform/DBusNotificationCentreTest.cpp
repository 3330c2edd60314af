#include "app/platform/DBusNotificationCentre.hpp"

#include "testing/PrivateSessionBus.hpp"
#include "testing/RunTask.hpp"
#include "testing/WaitUntil.hpp"

#include <QDBusConnection>
#include <QDBusContext>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// A notification service of our own on a private session bus, keeping what it is sent.
class RecordingNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString application;
        uint replaces;
        QString summary;
        QString body;
        int timeout;
    };
    std::vector<Call> calls;
    /// Refuses every notification with an error, as a service that blocks the application.
    bool refuses = false;
    /// What the service says it can do ("body-markup": it reads markup in a body).
    QStringList capabilities;

public slots:
    QStringList GetCapabilities() const { return capabilities; }
    uint Notify(const QString& application, uint replaces, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int timeout)
    {
        calls.push_back({application, replaces, summary, body, timeout});
        if (refuses)
            sendErrorReply(QDBusError::AccessDenied, "notifications are off for this application");
        return static_cast<uint>(calls.size());
    }
};

TEST(DBusNotificationCentre, postsEachNotificationOnItsOwnAndKnowsWhetherAServiceRuns)
{
    test::PrivateSessionBus bus;
    QDBusConnection client = bus.connect("notifier-client");
    ASSERT_TRUE(client.isConnected()) << "dbus-daemon could not start";
    DBusNotificationCentre centre(client);
    EXPECT_EQ(test::runTask(centre.status()), NotificationStatus::unavailable) << "no service on the bus yet";

    QDBusConnection serviceSide = bus.connect("notifier-service");
    RecordingNotificationService service;
    ASSERT_TRUE(serviceSide.registerObject("/org/freedesktop/Notifications", &service, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceSide.registerService("org.freedesktop.Notifications"));
    EXPECT_EQ(test::runTask(centre.status()), NotificationStatus::notDetermined) << "nothing was asked yet";

    centre.post("A", "Export finished", "Launch film.mp4");
    centre.post("B", "Export finished", "Launch film.mp4");
    test::waitUntil([&service] { return service.calls.size() >= 2; });
    ASSERT_EQ(service.calls.size(), 2u);
    for (const auto& call : service.calls) {
        EXPECT_EQ(call.application, "Reelcraft");
        EXPECT_EQ(call.replaces, 0u) << "a notification of its own, replacing none";
        EXPECT_EQ(call.summary, "Export finished");
        EXPECT_EQ(call.body, "Launch film.mp4");
        EXPECT_EQ(call.timeout, -1);
    }
    QDBusConnection::disconnectFromBus("notifier-service");
    QDBusConnection::disconnectFromBus("notifier-client");
}

TEST(DBusNotificationCentre, withoutASessionBusNothingIsShownAndNothingFails)
{
    DBusNotificationCentre centre(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus"));
    centre.post("A", "Export finished", "film.mp4");
    EXPECT_EQ(test::runTask(centre.status()), NotificationStatus::unavailable);
    EXPECT_EQ(test::runTask(centre.requestAuthorization()), NotificationStatus::unavailable);
    QDBusConnection::disconnectFromBus("no-bus");
}

TEST(DBusNotificationCentre, aBodyShowsAsWrittenWhetherOrNotTheServiceReadsMarkup)
{
    struct Case {
        const char* name;
        QStringList capabilities;
        QString sent;
    };
    const QString body = QStringLiteral("<b>R&D</b> <img src=\"file:///etc/passwd\">.mp4");
    const Case cases[] = {
        {"plain text only", {QStringLiteral("body"), QStringLiteral("actions")}, body},
        {"markup read", {QStringLiteral("body"), QStringLiteral("body-markup")},
         QStringLiteral("&lt;b&gt;R&amp;D&lt;/b&gt; &lt;img src=&quot;file:///etc/passwd&quot;&gt;.mp4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PrivateSessionBus bus;
        QDBusConnection client = bus.connect("markup-client");
        ASSERT_TRUE(client.isConnected()) << "dbus-daemon could not start";
        QDBusConnection serviceSide = bus.connect("markup-service");
        RecordingNotificationService service;
        service.capabilities = c.capabilities;
        ASSERT_TRUE(serviceSide.registerObject("/org/freedesktop/Notifications", &service, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serviceSide.registerService("org.freedesktop.Notifications"));
        DBusNotificationCentre centre(client);
        centre.post("A", "Export finished", body.toStdString());
        centre.post("B", "Your video is ready", body.toStdString());
        test::waitUntil([&service] { return service.calls.size() >= 2; });
        ASSERT_EQ(service.calls.size(), 2u);
        EXPECT_EQ(service.calls[0].summary, "Export finished") << "in the order posted";
        for (const auto& call : service.calls)
            EXPECT_EQ(call.body, c.sent);
        QDBusConnection::disconnectFromBus("markup-service");
        QDBusConnection::disconnectFromBus("markup-client");
    }
}

TEST(DBusNotificationCentre, askingPostsATestNotificationAndTheServicesAnswerDecides)
{
    struct Case {
        const char* name;
        std::optional<bool> refuses; ///< none: no service on the bus
        NotificationStatus answer;
        NotificationStatus statusAfter;
    };
    const Case cases[] = {
        {"the service takes it", false, NotificationStatus::authorized, NotificationStatus::authorized},
        {"the service refuses it", true, NotificationStatus::denied, NotificationStatus::notDetermined},
        {"no service", std::nullopt, NotificationStatus::unavailable, NotificationStatus::unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PrivateSessionBus bus;
        QDBusConnection client = bus.connect("asking-client");
        ASSERT_TRUE(client.isConnected()) << "dbus-daemon could not start";
        QDBusConnection serviceSide = bus.connect("asking-service");
        RecordingNotificationService service;
        service.refuses = c.refuses.value_or(false);
        if (c.refuses) {
            ASSERT_TRUE(serviceSide.registerObject("/org/freedesktop/Notifications", &service,
                                                   QDBusConnection::ExportAllSlots));
            ASSERT_TRUE(serviceSide.registerService("org.freedesktop.Notifications"));
        }
        DBusNotificationCentre centre(client);
        EXPECT_EQ(test::runTask(centre.requestAuthorization()), c.answer);
        EXPECT_EQ(test::runTask(centre.status()), c.statusAfter);
        if (c.refuses) {
            ASSERT_EQ(service.calls.size(), 1u);
            EXPECT_EQ(service.calls[0].summary, DBusNotificationCentre::testTitle);
            EXPECT_EQ(service.calls[0].body, DBusNotificationCentre::testBody);
        }
        QDBusConnection::disconnectFromBus("asking-service");
        QDBusConnection::disconnectFromBus("asking-client");
    }
}

} // namespace
} // namespace zoetra

#include "DBusNotificationCentreTest.moc"
