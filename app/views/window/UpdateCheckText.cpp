#include "app/views/window/UpdateCheckText.hpp"

#include <array>

namespace zoetra::updateCheckText {

QString sentence(const UpdateCheck& check)
{
    const QString installed = QString::fromStdString(check.installedVersion);
    switch (check.outcome) {
    case UpdateCheck::Outcome::upToDate:
        return QStringLiteral("Reelcraft %1 is up to date.").arg(installed);
    case UpdateCheck::Outcome::available:
        return QStringLiteral("Reelcraft %1 is available (you have %2). Install it with your system's software "
                              "updates.")
            .arg(QString::fromStdString(check.availableVersion), installed);
    case UpdateCheck::Outcome::notPackaged:
        return QStringLiteral("This copy of Reelcraft wasn't installed from a package, so the system's package "
                              "service doesn't update it. Get a newer version where this one came from.");
    case UpdateCheck::Outcome::noPackageService:
        return QStringLiteral("Updates can't be checked here: the system's package service (PackageKit) isn't "
                              "available. Update Reelcraft with your package manager, for example with "
                              "\"sudo apt update && sudo apt upgrade\".");
    case UpdateCheck::Outcome::failed:
        break;
    }
    return QStringLiteral("Updates couldn't be checked. The package service said: %1")
        .arg(QString::fromStdString(check.details));
}

std::optional<Store> softwareStore(const std::function<QString(const QString& name)>& locate)
{
    const std::array<std::pair<const char*, QStringList>, 2> stores{{
        {"gnome-software", {QStringLiteral("--mode=updates")}},
        {"plasma-discover", {QStringLiteral("--mode"), QStringLiteral("update")}},
    }};
    for (const auto& [name, arguments] : stores) {
        const QString program = locate(QString::fromLatin1(name));
        if (!program.isEmpty())
            return Store{program, arguments};
    }
    return std::nullopt;
}

} // namespace zoetra::updateCheckText
