/*
 * Connects OpenCode to the common session machinery. Models come from running the program's
 * "models" command, and a failed run yields an empty list. startSession adjusts the shell
 * environment in two steps, tool-free settings first and project exclusion second, then creates a
 * session whose turns carry the chosen model. Tooling passed in is not used.
 */
#include "kit/agents/OpenCodeHarness.hpp"

#include "kit/agents/AgentDetection.hpp"
#include "kit/agents/StreamingCLISession.hpp"
#include "kit/core/agents/OpenCode.hpp"
#include "kit/support/ProcessRunner.hpp"

namespace zoetra {

OpenCodeHarness::OpenCodeHarness(AgentModelChoice modelChoice, std::shared_ptr<ShellEnvironment> shell)
    : modelChoice_(std::move(modelChoice)), shell_(std::move(shell))
{
}

QCoro::Task<std::optional<AgentInstallation>> OpenCodeHarness::detect() const
{
    return detectAgent(program(), "opencode", shell_);
}

QCoro::Task<std::vector<AgentModel>> OpenCodeHarness::models(AgentInstallation installation) const
{
    using namespace std::chrono_literals;
    ProcessSpec command;
    command.executable = installation.executable;
    command.arguments.push_back("models");
    // Keeps the environment source alive across the wait without relying on the harness.
    const auto shell = shell_;
    command.environment = co_await shell->resolve();
    std::vector<AgentModel> models;
    try {
        // Both the wait and the parsing sit inside the try block, so an exception from either
        // leaves the list empty.
        const auto output = co_await ProcessRunner::run(std::move(command), 20s);
        models = parseOpenCodeModels(output.standardOutput);
    } catch (const std::exception&) {
        // Not startable: no models.
    }
    co_return models;
}

QCoro::Task<std::shared_ptr<AgentSession>> OpenCodeHarness::startSession(AgentInstallation installation,
                                                                         std::filesystem::path project, SessionScope,
                                                                         std::optional<std::string> resumeID,
                                                                         std::optional<AgentTooling>) const
{
    // Read before the wait, like the model below, because both come from the harness, which may be
    // gone on resuming.
    const bool toolFree = toolsSwitchedOff();
    const auto model = modelChoice_.model;
    const auto shell = shell_;

    auto environment = co_await shell->resolve();
    // These variables replace shell values of the same name. The configuration path handed over
    // lies inside the project folder.
    if (toolFree)
        for (auto& [name, value] : OpenCodeCommandLine::toolFreeEnvironment(project / ".opencode-config"))
            environment[name] = value;
    // The project folder's own configuration (a received project's plugins, say) starts nothing.
    OpenCodeCommandLine::excludeProjectConfiguration(environment, project);
    // One parser serves the whole session; the callable below shares it, so state carries over
    // from line to line and turn to turn.
    auto parser = std::make_shared<OpenCodeStreamParser>();
    const bool resuming = resumeID.has_value();
    co_return StreamingCLISession::create(
        installation.executable, project, std::move(environment), resumeID, resuming,
        [model](const AgentMessage& message, const std::optional<std::string>& sessionID,
                                     bool hasTurns) {
            // The id is passed on once the conversation has turns; before that the command is
            // built without one, even if an id is known.
            return OpenCodeCommandLine::turn(message, hasTurns ? sessionID : std::nullopt, model);
        },
        [parser](const std::string& line) { return parser->events(line); });
}

} // namespace zoetra
