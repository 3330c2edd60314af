#include "app/model/AppModel.hpp"
#include "app/model/TurnsAtWork.hpp"

#include <algorithm>

// The history around an agent turn: before it, the user's own work becomes
// versions of its own, so that undoing the turn undoes only the agent's work;
// after it, the agent's work becomes one version of the turn's scope.

namespace zoetra {

GuardedTask<> AppModel::checkpointBeforeTurn(std::string scopeKey, TaskGuard)
{
    try {
        co_await flushManualEdits();
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        // The turn goes on; the edits are taken along by the next version.
    }
    const std::shared_ptr<VersionHistory> history = projectHistory_;
    if (!history)
        co_return;
    try {
        // Whatever else changed since the last version, for example in another program.
        std::string message = "Edits";
        co_await history->checkpoint(std::move(message), Checkpoint::Source::user, std::nullopt, false,
                                     turnsAtWork(conversation_.busyScopes(), scopeKey));
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        // Before a turn the history stays silent.
    }
}

GuardedTask<> AppModel::recordAgentTurn(std::string message, SessionScope scope, TaskGuard)
{
    const std::shared_ptr<VersionHistory> history = projectHistory_;
    if (!history)
        co_return;
    std::optional<Checkpoint> recorded;
    std::optional<std::string> failure;
    try {
        std::optional<std::string> scopeKey = scope.key();
        recorded = co_await history->checkpoint(std::move(message), Checkpoint::Source::agent, scopeKey, false,
                                                turnsAtWork(conversation_.busyScopes(), *scopeKey));
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (historyStepFailed(std::move(failure)))
        co_return;
    if (!recorded)
        co_return;
    if (const auto& sceneId = scope.sceneID()) {
        std::vector<std::string> changed;
        try {
            changed = co_await history->changedFiles(recorded->id);
        } catch (const TaskCancelled&) {
            throw;
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (historyStepFailed(std::move(failure)))
            co_return;
        const std::string folder = "scenes/" + *sceneId + "/";
        if (std::any_of(changed.begin(), changed.end(),
                        [&](const std::string& path) { return !path.starts_with(folder); }))
            conversation_.append(ChatItem::make(ChatItem::Kind::status, std::string(sharedFilesHeadsUp)), scope.key());
    }
    refreshHistory();
}

/// Whether a turn's history step failed; its text is then shown and the position refreshed.
bool AppModel::historyStepFailed(std::optional<std::string> failure)
{
    if (!failure)
        return false;
    setHistoryError(std::move(failure));
    refreshHistory();
    return true;
}

} // namespace zoetra
