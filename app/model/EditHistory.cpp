#include "app/model/EditHistory.hpp"

#include "app/model/ProjectPaths.hpp"
#include "app/model/TurnsAtWork.hpp"

#include "kit/core/documents/ScenePaths.hpp"
#include "kit/support/CaughtFailure.hpp"
#include "kit/support/HistoryTexts.hpp"
#include "kit/support/TaskSleep.hpp"

#include <algorithm>

namespace zoetra {
namespace {

/// The labels of a batch of manual edits, sorted and joined by ", ".
std::string batchMessage(const std::map<std::string, std::string>& labels)
{
    std::vector<std::string> sorted;
    for (const auto& [scope, label] : labels)
        sorted.push_back(label);
    std::sort(sorted.begin(), sorted.end());
    std::string message;
    for (const std::string& label : sorted)
        message += (message.empty() ? "" : ", ") + label;
    return message;
}

/// The scope of a batch of manual edits: theirs when they all share one, else none (the project).
std::optional<std::string> batchScope(const std::map<std::string, std::string>& labels)
{
    return labels.size() == 1 ? std::optional(labels.begin()->first) : std::nullopt;
}

/// Records a batch of manual edits as one user version.
QCoro::Task<void> recordBatch(std::shared_ptr<VersionHistory> history, WorkInProgress inProgress,
                              std::map<std::string, std::string> labels)
{
    co_await history->checkpoint(batchMessage(labels), Checkpoint::Source::user, batchScope(labels), false,
                                 std::move(inProgress));
}

/// Whether a version made with `inProgress` takes in every change of the folder.
bool leavesNothingOut(const WorkInProgress& inProgress)
{
    return inProgress.scopes.empty() && inProgress.files.empty();
}

QCoro::Task<std::optional<Checkpoint>> restoreTo(std::shared_ptr<VersionHistory> history, std::string scope,
                                                 WorkInProgress inProgress, Checkpoint target)
{
    co_return co_await history->restore(std::move(scope), std::move(target), "Restore", std::move(inProgress));
}

} // namespace

EditHistory::EditHistory(std::shared_ptr<TimerSource> timers, Factory makeHistory, Sources sources, QObject* parent)
    : QObject(parent), timers_(std::move(timers)), makeHistory_(std::move(makeHistory)), sources_(std::move(sources))
{
}

bool EditHistory::canUndo() const { return position_ && position_->canUndo() && !waitsForTurns(); }
bool EditHistory::canRedo() const { return position_ && position_->canRedo() && !waitsForTurns(); }

bool EditHistory::waitsForTurns() const { return historyWaitsForTurns(sources_.busyScopes(), sources_.scopeOnScreen()); }

WorkInProgress EditHistory::turnsAtWork(const std::string& except) const
{
    WorkInProgress work(zoetra::turnsAtWork(sources_.busyScopes(), except));
    const std::map<std::string, std::set<std::string>> written = sources_.turnFiles();
    const auto own = written.find(except);
    std::set<std::string> left;
    for (const auto& [scope, files] : written)
        if (scope != except)
            left.insert(files.begin(), files.end());
    for (const std::string& file : left)
        if (!pendingFiles_.contains(file) && (own == written.end() || !own->second.contains(file)))
            work.files.push_back(file);
    work.personal.assign(pendingFiles_.begin(), pendingFiles_.end());
    return work;
}

// ---- The project's history ----

void EditHistory::open(const std::filesystem::path& root)
{
    history_ = makeHistory_(root);
    recordedChanges_.reset();
    personsEditsIn_.clear();
    // A move records its files with every other change made before they were in place.
    history_->whenFilesPlaced([this, alive = alive_] {
        if (!alive.cancelled())
            filesPlacedAt_ = folderChangesSoFar();
    });
    detach(prepare(history_, projectWork_.start()).plain());
}

void EditHistory::leave()
{
    checkpoint_.cancel();
    projectWork_.cancel();
    if (history_ && !pendingLabels_.empty()) {
        auto [labels, inProgress] = takePendingEdits();
        detach(recordBatch(history_, std::move(inProgress), std::move(labels)));
    }
}

GuardedTask<> EditHistory::prepare(std::shared_ptr<VersionHistory> history, TaskGuard)
{
    std::optional<std::string> failure;
    // Preparing records whatever changed while the project was closed.
    const std::optional<std::uint64_t> seen = folderChangesSoFar();
    try {
        co_await history->prepare();
    } catch (...) {
        failure = caughtFailure();
    }
    if (failure)
        setError(std::move(failure));
    else
        noteFolderRecorded(history, seen);
    refresh();
}

// ---- The position of the scope on screen ----

void EditHistory::refresh()
{
    if (!history_)
        return;
    detach(fetchPosition(history_, sources_.scopeOnScreen(), refresh_.start()).plain());
}

GuardedTask<> EditHistory::fetchPosition(std::shared_ptr<VersionHistory> history, std::string scopeKey, TaskGuard)
{
    std::optional<VersionHistory::Position> position;
    try {
        position = co_await history->position(scopeKey);
    } catch (...) {
        // A history that cannot answer shows no position.
        dropCaughtFailure();
    }
    if (sources_.scopeOnScreen() == scopeKey)
        setPosition(std::move(position));
}

// ---- Checkpoints of manual edits ----

void EditHistory::noteEdit(std::string scopeKey, std::string label, const std::filesystem::path& file)
{
    pendingLabels_[std::move(scopeKey)] = std::move(label);
    if (history_)
        if (std::optional<std::string> inProject = projectPaths::relativeTo(history_->root(), file))
            pendingFiles_.insert(std::move(*inProject));
    if (holds_ == 0)
        detach(checkpointWhenQuiet(checkpoint_.start()).plain());
}

void EditHistory::recordProjectVersion(std::string label)
{
    pendingLabels_["project"] = std::move(label);
    detach(checkpointNow(checkpoint_.start()).plain());
}

void EditHistory::hold()
{
    if (holds_++ == 0)
        beforeHold_ = {pendingLabels_, pendingFiles_, {}};
    checkpoint_.cancel();
}

void EditHistory::release()
{
    if (holds_ == 0 || --holds_ > 0 || pendingLabels_.empty())
        return;
    detach(checkpointNow(checkpoint_.start()).plain());
}

void EditHistory::cancelHold()
{
    if (holds_ != 1) {
        release();
        return;
    }
    BeforeHold before = std::exchange(beforeHold_, {});
    pendingLabels_ = std::move(before.labels);
    pendingFiles_ = std::move(before.files);
    if (!before.documents.empty())
        emit heldWritesTakenBack(before.documents);
    release();
}

bool EditHistory::wantsBeforeWrite(const std::string& path) const
{
    const std::vector<DocumentChange>& kept = beforeHold_.documents;
    return holds_ > 0 &&
           std::none_of(kept.begin(), kept.end(), [&](const DocumentChange& document) { return document.path == path; });
}

void EditHistory::keepBeforeWrite(DocumentChange before)
{
    if (wantsBeforeWrite(before.path))
        beforeHold_.documents.push_back(std::move(before));
}

GuardedTask<> EditHistory::checkpointWhenQuiet(TaskGuard guard)
{
    co_await sleep(timers_, quietTime, guard);
    co_await checkpointNow(guard);
}

GuardedTask<> EditHistory::checkpointNow(TaskGuard)
{
    try {
        co_await flush();
    } catch (...) {
        // The edited files stay changed; the next version takes them along.
        dropCaughtFailure();
    }
}

QCoro::Task<void> EditHistory::flush()
{
    checkpoint_.cancel();
    if (!history_ || pendingLabels_.empty())
        co_return;
    auto pending = takePendingEdits();
    co_await recordEdits(history_, std::move(pending.first), std::move(pending.second), alive_);
}

std::pair<std::map<std::string, std::string>, WorkInProgress> EditHistory::takePendingEdits()
{
    WorkInProgress inProgress = turnsAtWork();
    pendingFiles_.clear();
    return {std::exchange(pendingLabels_, {}), std::move(inProgress)};
}

GuardedTask<> EditHistory::recordEdits(std::shared_ptr<VersionHistory> history,
                                       std::map<std::string, std::string> labels, WorkInProgress inProgress, TaskGuard)
{
    const std::optional<std::string> scope = batchScope(labels);
    co_await record(std::move(history), batchMessage(labels), Checkpoint::Source::user, scope, std::move(inProgress),
                    alive_);
    refresh();
}

QCoro::Task<void> EditHistory::recordAllChanges(std::string exceptScope)
{
    co_await flush();
    const std::shared_ptr<VersionHistory> history = history_;
    if (!history)
        co_return;
    if (folderRecorded())
        co_return;
    // Whatever else changed since the last version, for example in another program.
    std::string message(historytexts::edits);
    co_await record(history, std::move(message), Checkpoint::Source::user, std::nullopt, turnsAtWork(exceptScope),
                    alive_);
}

GuardedTask<std::optional<Checkpoint>> EditHistory::record(std::shared_ptr<VersionHistory> history,
                                                           std::string message, Checkpoint::Source source,
                                                           std::optional<std::string> scope, WorkInProgress inProgress,
                                                           TaskGuard)
{
    // Every change the watcher has reported by now is on disk before the
    // history looks at the folder; one made later counts on.
    const std::optional<std::uint64_t> seen = folderChangesSoFar();
    const bool takesAll = leavesNothingOut(inProgress);
    std::optional<Checkpoint> made = co_await history->checkpoint(std::move(message), source, std::move(scope), false,
                                                                  std::move(inProgress));
    if (takesAll)
        noteFolderRecorded(history, seen);
    co_return made;
}

std::optional<std::uint64_t> EditHistory::folderChangesSoFar() const
{
    return sources_.folderChanges ? sources_.folderChanges() : std::nullopt;
}

void EditHistory::noteFolderRecorded(const std::shared_ptr<VersionHistory>& history, std::optional<std::uint64_t> seen)
{
    if (seen && history == history_)
        recordedChanges_ = std::max(recordedChanges_.value_or(0), *seen);
}

bool EditHistory::folderRecorded()
{
    const std::optional<std::uint64_t> seen = folderChangesSoFar();
    return seen && seen == recordedChanges_;
}

// ---- Agent turns ----

GuardedTask<bool> EditHistory::recordTurn(std::string message, SessionScope scope, TaskGuard)
{
    const std::shared_ptr<VersionHistory> history = history_;
    if (!history)
        co_return false;
    const std::string scopeKey = scope.key();
    std::optional<Checkpoint> recorded;
    std::optional<std::string> failure;
    try {
        // What a person edited while the turn ran is theirs, not the agent's.
        co_await flush();
        std::optional<std::string> versionScope = scopeKey;
        recorded = co_await record(history, std::move(message), Checkpoint::Source::agent, std::move(versionScope),
                                   turnsAtWork(scopeKey), alive_);
    } catch (...) {
        failure = caughtFailure();
    }
    if (stepFailed(std::move(failure)) || !recorded)
        co_return false;
    std::vector<std::string> changed;
    try {
        changed = co_await history->changedFiles(recorded->id);
    } catch (...) {
        failure = caughtFailure();
    }
    if (stepFailed(std::move(failure)))
        co_return false;
    // A person's edit noted while the version was being made went into it.
    const bool holdsPersonsEdits = std::any_of(changed.begin(), changed.end(),
                                               [&](const std::string& path) { return pendingFiles_.contains(path); });
    if (holdsPersonsEdits)
        personsEditsIn_[recorded->id] = batchMessage(pendingLabels_);
    bool sharedFiles = false;
    if (const auto& sceneId = scope.sceneID()) {
        const std::string folder = scenePaths::folder(*sceneId) + "/";
        sharedFiles = std::any_of(changed.begin(), changed.end(),
                                  [&](const std::string& path) { return !path.starts_with(folder); });
    }
    refresh();
    co_return sharedFiles;
}

bool EditHistory::stepFailed(std::optional<std::string> failure)
{
    if (!failure)
        return false;
    setError(std::move(failure));
    refresh();
    return true;
}

// ---- Moving through the history ----

bool EditHistory::undo()
{
    const std::optional<std::string> takenBack = personsEditsUndone();
    const bool started =
        move([](std::shared_ptr<VersionHistory> history, std::string scope, WorkInProgress inProgress) {
            return history->undo(std::move(scope), std::move(inProgress));
        });
    if (started && takenBack)
        emit undoTakesBackPersonsEdits(sources_.scopeOnScreen(), *takenBack);
    return started;
}

std::optional<std::string> EditHistory::personsEditsUndone() const
{
    if (!position_ || !position_->canUndo())
        return std::nullopt;
    const auto found = personsEditsIn_.find(position_->versions[static_cast<std::size_t>(position_->current)].id);
    return found == personsEditsIn_.end() ? std::nullopt : std::optional(found->second);
}

bool EditHistory::redo()
{
    return move([](std::shared_ptr<VersionHistory> history, std::string scope, WorkInProgress inProgress) {
        return history->redo(std::move(scope), std::move(inProgress));
    });
}

bool EditHistory::restore(Checkpoint target)
{
    return move([target](std::shared_ptr<VersionHistory> history, std::string scope,
                         WorkInProgress inProgress) {
        return restoreTo(std::move(history), std::move(scope), std::move(inProgress), target);
    });
}

bool EditHistory::move(Move move)
{
    if (!history_ || waitsForTurns())
        return false;
    detach(runMove(history_, sources_.scopeOnScreen(), std::move(move), alive_).plain());
    return true;
}

GuardedTask<> EditHistory::runMove(std::shared_ptr<VersionHistory> history, std::string scope, Move move, TaskGuard)
{
    std::optional<std::string> failure;
    try {
        co_await flush();
    } catch (...) {
        failure = caughtFailure();
    }
    if (stepFailed(std::move(failure)))
        co_return;
    WorkInProgress inProgress = turnsAtWork(scope);
    inProgress.folderRecorded = folderRecorded();
    const bool takesAll = leavesNothingOut(inProgress);
    filesPlacedAt_.reset();
    try {
        co_await move(history, scope, std::move(inProgress));
    } catch (...) {
        failure = caughtFailure();
    }
    if (failure)
        setError(std::move(failure));
    else if (takesAll)
        noteFolderRecorded(history, filesPlacedAt_);
    refresh();
}

// ---- The error line ----

void EditHistory::fail(std::string text) { setError(std::move(text)); }
void EditHistory::dismissError() { setError(std::nullopt); }

void EditHistory::failEdit(std::string text)
{
    setError(std::move(text));
    errorIsRefusedEdit_ = true;
}

void EditHistory::documentsChanged()
{
    if (errorIsRefusedEdit_)
        setError(std::nullopt);
}

void EditHistory::setPosition(std::optional<VersionHistory::Position> value)
{
    if (value == position_)
        return;
    position_ = std::move(value);
    emit positionChanged();
}

void EditHistory::setError(std::optional<std::string> value)
{
    errorIsRefusedEdit_ = false;
    if (value == error_)
        return;
    error_ = std::move(value);
    emit errorChanged();
}

} // namespace zoetra
