#include "app/model/AppModel.hpp"
#include "app/model/TurnsAtWork.hpp"

#include "kit/core/editing/SceneEditor.hpp"
#include "kit/support/TaskSleep.hpp"

#include <algorithm>
#include <chrono>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// How long manual edits must pause before they become one version.
constexpr auto editQuietTime = 1200ms;

QCoro::Task<std::optional<Checkpoint>> restoreTo(std::shared_ptr<VersionHistory> history, std::string scope,
                                                 std::vector<std::string> inProgress, Checkpoint target)
{
    co_return co_await history->restore(std::move(scope), std::move(target), "Restore", std::move(inProgress));
}

} // namespace

// ---- Checkpoints of manual edits ----

void AppModel::editScene(const std::string& sceneId, std::string label, SceneEdit edit)
{
    if (!project_)
        return;
    editFile(project_->sceneDirectory(sceneId) / "scene.json", "scene:" + sceneId, std::move(label), std::move(edit));
}

void AppModel::editVideoLayers(std::string label, SceneEdit edit)
{
    if (!project_)
        return;
    editFile(project_->root / "timeline.json", "project", std::move(label), std::move(edit));
}

void AppModel::editFile(const std::filesystem::path& file, const std::string& scopeKey, std::string label,
                        const SceneEdit& edit)
{
    if (!project_)
        return;
    bool changed = false;
    try {
        changed = SceneEditor::update(file, edit);
    } catch (const std::exception& error) {
        setHistoryError(std::string(error.what()));
        return;
    }
    if (!changed)
        return;
    pendingEditLabels_[scopeKey] = std::move(label);
    if (editCheckpointHolds_ == 0)
        detach(checkpointWhenQuiet(editCheckpointTask_.start()).plain());
}

void AppModel::holdEditCheckpoints()
{
    ++editCheckpointHolds_;
    editCheckpointTask_.cancel();
}

void AppModel::releaseEditCheckpoints()
{
    if (editCheckpointHolds_ == 0 || --editCheckpointHolds_ > 0 || pendingEditLabels_.empty())
        return;
    detach(checkpointNow(editCheckpointTask_.start()).plain());
}

void AppModel::recordProjectVersion(std::string label)
{
    pendingEditLabels_["project"] = std::move(label);
    detach(checkpointNow(editCheckpointTask_.start()).plain());
}

GuardedTask<> AppModel::checkpointWhenQuiet(TaskGuard guard)
{
    co_await sleep(services_.timers, editQuietTime, guard);
    co_await checkpointNow(guard);
}

GuardedTask<> AppModel::checkpointNow(TaskGuard)
{
    try {
        co_await flushManualEdits();
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        // The edited files stay changed; the next version takes them along.
    }
}

QCoro::Task<void> AppModel::flushManualEdits()
{
    editCheckpointTask_.cancel();
    if (!projectHistory_ || pendingEditLabels_.empty())
        co_return;
    co_await recordEdits(projectHistory_, std::exchange(pendingEditLabels_, {}), modelAlive_);
}

GuardedTask<> AppModel::recordEdits(std::shared_ptr<VersionHistory> history, std::map<std::string, std::string> labels,
                                    TaskGuard)
{
    co_await recordPendingEdits(std::move(history), turnsAtWork(conversation_.busyScopes()), std::move(labels));
    refreshHistory();
}

QCoro::Task<void> AppModel::recordPendingEdits(std::shared_ptr<VersionHistory> history, std::vector<std::string> inProgress,
                                               std::map<std::string, std::string> labels)
{
    std::vector<std::string> sorted;
    for (const auto& [scope, label] : labels)
        sorted.push_back(label);
    std::sort(sorted.begin(), sorted.end());
    std::string message;
    for (const std::string& label : sorted)
        message += (message.empty() ? "" : ", ") + label;
    const auto scope = labels.size() == 1 ? std::optional(labels.begin()->first) : std::nullopt;
    co_await history->checkpoint(message, Checkpoint::Source::user, scope, false, std::move(inProgress));
}

// ---- Moving through the history ----

void AppModel::undo()
{
    moveHistory([](std::shared_ptr<VersionHistory> history, std::string scope, std::vector<std::string> inProgress) {
        return history->undo(std::move(scope), std::move(inProgress));
    });
}

void AppModel::redo()
{
    moveHistory([](std::shared_ptr<VersionHistory> history, std::string scope, std::vector<std::string> inProgress) {
        return history->redo(std::move(scope), std::move(inProgress));
    });
}

void AppModel::restore(Checkpoint target)
{
    moveHistory([target](std::shared_ptr<VersionHistory> history, std::string scope, std::vector<std::string> inProgress) {
        return restoreTo(std::move(history), std::move(scope), std::move(inProgress), target);
    });
}

void AppModel::moveHistory(HistoryMove move)
{
    if (!projectHistory_)
        return;
    const std::string scope = currentScopeKey();
    if (historyWaitsForTurns(conversation_.busyScopes(), scope))
        return;
    playback_.pause();
    detach(runHistoryMove(projectHistory_, scope, std::move(move), modelAlive_).plain());
}

GuardedTask<> AppModel::runHistoryMove(std::shared_ptr<VersionHistory> history, std::string scope, HistoryMove move,
                                       TaskGuard)
{
    std::optional<std::string> failure;
    try {
        co_await flushManualEdits();
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure) {
        setHistoryError(std::move(failure));
        refreshHistory();
        co_return;
    }
    try {
        co_await move(history, scope, turnsAtWork(conversation_.busyScopes(), scope));
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure)
        setHistoryError(std::move(failure));
    refreshHistory();
}

// ---- The position of the scope on screen ----

void AppModel::refreshHistory()
{
    if (!projectHistory_)
        return;
    detach(fetchHistoryPosition(projectHistory_, currentScopeKey(), historyRefresh_.start()).plain());
}

GuardedTask<> AppModel::fetchHistoryPosition(std::shared_ptr<VersionHistory> history, std::string scopeKey, TaskGuard)
{
    std::optional<VersionHistory::Position> position;
    try {
        position = co_await history->position(scopeKey);
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception&) {
        // A history that cannot answer shows no position.
    }
    if (currentScopeKey() == scopeKey)
        setHistory(std::move(position));
}

} // namespace zoetra
