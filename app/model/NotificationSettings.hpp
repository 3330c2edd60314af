#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Which program opens the desktop's notification settings. Each desktop
// brings its own settings program; the one of the desktop the user runs
// comes first.
namespace zoetra::notificationSettings {

struct Program {
    std::filesystem::path executable;
    std::vector<std::string> arguments;

    friend bool operator==(const Program&, const Program&) = default;
};

/// Finds a program by its command name; none when it is not installed.
using Locate = std::function<std::optional<std::filesystem::path>(const std::string& name)>;

/// The notification settings program: the first known one of a desktop named
/// in `currentDesktops` (XDG_CURRENT_DESKTOP, such as "ubuntu:GNOME") that
/// `locate` finds, else the first known one it finds at all; none when it
/// finds none.
std::optional<Program> program(const std::string& currentDesktops, const Locate& locate);

} // namespace zoetra::notificationSettings
