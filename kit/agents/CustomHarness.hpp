#pragma once

#include "kit/agents/AgentHarness.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/core/agents/CustomAgentConfig.hpp"

namespace zoetra {

/// A command-line program the user configured as their agent: one run per turn
/// with the configured argument template, output read in the configured format.
/// Nothing of the editor's tool server reaches it.
class CustomHarness : public AgentHarness {
public:
    explicit CustomHarness(CustomAgentConfig config, std::shared_ptr<ShellEnvironment> shell);

    std::string id() const override { return "custom"; }
    std::string name() const override { return config_.name; }
    /// The configured program: a path, "~" expanded, or a name searched like the known agents'.
    std::string program() const override;
    /// The configured program when it is an executable file; it is not run.
    QCoro::Task<std::optional<AgentInstallation>> detect() const override;
    QCoro::Task<std::shared_ptr<AgentSession>> startSession(AgentInstallation installation,
                                                            std::filesystem::path project, SessionScope scope,
                                                            std::optional<std::string> resumeID,
                                                            std::optional<AgentTooling> tooling) const override;
    std::unique_ptr<AgentHarness> clone() const override { return std::make_unique<CustomHarness>(*this); }

    const CustomAgentConfig& config() const { return config_; }

private:
    CustomAgentConfig config_;
    std::shared_ptr<ShellEnvironment> shell_;
};

} // namespace zoetra
