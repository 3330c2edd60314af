#pragma once

#include "app/notify/NotificationCentre.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace zoetra {
class AgentPermissions;
}

// The decisions of the permissions and ready steps, from plain values: the
// grant states of the two rows, the three autonomy presets over the agent
// permissions, and the texts built from paths and names.
namespace zoetra::permissionsPlan {

/// A permission row's state: "Allow", "Allowed", "Open Settings", or
/// "Not available" when the desktop has nothing that could grant it.
enum class Grant { unknown, granted, denied, unavailable };

/// The desktop's notification status as a row state: authorised and
/// provisional are granted, denied is denied, a desktop without a
/// notification service unavailable, the rest unknown.
Grant notificationGrant(NotificationStatus status);

/// The notifications row's detail, for its state.
std::string notificationsDetail(Grant grant);
/// What the notifications row says when no settings program of the desktop is known.
inline constexpr const char* notificationsSettingsHint =
    "Turn on notifications for Reelcraft in your desktop's settings, then come back.";
/// What the folder row says on "Open Settings": the desktop has no privacy setting for folders.
inline constexpr const char* folderSettingsHint =
    "Reelcraft can't write here. Choose another folder with Change\u2026, or make this one writable.";

/// How much the agent may do alone, in the order the cards show.
enum class Autonomy { ask, balanced, full };
inline constexpr std::array<Autonomy, 3> autonomies{Autonomy::ask, Autonomy::balanced, Autonomy::full};

struct Card {
    const char* title;
    const char* text;
};
Card card(Autonomy autonomy);

/// The preset the permissions match: approve-everything is full autonomy;
/// else any-command matches none; else web access is balanced, none is ask.
std::optional<Autonomy> highlighted(bool webAccess, bool anyCommand, bool approveEverything);
std::optional<Autonomy> highlighted(const AgentPermissions& permissions);

/// Writes a preset: approve-everything, then any-command (always off), then
/// web access, each a save of its own. The always-allow rules stay.
void apply(AgentPermissions& permissions, Autonomy autonomy);

/// The folder row's detail: the path with the home folder written "~", then
/// " · each video is a plain folder".
std::string folderDetail(const std::filesystem::path& folder, const std::string& home);

/// The ready step's line: the agent alone with the default model, else
/// "<agent> on <model>", then " is ready to animate. …".
std::string readyLine(const std::string& agentName, const std::string& modelLabel);

} // namespace zoetra::permissionsPlan
