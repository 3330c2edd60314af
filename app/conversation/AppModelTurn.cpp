/*
 * Carries a message through one agent turn, from `send` or `runTurn` into `turn`, which claims the
 * scope, takes a checkpoint, lets `converse` stream the reply into the conversation, records the
 * result and frees the scope. Nothing suspends between the busy check in `turn` and `beginTurn`,
 * so two turns cannot claim the same scope. The project guard is checked again after each wait,
 * because another project may have been opened meanwhile.
 */
#include "app/model/AppModel.hpp"

#include "app/conversation/ToolApprovals.hpp"
#include "kit/core/text/TextTrimming.hpp"
#include "kit/support/TaskSleep.hpp"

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
    // A message to a busy scope is dropped here, not queued.
    if (conversation_.busyScopes().contains(scope.key()))
        return;
    detach(sendTurn(std::move(scope), std::move(text)));
}

// Drops the turn's result; `converse` has already put start and stream failures into the chat.
QCoro::Task<void> AppModel::sendTurn(SessionScope scope, std::string text)
{
    co_await runTurn(std::move(scope), std::move(text), true);
}

QCoro::Task<bool> AppModel::runTurn(SessionScope scope, std::string text, bool fromUser,
                                    std::optional<std::string> label)
{
    return turn(std::move(scope), std::move(text), fromUser, std::move(label), modelAlive_, projectAlive_).plain();
}

// True only when the turn ran without failure and its project is still open. False also covers a
// turn that never began, for want of a project or an agent or because the scope was busy.
GuardedTask<bool> AppModel::turn(SessionScope scope, std::string text, bool fromUser,
                                 std::optional<std::string> label, TaskGuard, TaskGuard project)
{
    const std::string key = scope.key();
    if (!timing_.project() || !agentAvailability_.installation() || conversation_.busyScopes().contains(key))
        co_return false;
    // The root and the installation are copied because the waits below give the open project and
    // the agent time to change.
    const std::filesystem::path root = timing_.project()->root;
    const AgentInstallation installation = *agentAvailability_.installation();

    // A selected layer is attached only to a message the user typed in the selected scene's chat.
    // A project scope has no scene id, and a program's request passes `fromUser` as false.
    const bool aboutSelectedScene = fromUser && scope.sceneID() && scope.sceneID() == selection_.sceneId();
    const ResolvedScene::Layer* layer = aboutSelectedScene ? selectedLayer() : nullptr;
    conversation_.append(ChatItem::make(ChatItem::Kind::user, label.value_or(text),
                                        layer ? std::optional(layer->name) : std::nullopt),
                         key);
    conversation_.beginTurn(key, layer ? std::optional(layer->id) : std::nullopt);
    // The context is what the user saw when sending, before any checkpoint.
    std::string context = turnContext(scope, fromUser);

    // The checkpoint has to be finished before the agent runs, or it could already contain the
    // agent's changes.
    co_await checkpointBeforeTurn(key, project).quiet();
    bool failed = false;
    if (!project.cancelled()) {
        // `text` is copied, not moved, since it may still serve as the checkpoint label below.
        AgentMessage message{text, std::move(context)};
        failed = co_await converse(scope, std::move(message), installation, root, modelAlive_, project);
    }
    // Failed turns are recorded too, as the agent may have changed files before it failed.
    if (!project.cancelled()) {
        std::string checkpointLabel = label.value_or(text);
        co_await recordAgentTurn(std::move(checkpointLabel), scope, project).quiet();
    }
    const bool projectStillOpen = !project.cancelled();
    // Called whether or not the project is still open, since a scope left busy would refuse every
    // later message.
    releaseTurn(key, projectStillOpen);
    co_return projectStillOpen && !failed;
}

// The result has the opposite sense to that of `turn`: true means failure. Once the project has
// been left nothing is added to the chat, and `turn` reports false whatever is returned here.
GuardedTask<bool> AppModel::converse(SessionScope scope, AgentMessage message, AgentInstallation installation,
                                     std::filesystem::path root, TaskGuard model, TaskGuard project)
{
    const std::string key = scope.key();
    std::shared_ptr<AgentSession> agent;
    std::optional<std::string> startFailure;
    try {
        agent = co_await session(scope, std::move(installation), std::move(root), model, project);
    } catch (const TaskCancelled&) {
        // Cancellation passes through instead of becoming an error item in the chat.
        throw;
    } catch (const std::exception& error) {
        startFailure = error.what();
    }
    if (project.cancelled())
        co_return false;
    if (startFailure) {
        conversation_.append(ChatItem::make(ChatItem::Kind::error, std::move(*startFailure)), key);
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
            conversation_.handle(*event, key);
            // A failure sticks: events after it are still shown, but the turn counts as failed
            // even if more text follows.
            failed = failed || event->is<AgentEvent::Failure>();
        }
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        streamFailure = error.what();
    }
    if (project.cancelled())
        co_return failed;
    // What was streamed before the break stays in the chat, with the error item after it.
    if (streamFailure) {
        conversation_.append(ChatItem::make(ChatItem::Kind::error, std::move(*streamFailure)), key);
        co_return true;
    }
    // Asked once the stream has ended, so an id given during the reply is picked up. A failure
    // event does not prevent this, but a stream that threw has returned above.
    if (std::optional<std::string> id = agent->sessionID())
        conversation_.noteSessionID(key, std::move(*id));
    co_return failed;
}

void AppModel::releaseTurn(const std::string& scopeKey, bool projectStillOpen)
{
    conversation_.endTurn(scopeKey);
    if (!projectStillOpen)
        return;
    // A reply counts as seen only when the chat tab is open on this very scope: one that ends in a
    // scene's chat while the project's chat is showing is marked unseen.
    const bool onScreen = windowState_.sidebarTab() == SidebarTab::chat && currentScopeKey() == scopeKey;
    if (!onScreen)
        conversation_.noteUnseenReply(scopeKey);
    // Saving comes last, after the turn has ended and any unseen mark is set.
    conversation_.persistChats();
}

// Open approvals are denied before the interrupt, the same order as in `interruptAllAgents`.
void AppModel::stopAgent()
{
    const std::string key = currentScopeKey();
    approvals_->denyApprovals(key);
    conversation_.interrupt(key);
}

bool AppModel::isWorking(const std::string& sceneId) const
{
    // The prefix must match the key that `SessionScope::scene` produces, as the busy scopes are
    // stored by key. Agent turns, storyboard requests and live edits each suffice on their own.
    return conversation_.busyScopes().contains("scene:" + sceneId) || generation_.scenes().contains(sceneId) ||
           conversation_.liveEditedScenes().contains(sceneId);
}

} // namespace zoetra
