#pragma once

#include "kit/agents/AgentHarness.hpp"
#include "kit/agents/ShellEnvironment.hpp"

namespace zoetra {

/// Codex, the `codex` program: one `codex exec` per turn with JSON events,
/// resuming its thread after the first turn.
class CodexHarness : public AgentHarness {
public:
    CodexHarness(AgentModelChoice modelChoice, std::shared_ptr<ShellEnvironment> shell);

    std::string id() const override { return "codex"; }
    std::string name() const override { return "Codex"; }
    std::string program() const override { return "codex"; }
    QCoro::Task<std::optional<AgentInstallation>> detect() const override;
    /// The catalogue in CODEX_HOME (or ~/.codex), else `codex debug models`.
    QCoro::Task<std::vector<AgentModel>> models(AgentInstallation installation) const override;
    QCoro::Task<std::shared_ptr<AgentSession>> startSession(AgentInstallation installation,
                                                            std::filesystem::path project, SessionScope scope,
                                                            std::optional<std::string> resumeID,
                                                            std::optional<AgentTooling> tooling) const override;
    std::unique_ptr<AgentHarness> clone() const override { return std::make_unique<CodexHarness>(*this); }

    const AgentModelChoice& modelChoice() const { return modelChoice_; }

private:
    AgentModelChoice modelChoice_;
    std::shared_ptr<ShellEnvironment> shell_;
};

} // namespace zoetra
