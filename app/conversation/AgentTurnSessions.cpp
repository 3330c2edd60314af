#include "app/conversation/AgentTurns.hpp"

#include "app/conversation/Conversation.hpp"
#include "app/conversation/ToolApprovals.hpp"
#include "app/model/AgentAvailability.hpp"
#include "kit/agents/AgentChoice.hpp"
#include "kit/agents/AgentPermissions.hpp"
#include "kit/agents/ClaudeCodeHarness.hpp"

// The agent sessions the turns talk to: one per scope, kept while the
// settings it was started with stay the same, and all dropped when the user
// switches to another agent.

namespace zoetra {

SessionConfig AgentTurns::wantedSessionConfig() const
{
    const auto selected = concerns_.agents.selected();
    return {concerns_.permissions.revision(),
            selected ? concerns_.agents.choice(selected->id()) : AgentModelChoice{}};
}

std::shared_ptr<AgentHarness> AgentTurns::sessionHarness() const
{
    if (auto harness = concerns_.agents.selectedHarness())
        return harness;
    return std::make_shared<ClaudeCodeHarness>(AgentModelChoice{}, std::vector<std::string>{}, concerns_.shell);
}

QCoro::Task<std::shared_ptr<AgentSession>> AgentTurns::session(SessionScope scope, AgentInstallation installation,
                                                               std::filesystem::path root)
{
    return startOrReuseSession(std::move(scope), std::move(installation), std::move(root), alive_, projectWork_())
        .plain();
}

GuardedTask<std::shared_ptr<AgentSession>> AgentTurns::startOrReuseSession(SessionScope scope,
                                                                           AgentInstallation installation,
                                                                           std::filesystem::path root, TaskGuard,
                                                                           TaskGuard project)
{
    Conversation& conversation = concerns_.conversation;
    const SessionConfig wanted = wantedSessionConfig();
    const std::string key = scope.key();
    if (std::shared_ptr<AgentSession> kept = conversation.reusableSession(key, wanted))
        co_return kept;

    std::optional<AgentTooling> tooling = concerns_.tooling(scope);
    if (tooling)
        tooling->extraAllowedTools = concerns_.permissions.allowedTools();
    const std::shared_ptr<AgentHarness> harness = sessionHarness();
    std::optional<std::string> resumeID = conversation.resumeID(key, harness->id());

    auto started = co_await harness->startSession(std::move(installation), std::move(root), scope,
                                                  std::move(resumeID), std::move(tooling));
    // The session this replaces is only let go: no turn of the scope runs now,
    // and one that did would hold its own reference until its stream ends. A
    // session of a project that was left while it started is not kept.
    if (!project.cancelled())
        conversation.keepSession(key, started, wanted);
    co_return started;
}

void AgentTurns::useAgent(std::string harnessId)
{
    AgentChoice& agents = concerns_.agents;
    const auto selected = agents.selected();
    if (selected && selected->id() == harnessId && agents.selectedID()) {
        agents.setSelectedID(std::move(harnessId));
    } else {
        interruptAllAgents();
        agents.setSelectedID(std::move(harnessId));
        concerns_.agentAvailability.takeSelected();
        concerns_.conversation.forgetSessions();
    }
    concerns_.agentAvailability.findSelectedAgain();
}

} // namespace zoetra
