/*
 * Translates agent options, the custom agent's configuration and connection outcomes into the
 * texts and flags the settings pane draws. The functions are independent and keep no state, so
 * callers ask again after a change. The id "custom" is tested throughout because that agent is
 * judged by its configured program and not by a detected installation.
 */
#include "app/views/agentsetup/AgentSetupPlan.hpp"

#include <QString>

namespace zoetra::agentSetupPlan {
namespace {

/// The first `count` characters (not bytes) of UTF-8 text.
std::string leadingCharacters(const std::string& text, int count)
{
    // In UCS-4 one element is one code point, so a cut at 60 cannot split a UTF-8 sequence or a
    // surrogate pair. It can still part a letter from a combining mark that follows it.
    const QList<uint> characters = QString::fromStdString(text).toUcs4();
    if (characters.size() <= count)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), count).toStdString();
}

} // namespace

std::optional<std::string> current(const std::optional<std::string>& choice,
                                   const std::optional<AgentChoice::Option>& selected)
{
    if (choice)
        return choice;
    if (selected)
        return selected->id();
    return std::nullopt;
}

bool usable(const std::string& harnessID, const std::vector<AgentChoice::Option>& options,
            const CustomAgentConfig& custom)
{
    // The custom agent is settled before the options are searched, so it can be usable even when
    // the list has no entry for it.
    if (harnessID == "custom")
        return !custom.executable.empty();
    for (const auto& option : options)
        if (option.id() == harnessID)
            return option.installation.has_value();
    // An id with no matching option counts as unusable, which is also the answer while the list is
    // empty.
    return false;
}

std::string title(const AgentChoice::Option& option)
{
    return option.id() == "custom" ? "Custom CLI" : option.harness->name();
}

bool detected(const AgentChoice::Option& option) { return option.installation && option.id() != "custom"; }

bool enabled(const AgentChoice::Option& option) { return option.installation || option.id() == "custom"; }

std::string detail(const AgentChoice::Option& option, const CustomAgentConfig& custom)
{
    // The custom case must come before the installation check, or a custom agent without an
    // installation would read "Not detected".
    if (option.id() == "custom")
        return custom.executable.empty() ? "Any command-line agent" : custom.executable;
    if (!option.installation)
        return "Not detected";
    const std::string path = option.installation->executable.string();
    return option.installation->version ? path + " \u00B7 " + *option.installation->version : path;
}

TestResult testResult(const AgentConnectionCheck::Outcome& outcome, const std::string& executable)
{
    using Check = AgentConnectionCheck;
    if (const auto* replied = std::get_if<Check::Replied>(&outcome))
        return test::Passed{leadingCharacters(replied->reply, shownReplyLength)};
    if (const auto* failed = std::get_if<Check::Failed>(&outcome))
        return test::Failed{failed->message};
    if (std::holds_alternative<Check::NotInstalled>(outcome))
        return test::Failed{"Can't run " + executable};
    if (std::holds_alternative<Check::NoReply>(outcome))
        return test::Failed{"No reply"};
    // This is reached for an outcome that matches none of the four alternatives tested above, so
    // an alternative added to Outcome would also read as this timeout unless it gets its own
    // branch.
    return test::Failed{"No reply within two minutes; the agent was stopped."};
}

} // namespace zoetra::agentSetupPlan
