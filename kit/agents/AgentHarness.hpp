#pragma once

#include "kit/agents/AgentSession.hpp"
#include "kit/core/agents/AgentInstallation.hpp"
#include "kit/core/agents/AgentModel.hpp"
#include "kit/core/agents/AgentTooling.hpp"
#include "kit/core/agents/SessionScope.hpp"

#include <QCoro/QCoroTask>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// One kind of coding agent: finds its program, lists its models and starts
/// conversations with it. Implementations are plain copyable values, and their
/// coroutines take what they need of the harness before their first wait, so
/// that a harness may go away while one of them runs.
class AgentHarness {
public:
    virtual ~AgentHarness() = default;

    /// Stable identifier of the agent kind ("claude-code", "codex", "opencode", "custom").
    virtual std::string id() const = 0;
    /// The name shown to the user.
    virtual std::string name() const = 0;

    /// The program `detect` looks for: a name, searched along the login shell's
    /// PATH and the installers' folders, or a path ("~" expanded) used as it is.
    virtual std::string program() const = 0;
    /// The agent's installation, or none when its program cannot be found.
    virtual QCoro::Task<std::optional<AgentInstallation>> detect() const = 0;

    /// The models the installed agent offers; none by default.
    virtual QCoro::Task<std::vector<AgentModel>> models(AgentInstallation installation) const;
    /// Whether listing the models runs the agent's program through its whole
    /// start-up, which a turn starting meanwhile then has to share: its CPU,
    /// and its first-start set-up, which the program does once behind locks
    /// of its own that the turn waits for. Such a list is best loaded only
    /// when someone looks at it. False by default.
    virtual bool modelListCompetesWithTurns() const { return false; }

    /// Starts a conversation in `project`. `resumeID` continues an earlier
    /// conversation of the same scope; without `tooling` the agent runs without
    /// the editor's tools.
    virtual QCoro::Task<std::shared_ptr<AgentSession>> startSession(AgentInstallation installation,
                                                                    std::filesystem::path project, SessionScope scope,
                                                                    std::optional<std::string> resumeID,
                                                                    std::optional<AgentTooling> tooling) const = 0;

    /// A copy of this harness, for holders of the abstract type.
    virtual std::unique_ptr<AgentHarness> clone() const = 0;

    /// A copy whose conversations get no tools at all: none of the agent's own
    /// (shell, files, web, the MCP servers of the user's set-up), whatever the
    /// user's permissions allow, and not the editor's tooling either. For jobs
    /// whose prompt carries text from outside, such as a website's. A custom
    /// agent's command is the user's own and runs as configured.
    std::unique_ptr<AgentHarness> withoutTools() const;

protected:
    /// Whether conversations run with the agent's own tools switched off.
    bool toolsSwitchedOff() const { return toolsSwitchedOff_; }

private:
    bool toolsSwitchedOff_ = false;
};

} // namespace zoetra
