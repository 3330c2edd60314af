#include "app/model/AppModel.hpp"

// The history around an agent turn: before it, the user's own work becomes
// versions of its own, so that undoing the turn undoes only the agent's work;
// after it, the agent's work becomes one version of the turn's scope.

namespace zoetra {

GuardedTask<> AppModel::checkpointBeforeTurn(std::string scopeKey, TaskGuard)
{
    try {
        co_await editHistory_.recordAllChanges(std::move(scopeKey));
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        // Before a turn the history stays silent; the next version takes the edits along.
    }
}

GuardedTask<> AppModel::recordAgentTurn(std::string message, SessionScope scope, TaskGuard project)
{
    const bool sharedFiles = co_await editHistory_.recordTurn(std::move(message), scope, project);
    if (sharedFiles)
        conversation_.append(ChatItem::make(ChatItem::Kind::status, std::string(sharedFilesHeadsUp)), scope.key());
}

} // namespace zoetra
