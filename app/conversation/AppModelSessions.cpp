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
    const auto current = sessions_.find(key);
    const auto config = sessionConfigs_.find(key);
    if (current != sessions_.end() && config != sessionConfigs_.end() && config->second == wanted) {
        // Returned through a copy: QCoro moves from an lvalue handed to
        // co_return, which would empty the map's entry.
        std::shared_ptr<AgentSession> kept = current->second;
        co_return kept;
    }

    std::optional<AgentTooling> tooling = toolHost_->tooling(scope);
    if (tooling)
        tooling->extraAllowedTools = permissions_->allowedTools();
    std::optional<std::string> resumeID = current != sessions_.end() ? current->second->sessionID() : std::nullopt;
    if (!resumeID)
        if (const auto stored = sessionIDs_.find(key); stored != sessionIDs_.end())
            resumeID = stored->second;
    const std::shared_ptr<AgentHarness> harness = sessionHarness();

    auto started = co_await harness->startSession(std::move(installation), std::move(root), scope,
                                                  std::move(resumeID), std::move(tooling));
    // The session this replaces is only let go: no turn of the scope runs now,
    // and one that did would hold its own reference until its stream ends. A
    // session of a project that was left while it started is not kept.
    if (!project.cancelled()) {
        sessions_[key] = started;
        sessionConfigs_[key] = wanted;
    }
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
        sessions_.clear();
        sessionIDs_.clear();
        persistChats();
    }
    agentAvailability_.findSelectedAgain();
}

void AppModel::interruptAllAgents()
{
    const std::set<std::string> busy = busyScopes_;
    for (const std::string& key : busy) {
        approvals_->denyApprovals(key);
        if (const auto session = sessions_.find(key); session != sessions_.end())
            session->second->interrupt();
    }
}

} // namespace zoetra
