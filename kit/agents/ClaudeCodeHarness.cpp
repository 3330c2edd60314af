/*
 * Turns a model choice, optional tooling and a project folder into a Claude Code session.
 * startSession gathers the arguments and variables first, then waits for the shell environment,
 * lays its own variables over it and hands everything to StreamingCLISession. That session gets
 * two callables: one builds the command line of a turn, the other turns output lines into events.
 */
#include "kit/agents/ClaudeCodeHarness.hpp"

#include "kit/agents/AgentDetection.hpp"
#include "kit/agents/StreamingCLISession.hpp"
#include "kit/core/agents/ClaudeCode.hpp"
#include "kit/core/text/Uuid.hpp"

#include <algorithm>

namespace zoetra {

ClaudeCodeHarness::ClaudeCodeHarness(AgentModelChoice modelChoice, std::vector<std::string> extraArguments,
                                     std::shared_ptr<ShellEnvironment> shell)
    : modelChoice_(std::move(modelChoice)), extraArguments_(std::move(extraArguments)), shell_(std::move(shell))
{
}

QCoro::Task<std::optional<AgentInstallation>> ClaudeCodeHarness::detect() const
{
    return detectAgent(program(), "claude-code", shell_);
}

QCoro::Task<std::vector<AgentModel>> ClaudeCodeHarness::models(AgentInstallation) const
{
    // The list comes from ClaudeCodeCommandLine, so the program is not run and the installation
    // goes unused.
    co_return ClaudeCodeCommandLine::models();
}

QCoro::Task<std::shared_ptr<AgentSession>> ClaudeCodeHarness::startSession(AgentInstallation installation,
                                                                           std::filesystem::path project, SessionScope,
                                                                           std::optional<std::string> resumeID,
                                                                           std::optional<AgentTooling> tooling) const
{
    std::vector<std::string> sessionArguments = ClaudeCodeCommandLine::modelArguments(modelChoice_);
    std::map<std::string, std::string> sessionVariables = ClaudeCodeCommandLine::projectEnvironment();
    // Switched-off tools win over tooling: when both apply, the tooling arguments and variables
    // are left out.
    if (toolsSwitchedOff()) {
        const auto toolFree = ClaudeCodeCommandLine::toolFreeArguments();
        sessionArguments.insert(sessionArguments.end(), toolFree.begin(), toolFree.end());
    } else if (tooling) {
        const auto toolingArguments = ClaudeCodeCommandLine::toolingArguments(*tooling);
        sessionArguments.insert(sessionArguments.end(), toolingArguments.begin(), toolingArguments.end());
        // std::map::merge keeps entries already present, so a project variable wins over a tooling
        // variable of the same name.
        sessionVariables.merge(ClaudeCodeCommandLine::toolingEnvironment(*tooling));
    }
    // The project folder's own configuration (a received project's hooks, say) starts nothing.
    const auto projectArguments = ClaudeCodeCommandLine::projectArguments(project);
    sessionArguments.insert(sessionArguments.end(), projectArguments.begin(), projectArguments.end());
    sessionArguments.insert(sessionArguments.end(), extraArguments_.begin(), extraArguments_.end());
    // A coroutine member function keeps just the this pointer, so what is needed after the
    // suspension is copied into locals first. No member is read after the co_await.
    const auto shell = shell_;

    auto environment = co_await shell->resolve();
    // Assignment replaces a value of the same name from the user's shell.
    for (auto& [name, value] : sessionVariables)
        environment[name] = value;

    std::string sessionID;
    if (resumeID) {
        sessionID = *resumeID;
    } else {
        // A new conversation gets its id here, before the first turn, so the session knows it
        // without waiting for the program's output. A resumed one keeps the given id unchanged.
        sessionID = makeUuidString();
        std::transform(sessionID.begin(), sessionID.end(), sessionID.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    const bool resuming = resumeID.has_value();
    co_return StreamingCLISession::create(
        installation.executable, project, std::move(environment), sessionID, resuming,
        [sessionArguments](const AgentMessage& message, const std::optional<std::string>& currentID, bool hasTurns) {
            return ClaudeCodeCommandLine::turn(message, currentID.value_or(""), hasTurns, sessionArguments);
        },
        [parser = std::make_shared<ClaudeStreamParser>(resuming)](const std::string& line) {
            // The parser is held by shared pointer so that copies of this callable go on feeding
            // one parser, which belongs to this session alone.
            return parser->events(line);
        },
        true);
}

} // namespace zoetra
