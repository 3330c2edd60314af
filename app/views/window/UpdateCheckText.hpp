#pragma once

#include "app/model/SoftwareUpdates.hpp"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What "Check for Updates…" says, and the software store it offers to open.
namespace zoetra::updateCheckText {

/// The note's title, and its text while the package service is asked.
inline constexpr const char* title = "Check for Updates";
inline constexpr const char* checking = "Checking for updates\u2026";
/// The button that opens the software store.
inline constexpr const char* openSoftware = "Open Software";

/// The note's text for what the check found.
QString sentence(const UpdateCheck& check);

/// A desktop's software store, started on its updates page.
struct Store {
    QString program;
    QStringList arguments;

    friend bool operator==(const Store&, const Store&) = default;
};

/// GNOME Software or KDE Discover, the first that `locate` finds (it answers a
/// program's path, empty when it is not installed); none when neither is.
std::optional<Store> softwareStore(const std::function<QString(const QString& name)>& locate);

} // namespace zoetra::updateCheckText
