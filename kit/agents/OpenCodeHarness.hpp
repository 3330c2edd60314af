#pragma once

#include "kit/agents/AgentHarness.hpp"
#include "kit/agents/ShellEnvironment.hpp"

namespace zoetra {

/// OpenCode, the `opencode` program: one `opencode run` per turn with JSON
/// output and the prompt as its last argument. Nothing of the editor's tool
/// server reaches it.
class OpenCodeHarness : public AgentHarness {
public:
    OpenCodeHarness(AgentModelChoice modelChoice, std::shared_ptr<ShellEnvironment> shell);

    std::string id() const override { return "opencode"; }
    std::string name() const override { return "OpenCode"; }
    std::string program() const override { return "opencode"; }
    QCoro::Task<std::optional<AgentInstallation>> detect() const override;
    /// The "provider/model" lines of `opencode models`.
    QCoro::Task<std::vector<AgentModel>> models(AgentInstallation installation) const override;
    /// `opencode models` starts OpenCode as a turn does: on a fresh set-up it
    /// migrates OpenCode's database, fetches its model catalogue and installs
    /// its configuration folder's packages behind a lock that a turn started
    /// meanwhile waits for (offline, tens of seconds). OpenCode ended early
    /// leaves that lock behind, and the next turn waits a minute for it to
    /// count as stale.
    bool modelListCompetesWithTurns() const override { return true; }
    QCoro::Task<std::shared_ptr<AgentSession>> startSession(AgentInstallation installation,
                                                            std::filesystem::path project, SessionScope scope,
                                                            std::optional<std::string> resumeID,
                                                            std::optional<AgentTooling> tooling) const override;
    std::unique_ptr<AgentHarness> clone() const override { return std::make_unique<OpenCodeHarness>(*this); }

    const AgentModelChoice& modelChoice() const { return modelChoice_; }

private:
    AgentModelChoice modelChoice_;
    std::shared_ptr<ShellEnvironment> shell_;
};

} // namespace zoetra
