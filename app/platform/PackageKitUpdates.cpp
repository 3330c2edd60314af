#include "app/platform/PackageKitUpdates.hpp"

#include "app/platform/PackageKitTransaction.hpp"

#include <QStringList>

#include <optional>

namespace zoetra {
namespace {

// PackageKit's filters go as a bit field, one bit per filter number.
constexpr quint64 filterNone = quint64(1) << 1;
constexpr quint64 filterInstalled = quint64(1) << 2;

/// The version of our package among the ids, if it is there.
std::optional<std::string> ourVersion(const std::vector<QString>& packageIds)
{
    for (const QString& id : packageIds)
        if (PackageKitTransaction::name(id) == QLatin1String(PackageKitUpdates::packageName))
            return PackageKitTransaction::version(id).toStdString();
    return std::nullopt;
}

UpdateCheck checkFailure(const PackageKitTransaction::Result& result)
{
    if (result.serviceMissing)
        return {.outcome = UpdateCheck::Outcome::noPackageService};
    return {.outcome = UpdateCheck::Outcome::failed, .details = result.error.toStdString()};
}

} // namespace

PackageKitUpdates::PackageKitUpdates(QDBusConnection bus) : bus_(std::move(bus)) {}

QCoro::Task<UpdateCheck> PackageKitUpdates::check()
{
    const QDBusConnection bus = bus_;
    const QVariantList resolve{filterInstalled, QStringList{QString::fromLatin1(packageName)}};
    const auto installed = co_await PackageKitTransaction::run(bus, QStringLiteral("Resolve"), resolve);
    if (!installed.succeeded)
        co_return checkFailure(installed);
    const std::optional<std::string> installedVersion = ourVersion(installed.packages);
    if (!installedVersion)
        co_return UpdateCheck{.outcome = UpdateCheck::Outcome::notPackaged};

    const QVariantList refresh{false};
    const auto refreshed = co_await PackageKitTransaction::run(bus, QStringLiteral("RefreshCache"), refresh);
    if (refreshed.serviceMissing)
        co_return checkFailure(refreshed);
    const QVariantList updatesFilter{filterNone};
    const auto updates = co_await PackageKitTransaction::run(bus, QStringLiteral("GetUpdates"), updatesFilter);
    if (!updates.succeeded)
        co_return checkFailure(updates);
    if (const std::optional<std::string> newer = ourVersion(updates.packages))
        co_return UpdateCheck{.outcome = UpdateCheck::Outcome::available,
                              .installedVersion = *installedVersion,
                              .availableVersion = *newer};
    if (!refreshed.succeeded)
        co_return checkFailure(refreshed);
    co_return UpdateCheck{.outcome = UpdateCheck::Outcome::upToDate, .installedVersion = *installedVersion};
}

} // namespace zoetra
