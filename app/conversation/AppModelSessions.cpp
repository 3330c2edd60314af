#include "app/model/AppModel.hpp"

#include "app/conversation/ToolApprovals.hpp"
#include "kit/agents/ClaudeCodeHarness.hpp"
#include "kit/support/TaskSleep.hpp"

namespace zoetra {

SessionConfig AppModel::wantedSessionConfig() const
{
    const auto selected = agents_->selected();
    return {permissions_->revision(), selected ? agents_->choice(selected->id()) : AgentModelChoice{}};
}

std::shared_ptr<AgentHarness> AppModel::sessionHarness() const
{
    if (auto harness = agents_->selectedHarness())
        return harness;
    return std::make_shared<ClaudeCodeHarness>(AgentModelChoice{}, std::vector<std::string>{}, services_.shell);
}

GuardedTask<std::shared_ptr<AgentSession>> AppModel::session(SessionScope scope, AgentInstallation installation,
                                                             std::filesystem::path root, TaskGuard, TaskGuard project)
{
    const SessionConfig wanted = wantedSessionConfig();
    const std::string key = scope.key();
    if (std::shared_ptr<AgentSession> kept = conversation_.reusableSession(key, wanted))
        co_return kept;

    std::optional<AgentTooling> tooling = toolHost_->tooling(scope);
    if (tooling)
        tooling->extraAllowedTools = permissions_->allowedTools();
    std::optional<std::string> resumeID = conversation_.resumeID(key);
    const std::shared_ptr<AgentHarness> harness = sessionHarness();

    auto started = co_await harness->startSession(std::move(installation), std::move(root), scope,
                                                  std::move(resumeID), std::move(tooling));
    // The session this replaces is only let go: no turn of the scope runs now,
    // and one that did would hold its own reference until its stream ends. A
    // session of a project that was left while it started is not kept.
    if (!project.cancelled())
        conversation_.keepSession(key, started, wanted);
    co_return started;
}

void AppModel::useAgent(std::string harnessId)
{
    const auto selected = agents_->selected();
    if (selected && selected->id() == harnessId && agents_->selectedID()) {
        agents_->setSelectedID(std::move(harnessId));
    } else {
        interruptAllAgents();
        agents_->setSelectedID(std::move(harnessId));
        agentAvailability_.takeSelected();
        conversation_.forgetSessions();
    }
    agentAvailability_.findSelectedAgain();
}

void AppModel::interruptAllAgents()
{
    const std::set<std::string> busy = conversation_.busyScopes();
    for (const std::string& key : busy) {
        approvals_->denyApprovals(key);
        conversation_.interrupt(key);
    }
}

} // namespace zoetra
