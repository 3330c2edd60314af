#include "app/platform/PackageKitTransaction.hpp"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QCoro/QCoroDBusPendingReply>
#include <QCoro/QCoroSignal>

#include <memory>

namespace zoetra {
namespace {

const QString packageKitService = QStringLiteral("org.freedesktop.PackageKit");
const QString transactionInterface = QStringLiteral("org.freedesktop.PackageKit.Transaction");
/// The exit code of a transaction that succeeded.
constexpr uint exitSuccess = 1;

bool packageKitMissing(const QDBusError& error)
{
    return error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::Disconnected;
}

PackageKitTransaction::Result transactionFailure(const QDBusError& error)
{
    PackageKitTransaction::Result result;
    result.serviceMissing = packageKitMissing(error);
    result.error = error.message();
    return result;
}

} // namespace

QCoro::Task<PackageKitTransaction::Result> PackageKitTransaction::run(QDBusConnection bus, QString method,
                                                                      QVariantList arguments)
{
    if (!bus.isConnected())
        co_return Result{.serviceMissing = true, .error = bus.lastError().message()};
    const QDBusMessage create = QDBusMessage::createMethodCall(packageKitService, QStringLiteral("/org/freedesktop/PackageKit"),
                                                               packageKitService, QStringLiteral("CreateTransaction"));
    const QDBusPendingReply<QDBusObjectPath> created = co_await QDBusPendingReply<QDBusObjectPath>(bus.asyncCall(create));
    if (created.isError())
        co_return transactionFailure(created.error());
    const QString path = created.value().path();

    const auto transaction = std::make_unique<PackageKitTransaction>();
    PackageKitTransaction* state = transaction.get();
    bus.connect(packageKitService, path, transactionInterface, QStringLiteral("Package"), state,
                SLOT(takePackage(uint, QString, QString)));
    bus.connect(packageKitService, path, transactionInterface, QStringLiteral("ErrorCode"), state, SLOT(takeError(uint, QString)));
    bus.connect(packageKitService, path, transactionInterface, QStringLiteral("Finished"), state, SLOT(finish(uint, uint)));
    QDBusServiceWatcher watcher(packageKitService, bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, state, &PackageKitTransaction::serviceGone);

    QDBusMessage call = QDBusMessage::createMethodCall(packageKitService, path, transactionInterface, method);
    call.setArguments(arguments);
    const QDBusPendingReply<> started = co_await QDBusPendingReply<>(bus.asyncCall(call));
    // The bus drops the signal connections itself when the transaction object goes.
    if (started.isError())
        co_return transactionFailure(started.error());
    if (!state->finished_)
        co_await qCoro(state, &PackageKitTransaction::ended);
    co_return state->result_;
}

QString PackageKitTransaction::name(const QString& packageId) { return packageId.section(QLatin1Char(';'), 0, 0); }

QString PackageKitTransaction::version(const QString& packageId) { return packageId.section(QLatin1Char(';'), 1, 1); }

void PackageKitTransaction::takePackage(uint, const QString& packageId, const QString&)
{
    result_.packages.push_back(packageId);
}

void PackageKitTransaction::takeError(uint, const QString& details) { result_.error = details; }

void PackageKitTransaction::finish(uint exit, uint)
{
    if (finished_)
        return;
    finished_ = true;
    result_.succeeded = exit == exitSuccess;
    if (!result_.succeeded && result_.error.isEmpty())
        result_.error = QStringLiteral("The package service stopped the transaction.");
    emit ended();
}

void PackageKitTransaction::serviceGone()
{
    result_.error = QStringLiteral("The package service stopped.");
    finish(0, 0);
}

} // namespace zoetra
