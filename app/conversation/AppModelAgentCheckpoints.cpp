#include "app/model/AppModel.hpp"

#include <algorithm>

// The history around an agent turn: before it, the user's own work becomes
// versions of its own, so that undoing the turn undoes only the agent's work;
// after it, the agent's work becomes one version of the turn's scope.

namespace zoetra {

QCoro::Task<void> AppModel::checkpointBeforeTurn(std::uint64_t opening, TaskGuard guard)
{
    try {
        co_await flushManualEdits();
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        // The turn goes on; the edits are taken along by the next version.
    }
    guard.check();
    const std::shared_ptr<VersionHistory> history = projectHistory_;
    if (opening != opening_ || !history)
        co_return;
    try {
        // Whatever else changed since the last version, for example in another program.
        std::string message = "Edits";
        co_await history->checkpoint(std::move(message), Checkpoint::Source::user, std::nullopt, false);
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        // Before a turn the history stays silent.
    }
    guard.check();
}

QCoro::Task<void> AppModel::recordAgentTurn(std::string message, SessionScope scope, std::uint64_t opening,
                                            TaskGuard guard)
{
    const std::shared_ptr<VersionHistory> history = projectHistory_;
    if (!history)
        co_return;
    std::optional<Checkpoint> recorded;
    std::optional<std::string> failure;
    try {
        std::optional<std::string> scopeKey = scope.key();
        recorded = co_await history->checkpoint(std::move(message), Checkpoint::Source::agent, std::move(scopeKey), false);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    guard.check();
    if (historyStepEnds(std::move(failure), opening))
        co_return;
    if (!recorded)
        co_return;
    if (const auto& sceneId = scope.sceneID()) {
        std::vector<std::string> changed;
        try {
            changed = co_await history->changedFiles(recorded->id);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        guard.check();
        if (historyStepEnds(std::move(failure), opening))
            co_return;
        const std::string folder = "scenes/" + *sceneId + "/";
        if (std::any_of(changed.begin(), changed.end(),
                        [&](const std::string& path) { return !path.starts_with(folder); }))
            append(ChatItem::make(ChatItem::Kind::status, std::string(sharedFilesHeadsUp)), scope.key());
    }
    refreshHistory();
}

/// Whether a turn's history step ends its recording: another project is open
/// now, or the step failed (its text shown, the position refreshed).
bool AppModel::historyStepEnds(std::optional<std::string> failure, std::uint64_t opening)
{
    if (opening != opening_)
        return true;
    if (!failure)
        return false;
    setHistoryError(std::move(failure));
    refreshHistory();
    return true;
}

} // namespace zoetra
