/*
 * Describes Claude Code to the rest of the program through the AgentHarness interface. The object
 * holds configuration and no conversation: each startSession call builds a separate session from
 * the model choice, the extra arguments and the shell environment.
 */
#pragma once

#include "kit/agents/AgentHarness.hpp"
#include "kit/agents/ShellEnvironment.hpp"

namespace zoetra {

/// Claude Code, the `claude` program: one print-mode run per turn with
/// streaming JSON output, the conversation named by the application.
class ClaudeCodeHarness : public AgentHarness {
public:
    ClaudeCodeHarness(AgentModelChoice modelChoice, std::vector<std::string> extraArguments,
                      std::shared_ptr<ShellEnvironment> shell);

    std::string id() const override { return "claude-code"; }
    std::string name() const override { return "Claude Code"; }
    std::string program() const override { return "claude"; }
    QCoro::Task<std::optional<AgentInstallation>> detect() const override;
    QCoro::Task<std::vector<AgentModel>> models(AgentInstallation installation) const override;
    QCoro::Task<std::shared_ptr<AgentSession>> startSession(AgentInstallation installation,
                                                            std::filesystem::path project, SessionScope scope,
                                                            std::optional<std::string> resumeID,
                                                            std::optional<AgentTooling> tooling) const override;
    // The copy has its own model choice and arguments but shares the ShellEnvironment with the
    // original.
    std::unique_ptr<AgentHarness> clone() const override { return std::make_unique<ClaudeCodeHarness>(*this); }

    const AgentModelChoice& modelChoice() const { return modelChoice_; }

private:
    AgentModelChoice modelChoice_;
    // Appended after all other session arguments, in the given order.
    std::vector<std::string> extraArguments_;
    // Shared ownership lets a running coroutine keep it alive after the harness is gone.
    std::shared_ptr<ShellEnvironment> shell_;
};

} // namespace zoetra
