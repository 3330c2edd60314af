/*
 * Turns plain values into what the permissions and ready steps show: row states, preset cards and
 * sentences. highlighted() and apply() are a pair: one reads a preset from three permission
 * switches, the other writes them, and a preset just applied is the one read back. The functions
 * keep no state of their own.
 */
#include "app/views/onboarding/PermissionsPlan.hpp"

#include "kit/agents/AgentPermissions.hpp"

namespace zoetra::permissionsPlan {

Grant notificationGrant(NotificationStatus status)
{
    switch (status) {
    case NotificationStatus::authorized:
    case NotificationStatus::provisional:
        return Grant::granted;
    case NotificationStatus::denied:
        return Grant::denied;
    case NotificationStatus::unavailable:
        return Grant::unavailable;
    // Listed by name without a default, so compilers that check enum switches can point out a
    // status added later.
    case NotificationStatus::notDetermined:
    case NotificationStatus::ephemeral:
        break;
    }
    return Grant::unknown;
}

std::string notificationsDetail(Grant grant)
{
    if (grant == Grant::unavailable)
        return "This desktop shows no notifications. Reelcraft works without them.";
    return "Hear when a video finishes animating or exporting.";
}

Card card(Autonomy autonomy)
{
    switch (autonomy) {
    case Autonomy::ask:
        return {"Ask me first", "Approve every download and command."};
    case Autonomy::balanced:
        return {"Recommended", "Fetches fonts, logos and images itself. Asks before anything else."};
    case Autonomy::full:
        break;
    }
    return {"Full autonomy", "Never stops to ask. Fastest, with the least oversight."};
}

std::optional<Autonomy> highlighted(bool webAccess, bool anyCommand, bool approveEverything)
{
    // The order decides: with approve-everything on, the other two switches don't matter. Web
    // access and any-command alone match no preset.
    if (approveEverything)
        return Autonomy::full;
    if (anyCommand)
        return std::nullopt;
    return webAccess ? Autonomy::balanced : Autonomy::ask;
}

std::optional<Autonomy> highlighted(const AgentPermissions& permissions)
{
    return highlighted(permissions.webAccess(), permissions.anyCommand(), permissions.approveEverything());
}

// Between the saves the switches can match another preset: from full to ask they read as balanced
// until web access is turned off.
void apply(AgentPermissions& permissions, Autonomy autonomy)
{
    permissions.setApproveEverything(autonomy == Autonomy::full);
    permissions.setAnyCommand(false);
    permissions.setWebAccess(autonomy != Autonomy::ask);
}

std::string folderDetail(const std::filesystem::path& folder, const std::string& home)
{
    std::string path = folder.string();
    // An empty home would match at each position and the loop would insert "~" without end.
    if (!home.empty())
        for (auto at = path.find(home); at != std::string::npos; at = path.find(home, at + 1))
            path = path.substr(0, at) + "~" + path.substr(at + home.size());
    return path + " \u00B7 each video is a plain folder";
}

std::string readyLine(const std::string& agentName, const std::string& modelLabel)
{
    // The default model is recognised by this exact label text.
    const std::string agent = modelLabel == "Default model" ? agentName : agentName + " on " + modelLabel;
    return agent + " is ready to animate. Start with a sentence \u2014 the agent drafts a storyboard before "
                   "anything moves.";
}

} // namespace zoetra::permissionsPlan
