/*
 * Decides what the agent cards say and allow, as functions of their arguments without widgets or
 * changing state. statusLine brings the parts together: it picks the kind of line and fills it
 * through shortVersion or installCommand. The id "custom" is special throughout and needs no
 * installation.
 */
#include "app/views/onboarding/AgentCardPlan.hpp"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>

namespace zoetra::agentCardPlan {
namespace {

// Looks at the first whole code point, so a character outside the basic plane is not judged by
// half a surrogate pair.
bool startsWithNumeric(const QString& word)
{
    const QList<uint> characters = word.toUcs4();
    return !characters.isEmpty() && QChar::isNumber(static_cast<char32_t>(characters.front()));
}

} // namespace

std::optional<std::string> installCommand(const std::string& harnessID)
{
    static const std::map<std::string, std::string> commands{
        {"claude-code", "npm install -g @anthropic-ai/claude-code"},
        {"codex", "npm install -g @openai/codex"},
        {"opencode", "npm install -g opencode-ai"},
    };
    const auto found = commands.find(harnessID);
    return found == commands.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string> shortVersion(const std::string& versionText)
{
    const QStringList words = QString::fromStdString(versionText).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto word = std::find_if(words.begin(), words.end(), startsWithNumeric);
    if (word == words.end())
        return std::nullopt;
    // For "tool 1.4.2 beta" the word "tool" is passed over and the result is "v1.4.2".
    return "v" + word->toStdString();
}

bool selectable(const std::string& harnessID, bool installed) { return installed || harnessID == "custom"; }

std::string cardName(const std::string& harnessID, const std::string& harnessName)
{
    return harnessID == "custom" ? "Any CLI agent" : harnessName;
}

bool showsSearchAgain(const std::vector<AgentChoice::Option>& options, const std::optional<std::string>& chosenID)
{
    // With no card chosen the comparison is false and the options decide. An empty list would then
    // give true; AgentStep hides the button itself in that case.
    if (chosenID == "custom")
        return false;
    return std::none_of(options.begin(), options.end(), [](const AgentChoice::Option& option) {
        return option.installation && option.id() != "custom";
    });
}

Status statusLine(const AgentChoice::Option& option, const CustomAgentConfig& custom)
{
    // Tested before the installation, so the custom card shows its command even if its option has
    // one.
    if (option.id() == "custom")
        return status::CustomCommand{custom.executable.empty() ? "Describe any command-line agent" : custom.executable};
    if (option.installation) {
        const auto version = option.installation->version ? shortVersion(*option.installation->version) : std::nullopt;
        return status::Detected{version ? "Detected \xC2\xB7 " + *version : "Detected"};
    }
    if (auto command = installCommand(option.id()))
        return status::Install{*command};
    // A missing agent without a known install command gets an empty status.
    return std::monostate{};
}

} // namespace zoetra::agentCardPlan
