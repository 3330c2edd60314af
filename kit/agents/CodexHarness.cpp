/*
 * Connects Codex to the common session machinery and finds out which models it offers. The model
 * list comes from a cache file when that holds at least one model, otherwise from running the
 * program. startSession collects arguments before it waits for the shell environment, then adds
 * the tool token if tooling is in use. The conversation id is unknown for a new session, so each
 * turn is built from the id the session passes in.
 */
#include "kit/agents/CodexHarness.hpp"

#include "kit/agents/AgentDetection.hpp"
#include "kit/agents/ExecutableLocator.hpp"
#include "kit/agents/StreamingCLISession.hpp"
#include "kit/core/agents/ClaudeCode.hpp"
#include "kit/core/agents/Codex.hpp"
#include "kit/support/ProcessRunner.hpp"

#include <fstream>
#include <sstream>

namespace zoetra {
namespace {

// An unreadable file gives none, while an empty one gives an empty string; models then leaves the
// judgement to the catalogue parser.
std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace

CodexHarness::CodexHarness(AgentModelChoice modelChoice, std::shared_ptr<ShellEnvironment> shell)
    : modelChoice_(std::move(modelChoice)), shell_(std::move(shell))
{
}

QCoro::Task<std::optional<AgentInstallation>> CodexHarness::detect() const
{
    return detectAgent(program(), "codex", shell_);
}

QCoro::Task<std::vector<AgentModel>> CodexHarness::models(AgentInstallation installation) const
{
    using namespace std::chrono_literals;
    // Copied because the harness may be gone when the coroutine resumes; nothing below reads a
    // member.
    const auto shell = shell_;
    const auto environment = co_await shell->resolve();
    // Looked up in the resolved shell environment, not this process's own, so a CODEX_HOME set in
    // the user's shell setup counts.
    const auto codexHome = environment.find("CODEX_HOME");
    const std::filesystem::path home = codexHome != environment.end()
                                           ? std::filesystem::path(codexHome->second)
                                           : std::filesystem::path(ExecutableLocator::homeFolder()) / ".codex";
    if (auto bytes = readFile(home / "models_cache.json"))
        if (auto models = parseCodexCatalog(*bytes); models && !models->empty())
            co_return *models;

    ProcessSpec command;
    command.executable = installation.executable;
    command.arguments.push_back("debug");
    command.arguments.push_back("models");
    command.environment = environment;
    // Declared outside the try block so that a failed run still returns a list, an empty one.
    // Output that cannot be parsed gives the same result.
    std::vector<AgentModel> models;
    try {
        const auto output = co_await ProcessRunner::run(std::move(command), 10s);
        models = parseCodexCatalog(output.standardOutput).value_or(std::vector<AgentModel>{});
    } catch (const std::exception&) {
        // Not startable: no models.
    }
    co_return models;
}

QCoro::Task<std::shared_ptr<AgentSession>> CodexHarness::startSession(AgentInstallation installation,
                                                                      std::filesystem::path project, SessionScope,
                                                                      std::optional<std::string> resumeID,
                                                                      std::optional<AgentTooling> tooling) const
{
    std::vector<std::string> sessionArguments = CodexCommandLine::modelArguments(modelChoice_);
    // Decided before the suspension because toolsSwitchedOff belongs to the harness. It matches
    // the branch below that adds the tooling arguments, so the token is set exactly when those are
    // passed.
    const bool withTooling = tooling && !toolsSwitchedOff();
    if (toolsSwitchedOff()) {
        const auto toolFree = CodexCommandLine::toolFreeArguments();
        sessionArguments.insert(sessionArguments.end(), toolFree.begin(), toolFree.end());
    } else if (tooling) {
        const auto configArguments = CodexCommandLine::configArguments(*tooling);
        sessionArguments.insert(sessionArguments.end(), configArguments.begin(), configArguments.end());
    }
    const auto shell = shell_;

    auto environment = co_await shell->resolve();
    // The token travels in the environment of the started program, under the name
    // toolTokenVariable.
    if (withTooling)
        environment[toolTokenVariable] = tooling->token;
    const bool resuming = resumeID.has_value();
    co_return StreamingCLISession::create(
        installation.executable, project, std::move(environment), resumeID, resuming,
        [sessionArguments, project](const AgentMessage& message, const std::optional<std::string>& sessionID,
                                    bool hasTurns) {
            // The project is captured by value, as the session calls this after startSession has
            // finished.
            return CodexCommandLine::turn(message, project, sessionArguments, sessionID, hasTurns);
        },
        CodexStreamParser::events, false, CodexStreamParser::retryNotice);
}

} // namespace zoetra
