/*
 * Runs a program of the user's choice as an agent. The configured output format decides three
 * things together: the line parser, whether a completion is expected and whether retry notices are
 * read. detect checks the file without starting it, and startSession copies the configuration so
 * that the session's turns do not depend on the harness.
 */
#include "kit/agents/CustomHarness.hpp"

#include "kit/agents/ExecutableLocator.hpp"
#include "kit/agents/StreamingCLISession.hpp"
#include "kit/core/agents/ClaudeCode.hpp"
#include "kit/core/agents/Codex.hpp"
#include "kit/core/agents/OpenCode.hpp"

namespace zoetra {
namespace {

// "~/bin/agent" becomes the home folder plus "/bin/agent", as substr(1) keeps the slash. A form
// such as "~name/agent" is returned unchanged.
std::string expandTilde(const std::string& path)
{
    if (path == "~" || path.starts_with("~/"))
        return ExecutableLocator::homeFolder() + path.substr(1);
    return path;
}

/// The parser of one session's output; `resuming`: the session continues an earlier conversation.
StreamingCLISession::LineParser parserFor(CustomAgentConfig::OutputFormat format, bool resuming)
{
    using Format = CustomAgentConfig::OutputFormat;
    switch (format) {
    case Format::claudeStreamJSON:
        // A fresh parser is made for each session, so state from one conversation cannot reach
        // another.
        return [parser = std::make_shared<ClaudeStreamParser>(resuming)](const std::string& line) {
            return parser->events(line);
        };
    case Format::codexJSON:
        return CodexStreamParser::events;
    case Format::openCodeJSON:
        return [parser = std::make_shared<OpenCodeStreamParser>()](const std::string& line) {
            return parser->events(line);
        };
    case Format::text:
        // Plain text leaves the switch for the return below, which also covers a value outside the
        // enumeration.
        break;
    }
    return plainTextEvents;
}

} // namespace

CustomHarness::CustomHarness(CustomAgentConfig config, std::shared_ptr<ShellEnvironment> shell)
    : config_(std::move(config)), shell_(std::move(shell))
{
}

std::string CustomHarness::program() const { return expandTilde(config_.executable); }

QCoro::Task<std::optional<AgentInstallation>> CustomHarness::detect() const
{
    const std::string expanded = program();
    const auto shell = shell_;
    const auto environment = co_await shell->resolve();
    std::optional<std::filesystem::path> executable;
    // A slash marks a path, which is taken as it stands; a bare name goes through the PATH search.
    // An empty setting leaves the executable unset and is reported as not found.
    if (expanded.find('/') != std::string::npos)
        executable = expanded;
    else if (!expanded.empty())
        executable = ExecutableLocator::find(expanded, environment);
    // The check is needed for the path case, since find has already tested what it returns.
    if (!executable || !ExecutableLocator::isExecutableFile(*executable))
        co_return std::nullopt;
    AgentInstallation installation;
    installation.harnessID = "custom";
    installation.executable = *executable;
    co_return installation;
}

QCoro::Task<std::shared_ptr<AgentSession>> CustomHarness::startSession(AgentInstallation installation,
                                                                       std::filesystem::path project, SessionScope,
                                                                       std::optional<std::string> resumeID,
                                                                       std::optional<AgentTooling>) const
{
    const CustomAgentConfig config = config_;
    const auto shell = shell_;

    auto environment = co_await shell->resolve();
    const bool resuming = resumeID.has_value();
    // Of the four formats, the Claude stream alone sets this; ClaudeCodeHarness passes true in the
    // same position.
    const bool completionExpected = config.output == CustomAgentConfig::OutputFormat::claudeStreamJSON;
    // Stays empty for the other formats, which means no retry notice reader.
    StreamingCLISession::RetryNoticeReader retryNotice;
    if (config.output == CustomAgentConfig::OutputFormat::codexJSON)
        retryNotice = CodexStreamParser::retryNotice;
    co_return StreamingCLISession::create(
        installation.executable, project, std::move(environment), resumeID, resuming,
        [config, project](const AgentMessage& message, const std::optional<std::string>&, bool) {
            // The session id and turn flag are ignored, so each turn's command depends on the
            // message, configuration and project alone.
            const std::string prompt = promptWithContext(message);
            // The prompt is given to the argument template in both cases; with promptOnStdin it is
            // also sent on standard input.
            return CLITurn{config.argumentsFor(prompt, project.string()),
                           config.promptOnStdin ? std::optional(prompt) : std::nullopt};
        },
        parserFor(config.output, resuming), completionExpected, std::move(retryNotice));
}

} // namespace zoetra
