#include "app/conversation/AgentTurns.hpp"

#include "app/conversation/Conversation.hpp"
#include "app/conversation/Generation.hpp"
#include "app/conversation/ToolApprovals.hpp"
#include "app/model/AgentAvailability.hpp"
#include "app/model/Builds.hpp"
#include "app/model/ChangeAuthors.hpp"
#include "app/model/EditHistory.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"
#include "kit/core/agents/SessionScope.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/support/CaughtFailure.hpp"
#include "kit/support/TaskSleep.hpp"

#include <algorithm>

// One message to the agent in one scope, from the user's chat item to the
// release of the scope, with the history around it: before the turn, the
// user's own work becomes versions of its own, so that undoing the turn undoes
// only the agent's work; after it, the agent's work becomes one version of the
// turn's scope.

namespace zoetra {

AgentTurns::AgentTurns(Concerns concerns, ShowSceneChat showSceneChat, ProjectWork projectWork)
    : concerns_(std::move(concerns)),
      context_({concerns_.openProject, concerns_.selection, concerns_.playback, concerns_.builds}),
      showSceneChat_(std::move(showSceneChat)), projectWork_(std::move(projectWork))
{
}

std::string AgentTurns::scopeKeyOnScreen() const
{
    return concerns_.windowState.chatScopeKey(concerns_.selection.sceneId());
}

void AgentTurns::send(std::string message)
{
    std::string text = trimmingWhitespace(message);
    if (text.empty())
        return;
    SessionScope scope = concerns_.windowState.chatScope() == ChatScope::project
                             ? SessionScope::project()
                             : SessionScope::scene(concerns_.selection.sceneId().value_or(""));
    if (concerns_.conversation.busyScopes().contains(scope.key()))
        return;
    detach(sendTurn(std::move(scope), std::move(text)));
}

QCoro::Task<void> AgentTurns::sendTurn(SessionScope scope, std::string text)
{
    co_await runTurn(std::move(scope), std::move(text), true);
}

QCoro::Task<bool> AgentTurns::runTurn(SessionScope scope, std::string text, bool fromUser,
                                      std::optional<std::string> label)
{
    return turn(std::move(scope), std::move(text), fromUser, std::move(label), alive_, projectWork_()).plain();
}

GuardedTask<bool> AgentTurns::turn(SessionScope scope, std::string text, bool fromUser,
                                   std::optional<std::string> label, TaskGuard alive, TaskGuard project)
{
    const OpenProject& openProject = concerns_.openProject;
    Conversation& conversation = concerns_.conversation;
    const std::string key = scope.key();
    if (!openProject.project() || !concerns_.agentAvailability.installation() || conversation.busyScopes().contains(key))
        co_return false;
    const std::filesystem::path root = openProject.project()->root;
    const AgentInstallation installation = *concerns_.agentAvailability.installation();

    const bool aboutSelectedScene = fromUser && scope.sceneID() && scope.sceneID() == concerns_.selection.sceneId();
    const ResolvedScene::Layer* layer = aboutSelectedScene ? concerns_.selection.layer() : nullptr;
    conversation.append(ChatItem::make(ChatItem::Kind::user, label.value_or(text),
                                       layer ? std::optional(layer->name) : std::nullopt),
                        key);
    conversation.beginTurn(key, layer ? std::optional(layer->id) : std::nullopt, label.value_or(text));
    const Hold tools = concerns_.holdTools ? concerns_.holdTools(root) : Hold();
    // The context is what the user saw when sending, before any checkpoint.
    std::string context = context_.text(scope, fromUser);

    co_await checkpointBeforeTurn(key, project).quiet();
    bool failed = false;
    if (!project.cancelled()) {
        AgentMessage message{text, std::move(context)};
        failed = co_await converse(scope, std::move(message), installation, root, alive, project);
    }
    if (!project.cancelled()) {
        std::string checkpointLabel = label.value_or(text);
        co_await recordAgentTurn(std::move(checkpointLabel), scope, project).quiet();
    }
    const bool projectStillOpen = !project.cancelled();
    releaseTurn(key, projectStillOpen, failed);
    co_return projectStillOpen && !failed;
}

GuardedTask<bool> AgentTurns::converse(SessionScope scope, AgentMessage message, AgentInstallation installation,
                                       std::filesystem::path root, TaskGuard alive, TaskGuard project)
{
    Conversation& conversation = concerns_.conversation;
    const std::string key = scope.key();
    // The conversation belongs to the agent the session is started with.
    const std::string agentId = sessionHarness()->id();
    std::shared_ptr<AgentSession> agent;
    std::optional<std::string> startFailure;
    try {
        agent = co_await startOrReuseSession(scope, std::move(installation), std::move(root), alive, project);
    } catch (...) {
        startFailure = caughtFailure();
    }
    if (project.cancelled())
        co_return false;
    if (startFailure) {
        conversation.append(ChatItem::make(ChatItem::Kind::error, std::move(*startFailure)), key);
        co_return true;
    }

    bool failed = false;
    std::optional<std::string> streamFailure;
    const std::unique_ptr<AgentEventStream> events = agent->send(std::move(message));
    // What the turn's programs write tells its files, whatever the agent reports of them.
    concerns_.authors.follow(key, events->writes());
    try {
        for (;;) {
            std::optional<AgentEvent> event = co_await events->next();
            if (!event)
                break;
            // Whatever else has come meanwhile goes to the chat with it, as one change.
            std::vector<AgentEvent> burst = events->takeReady();
            burst.insert(burst.begin(), std::move(*event));
            // A turn left behind by an opened project drains its agent's output unseen.
            if (project.cancelled())
                continue;
            conversation.handle(burst, key, agentId);
            failed = failed || std::any_of(burst.begin(), burst.end(), [](const AgentEvent& each) {
                         return each.is<AgentEvent::Failure>();
                     });
        }
    } catch (...) {
        streamFailure = caughtFailure();
    }
    if (project.cancelled())
        co_return failed;
    if (streamFailure) {
        conversation.append(ChatItem::make(ChatItem::Kind::error, std::move(*streamFailure)), key);
        co_return true;
    }
    if (std::optional<std::string> id = agent->sessionID())
        conversation.noteSessionID(key, std::move(*id), agentId);
    co_return failed;
}

void AgentTurns::releaseTurn(const std::string& scopeKey, bool projectStillOpen, bool failed)
{
    concerns_.conversation.endTurn(scopeKey);
    if (!projectStillOpen) {
        // The project left keeps its log with the turn ended.
        concerns_.conversation.persistChats();
        return;
    }
    const bool onScreen = concerns_.windowState.sidebarTab() == SidebarTab::chat && scopeKeyOnScreen() == scopeKey;
    if (!onScreen)
        concerns_.conversation.noteUnseenReply(scopeKey, failed);
    concerns_.conversation.persistChats();
}

GuardedTask<> AgentTurns::checkpointBeforeTurn(std::string scopeKey, TaskGuard)
{
    try {
        co_await concerns_.history.recordAllChanges(std::move(scopeKey));
    } catch (...) {
        // Before a turn the history stays silent; the next version takes the edits along.
        dropCaughtFailure();
    }
}

GuardedTask<> AgentTurns::recordAgentTurn(std::string message, SessionScope scope, TaskGuard project)
{
    const bool sharedFiles = co_await concerns_.history.recordTurn(std::move(message), scope, project);
    if (sharedFiles)
        concerns_.conversation.append(ChatItem::make(ChatItem::Kind::status, std::string(sharedFilesHeadsUp)),
                                      scope.key());
}

// A failing scene becomes an agent turn with one click.
void AgentTurns::fixErrors(const std::string& sceneId)
{
    std::vector<std::string> errors;
    for (const auto* source : {&concerns_.builds.buildErrors(), &concerns_.builds.runtimeErrors()})
        if (auto found = source->find(sceneId); found != source->end())
            errors.push_back(found->second);
    if (errors.empty())
        return;
    std::string joined = errors.front();
    if (errors.size() == 2)
        joined += "\n\n" + errors.back();
    showSceneChat_(sceneId);
    send(std::string(fixErrorsPrompt) + joined);
}

bool AgentTurns::isWorking(const std::string& sceneId) const
{
    const Conversation& conversation = concerns_.conversation;
    return conversation.busyScopes().contains(SessionScope::sceneKey(sceneId)) || concerns_.generation.scenes().contains(sceneId) ||
           conversation.liveEditedScenes().contains(sceneId);
}

void AgentTurns::stopAgent()
{
    const std::string key = scopeKeyOnScreen();
    concerns_.approvals.denyApprovals(key);
    concerns_.conversation.interrupt(key);
}

void AgentTurns::interruptAllAgents()
{
    const std::set<std::string> busy = concerns_.conversation.busyScopes();
    for (const std::string& key : busy) {
        concerns_.approvals.denyApprovals(key);
        concerns_.conversation.interrupt(key);
    }
}

void AgentTurns::clearChat()
{
    const std::string key = scopeKeyOnScreen();
    concerns_.approvals.denyApprovals(key);
    concerns_.conversation.clearChat(key);
}

} // namespace zoetra
