#include "app/model/NotificationSettings.hpp"

#include <array>
#include <sstream>

namespace zoetra::notificationSettings {
namespace {

struct Known {
    const char* desktop;
    const char* command;
    std::vector<std::string> arguments;
};

/// The settings programs known to show a notifications page, by desktop.
const std::array<Known, 5> knownPrograms{{
    {"GNOME", "gnome-control-center", {"notifications"}},
    {"KDE", "systemsettings", {"kcm_notifications"}},
    {"KDE", "systemsettings5", {"kcm_notifications"}},
    {"X-Cinnamon", "cinnamon-settings", {"notifications"}},
    {"XFCE", "xfce4-notifyd-config", {}},
}};

bool named(const std::string& currentDesktops, const std::string& desktop)
{
    std::istringstream names(currentDesktops);
    for (std::string name; std::getline(names, name, ':');)
        if (name == desktop)
            return true;
    return false;
}

std::optional<Program> firstFound(const Locate& locate, const std::function<bool(const Known&)>& wanted)
{
    for (const Known& known : knownPrograms)
        if (wanted(known))
            if (auto executable = locate(known.command))
                return Program{*executable, known.arguments};
    return std::nullopt;
}

} // namespace

std::optional<Program> program(const std::string& currentDesktops, const Locate& locate)
{
    if (auto own = firstFound(locate, [&](const Known& known) { return named(currentDesktops, known.desktop); }))
        return own;
    return firstFound(locate, [](const Known&) { return true; });
}

} // namespace zoetra::notificationSettings
