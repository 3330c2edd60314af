#include "app/model/AppModel.hpp"

#include "app/conversation/ToolApprovals.hpp"
#include "app/conversation/TurnEventItems.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/support/TaskSleep.hpp"

#include <algorithm>

// One message to the agent in one scope, from the user's chat item to the
// release of the scope. A turn belongs to the project it started in: once
// another project has been opened, it touches nothing of that project but its
// own busy marks.

namespace zoetra {

void AppModel::send(std::string message)
{
    std::string text = trimmingWhitespace(message);
    if (text.empty())
        return;
    SessionScope scope = windowState_.chatScope() == ChatScope::project
                             ? SessionScope::project()
                             : SessionScope::scene(selection_.sceneId().value_or(""));
    if (busyScopes_.contains(scope.key()))
        return;
    detach(sendTurn(std::move(scope), std::move(text)));
}

QCoro::Task<void> AppModel::sendTurn(SessionScope scope, std::string text)
{
    co_await runTurn(std::move(scope), std::move(text), true);
}

QCoro::Task<bool> AppModel::runTurn(SessionScope scope, std::string text, bool fromUser,
                                    std::optional<std::string> label)
{
    return turn(std::move(scope), std::move(text), fromUser, std::move(label), modelAlive_, projectAlive_).plain();
}

GuardedTask<bool> AppModel::turn(SessionScope scope, std::string text, bool fromUser,
                                 std::optional<std::string> label, TaskGuard, TaskGuard project)
{
    const std::string key = scope.key();
    if (!project_ || !agentAvailability_.installation() || busyScopes_.contains(key))
        co_return false;
    const std::filesystem::path root = project_->root;
    const AgentInstallation installation = *agentAvailability_.installation();

    const bool aboutSelectedScene = fromUser && scope.sceneID() && scope.sceneID() == selection_.sceneId();
    const ResolvedScene::Layer* layer = aboutSelectedScene ? selectedLayer() : nullptr;
    append(ChatItem::make(ChatItem::Kind::user, label.value_or(text),
                          layer ? std::optional(layer->name) : std::nullopt),
           key);
    std::set<std::string> busy = busyScopes_;
    busy.insert(key);
    setBusyScopes(std::move(busy));
    std::map<std::string, std::string> layers = workingLayers_;
    if (layer)
        layers[key] = layer->id;
    else
        layers.erase(key);
    setWorkingLayers(std::move(layers));
    std::map<std::string, std::string> unseen = unseenReplies_;
    unseen.erase(key);
    setUnseenReplies(std::move(unseen));
    // The context is what the user saw when sending, before any checkpoint.
    std::string context = turnContext(scope, fromUser);

    co_await checkpointBeforeTurn(key, project).quiet();
    bool failed = false;
    if (!project.cancelled()) {
        AgentMessage message{text, std::move(context)};
        failed = co_await converse(scope, std::move(message), installation, root, modelAlive_, project);
    }
    if (!project.cancelled()) {
        std::string checkpointLabel = label.value_or(text);
        co_await recordAgentTurn(std::move(checkpointLabel), scope, project).quiet();
    }
    const bool projectStillOpen = !project.cancelled();
    releaseTurn(key, projectStillOpen);
    co_return projectStillOpen && !failed;
}

GuardedTask<bool> AppModel::converse(SessionScope scope, AgentMessage message, AgentInstallation installation,
                                     std::filesystem::path root, TaskGuard model, TaskGuard project)
{
    const std::string key = scope.key();
    std::shared_ptr<AgentSession> agent;
    std::optional<std::string> startFailure;
    try {
        agent = co_await session(scope, std::move(installation), std::move(root), model, project);
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        startFailure = error.what();
    }
    if (project.cancelled())
        co_return false;
    if (startFailure) {
        append(ChatItem::make(ChatItem::Kind::error, std::move(*startFailure)), key);
        co_return true;
    }

    bool failed = false;
    std::optional<std::string> streamFailure;
    const std::unique_ptr<AgentEventStream> events = agent->send(std::move(message));
    try {
        for (;;) {
            const std::optional<AgentEvent> event = co_await events->next();
            if (!event)
                break;
            // A turn left behind by an opened project drains its agent's output unseen.
            if (project.cancelled())
                continue;
            handle(*event, key);
            failed = failed || event->is<AgentEvent::Failure>();
        }
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        streamFailure = error.what();
    }
    if (project.cancelled())
        co_return failed;
    if (streamFailure) {
        append(ChatItem::make(ChatItem::Kind::error, std::move(*streamFailure)), key);
        co_return true;
    }
    if (const auto id = agent->sessionID())
        sessionIDs_[key] = *id;
    co_return failed;
}

void AppModel::handle(const AgentEvent& event, const std::string& scopeKey)
{
    if (const auto* started = event.as<AgentEvent::SessionStarted>()) {
        sessionIDs_[scopeKey] = started->id;
        return;
    }
    if (std::optional<ChatItem> item = chatItemFor(event))
        append(std::move(*item), scopeKey);
}

void AppModel::releaseTurn(const std::string& scopeKey, bool projectStillOpen)
{
    std::set<std::string> busy = busyScopes_;
    busy.erase(scopeKey);
    // Live edits are forgotten first, so that no one sees a scene edited live with no turn running.
    if (busy.empty())
        setLiveEditedScenes({});
    setBusyScopes(std::move(busy));
    std::map<std::string, std::string> layers = workingLayers_;
    layers.erase(scopeKey);
    setWorkingLayers(std::move(layers));
    if (!projectStillOpen)
        return;
    noteUnseenReply(scopeKey);
    persistChats();
}

void AppModel::noteUnseenReply(const std::string& scopeKey)
{
    if (windowState_.sidebarTab() == SidebarTab::chat && currentScopeKey() == scopeKey)
        return;
    const auto log = chats_.find(scopeKey);
    if (log == chats_.end())
        return;
    const auto reply = std::find_if(log->second.rbegin(), log->second.rend(), [](const ChatItem& item) {
        return item.kind == ChatItem::Kind::assistant || item.kind == ChatItem::Kind::error;
    });
    if (reply == log->second.rend())
        return;
    std::map<std::string, std::string> unseen = unseenReplies_;
    unseen[scopeKey] = reply->text;
    setUnseenReplies(std::move(unseen));
}

void AppModel::stopAgent()
{
    const std::string key = currentScopeKey();
    approvals_->denyApprovals(key);
    if (const auto session = sessions_.find(key); session != sessions_.end())
        session->second->interrupt();
}

bool AppModel::isWorking(const std::string& sceneId) const
{
    return busyScopes_.contains("scene:" + sceneId) || generatingScenes_.contains(sceneId) ||
           liveEditedScenes_.contains(sceneId);
}

} // namespace zoetra
