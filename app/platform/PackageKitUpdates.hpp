#pragma once

#include "app/model/SoftwareUpdates.hpp"

#include <QDBusConnection>

namespace zoetra {

/// Newer versions of Reelcraft from the system's package service, PackageKit,
/// on the system bus: the installed "reelcraft" package is looked up, the
/// package lists are refreshed, and the updates are searched for that package.
/// Every call is asynchronous.
class PackageKitUpdates : public SoftwareUpdates {
public:
    /// The package this program comes in.
    static constexpr const char* packageName = "reelcraft";

    explicit PackageKitUpdates(QDBusConnection bus = QDBusConnection::systemBus());

    /// Without PackageKit: no package service. Without the installed package:
    /// not packaged. A refresh that fails still lets the cached lists name a
    /// newer package; when they name none, the check failed with the refresh's words.
    QCoro::Task<UpdateCheck> check() override;

private:
    QDBusConnection bus_;
};

} // namespace zoetra
