/*
 * Turns the outcome of a connection check into the words and symbols of the model step, without
 * touching a widget. finished() reduces an outcome to a State, folding four kinds of failure into
 * one phase with a ready sentence; row() later turns that State into what is shown. The seconds
 * stay a number until row(), so they can be written anew when the locale changes, while a
 * failure's sentence is fixed once made.
 */
#include "app/views/onboarding/ConnectionStatus.hpp"

namespace zoetra::connectionStatus {
namespace {

using Phase = State::Phase;

State failedWith(std::string text) { return {Phase::failed, 0, std::move(text)}; }

/// "<name> isn't installed.", then where it was looked for.
std::string notInstalled(const std::string& name, const std::string& program)
{
    const std::string text = name + " isn't installed.";
    if (program.empty())
        return text;
    // A slash marks a path, so that one place is named: "/opt/bin/agent" gives "no program ... at
    // /opt/bin/agent", while a bare "agent" falls through to the sentence about the PATH.
    if (program.find('/') != std::string::npos)
        return text + " There is no program Reelcraft can run at " + program + ".";
    return text + " Reelcraft looked for " + program + " on your PATH and in the usual install folders.";
}

} // namespace

State finished(const AgentConnectionCheck::Outcome& outcome, const std::string& name)
{
    using Check = AgentConnectionCheck;
    if (const auto* replied = std::get_if<Check::Replied>(&outcome))
        return {Phase::passed, replied->seconds, {}};
    if (const auto* failed = std::get_if<Check::Failed>(&outcome))
        return failedWith(failed->message);
    if (const auto* missing = std::get_if<Check::NotInstalled>(&outcome))
        return failedWith(notInstalled(name, missing->program));
    if (std::holds_alternative<Check::NoReply>(outcome))
        return failedWith(name + " didn't reply.");
    // Whatever alternative is left counts as the timeout, so a new kind of outcome needs its own
    // test above this line.
    return failedWith(name + " didn't answer within two minutes, so it was stopped.");
}

// 12.34 becomes "12.3", or "12,3" where the locale has a decimal comma.
QString secondsText(double seconds, const QLocale& locale) { return locale.toString(seconds, 'f', 1); }

Row row(const State& state, const std::string& name, const QLocale& locale)
{
    const QString agent = QString::fromStdString(name);
    switch (state.phase) {
    case Phase::idle:
        return {QStringLiteral("bolt.horizontal.circle"), QStringLiteral("Make sure ") + agent + QStringLiteral(" is signed in and answers."),
                QStringLiteral("Check connection")};
    case Phase::running:
        // The false disables the button, so the row can't start a second check while one runs.
        return {{}, QStringLiteral("Saying hello to ") + agent + QStringLiteral("\u2026"), QStringLiteral("Check again"), false};
    case Phase::passed:
        return {QStringLiteral("checkmark.circle.fill"),
                QStringLiteral("Connected \u2014 ") + agent + QStringLiteral(" replied in ") + secondsText(state.seconds, locale) +
                    QStringLiteral("s"),
                QStringLiteral("Check again")};
    case Phase::failed:
        // Leaves the switch for the return below it, which gives the function a result even for a
        // phase without a case.
        break;
    }
    return {QStringLiteral("exclamationmark.triangle.fill"), QString::fromStdString(state.failure), QStringLiteral("Check again")};
}

std::string agentName(const std::vector<AgentChoice::Option>& options, const std::string& agentID)
{
    for (const auto& option : options)
        if (option.id() == agentID)
            return option.harness->name();
    // Worded to fit into the middle of a sentence, as in "Saying hello to your agent".
    return "your agent";
}

Header header(const std::string& agentID)
{
    if (agentID == "custom")
        return {QStringLiteral("Check your agent"),
                QStringLiteral("Reelcraft sends it one short message to make sure it answers.")};
    return {QStringLiteral("Pick the model it runs"),
            QStringLiteral("Switch any time from the chat. Bigger models plan richer videos; faster ones are great for "
                           "quick edits.")};
}

} // namespace zoetra::connectionStatus
