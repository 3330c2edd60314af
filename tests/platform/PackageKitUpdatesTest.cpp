// The update check against a PackageKit of our own on a private bus, which
// answers each transaction from a table.
#include "app/platform/PackageKitUpdates.hpp"

#include "testing/PrivateSessionBus.hpp"
#include "testing/RunTask.hpp"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace zoetra {
namespace {

/// What the stand-in package service knows, and what it was asked.
struct PackageFacts {
    std::optional<QString> installed{};    ///< the installed reelcraft package's id
    std::vector<QString> updates{};        ///< the ids of the packages with updates
    std::optional<QString> refreshError{}; ///< RefreshCache fails with these words
    std::vector<QString> calls{};
};

/// One transaction: names packages and finishes after the method call returned, as PackageKit does.
class StubTransaction : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Transaction")

public:
    StubTransaction(PackageFacts& facts, QObject* parent) : QObject(parent), facts_(facts) {}

signals:
    void Package(uint info, const QString& package_id, const QString& summary);
    void ErrorCode(uint code, const QString& details);
    void Finished(uint exit, uint runtime);

public slots:
    void Resolve(qulonglong filter, const QStringList& names)
    {
        facts_.calls.push_back(QStringLiteral("Resolve %1 %2").arg(filter).arg(names.join(',')));
        answer(facts_.installed ? std::vector{*facts_.installed} : std::vector<QString>{}, std::nullopt);
    }
    void RefreshCache(bool force)
    {
        facts_.calls.push_back(QStringLiteral("RefreshCache %1").arg(force));
        answer({}, facts_.refreshError);
    }
    void GetUpdates(qulonglong filter)
    {
        facts_.calls.push_back(QStringLiteral("GetUpdates %1").arg(filter));
        answer(facts_.updates, std::nullopt);
    }

private:
    void answer(std::vector<QString> packages, std::optional<QString> error)
    {
        QTimer::singleShot(0, this, [this, packages, error] {
            for (const QString& id : packages)
                emit Package(11, id, QStringLiteral("a package"));
            if (error)
                emit ErrorCode(13, *error);
            emit Finished(error ? 2 : 1, 5);
        });
    }

    PackageFacts& facts_;
};

class StubPackageKit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit")

public:
    StubPackageKit(QDBusConnection bus, PackageFacts& facts) : bus_(std::move(bus)), facts_(facts) {}

public slots:
    QDBusObjectPath CreateTransaction()
    {
        const QString path = QStringLiteral("/%1_stub").arg(++made_);
        bus_.registerObject(path, new StubTransaction(facts_, this),
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection bus_;
    PackageFacts& facts_;
    int made_ = 0;
};

TEST(PackageKitUpdates, theInstalledPackageIsComparedWithTheRefreshedUpdates)
{
    using Outcome = UpdateCheck::Outcome;
    const QString resolve = "Resolve 4 reelcraft";
    const QString refresh = "RefreshCache 0";
    const QString getUpdates = "GetUpdates 2";
    struct Case {
        const char* name;
        std::optional<PackageFacts> facts; ///< none: no package service on the bus
        UpdateCheck found;
        std::vector<QString> calls;
    };
    const Case cases[] = {
        {"up to date",
         PackageFacts{.installed = "reelcraft;1.2.0-1;amd64;installed:debian", .updates = {"libav;6.0;amd64;debian"}},
         {.outcome = Outcome::upToDate, .installedVersion = "1.2.0-1"},
         {resolve, refresh, getUpdates}},
        {"a newer package",
         PackageFacts{.installed = "reelcraft;1.2.0-1;amd64;installed:debian",
                      .updates = {"libav;6.0;amd64;debian", "reelcraft;1.3.0-1;amd64;debian"}},
         {.outcome = Outcome::available, .installedVersion = "1.2.0-1", .availableVersion = "1.3.0-1"},
         {resolve, refresh, getUpdates}},
        {"not installed from a package", PackageFacts{}, {.outcome = Outcome::notPackaged}, {resolve}},
        {"a failed refresh and nothing cached",
         PackageFacts{.installed = "reelcraft;1.2.0-1;amd64;installed:debian", .refreshError = "offline"},
         {.outcome = Outcome::failed, .details = "offline"},
         {resolve, refresh, getUpdates}},
        {"a failed refresh with a newer package cached",
         PackageFacts{.installed = "reelcraft;1.2.0-1;amd64;installed:debian",
                      .updates = {"reelcraft;1.3.0-1;amd64;debian"},
                      .refreshError = "offline"},
         {.outcome = Outcome::available, .installedVersion = "1.2.0-1", .availableVersion = "1.3.0-1"},
         {resolve, refresh, getUpdates}},
        {"no package service", std::nullopt, {.outcome = Outcome::noPackageService}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PrivateSessionBus bus;
        QDBusConnection client = bus.connect("updates-client");
        ASSERT_TRUE(client.isConnected()) << "dbus-daemon could not start";
        QDBusConnection serviceSide = bus.connect("package-service");
        PackageFacts facts = c.facts.value_or(PackageFacts{});
        StubPackageKit packageKit(serviceSide, facts);
        if (c.facts) {
            ASSERT_TRUE(serviceSide.registerObject("/org/freedesktop/PackageKit", &packageKit,
                                                   QDBusConnection::ExportAllSlots));
            ASSERT_TRUE(serviceSide.registerService("org.freedesktop.PackageKit"));
        }
        PackageKitUpdates updates(client);
        EXPECT_EQ(test::runTask(updates.check()), c.found);
        EXPECT_EQ(facts.calls, c.calls);
        QDBusConnection::disconnectFromBus("package-service");
        QDBusConnection::disconnectFromBus("updates-client");
    }
}

TEST(PackageKitUpdates, withoutASystemBusThereIsNoPackageService)
{
    PackageKitUpdates updates(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-system-bus"));
    EXPECT_EQ(test::runTask(updates.check()).outcome, UpdateCheck::Outcome::noPackageService);
    QDBusConnection::disconnectFromBus("no-system-bus");
}

} // namespace
} // namespace zoetra

#include "PackageKitUpdatesTest.moc"
