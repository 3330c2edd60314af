#include "app/model/EditHistory.hpp"

#include "app/model/ProjectPaths.hpp"
#include "app/model/TurnsAtWork.hpp"

#include "kit/core/documents/ScenePaths.hpp"
#include "kit/core/history/HistoryTexts.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/support/CaughtFailure.hpp"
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

/// Whether a version made with `inProgress` takes in every change of the folder, as it is.
bool leavesNothingOut(const WorkInProgress& inProgress)
{
    return inProgress.scopes.empty() && inProgress.files.empty() && !inProgress.onlyTakenIn &&
           inProgress.contents.empty();
}

/// The files of `authors` that `author` and another running turn may both have written.
std::vector<std::string> sharedWork(const ChangeAuthors::Authors& authors, const std::string& author)
{
    std::vector<std::string> shared;
    for (const auto& [file, who] : authors)
        if (who.size() > 1 && who.contains(author))
            shared.push_back(file);
    return shared;
}

/// The label of a version of files whose author cannot be told.
std::string sharedWorkMessage(const std::vector<std::string>& files)
{
    std::string message = historytexts::severalAuthors;
    for (std::size_t at = 0; at < files.size(); ++at)
        message += (at == 0 ? "" : ", ") + files[at];
    return message;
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

ChangeAuthors::Authors EditHistory::authorsNow()
{
    // The changes the watcher still gathers are sightings too.
    folderChangesSoFar();
    return sources_.authors().authors();
}

WorkInProgress EditHistory::workOf(const std::string& author, bool personsVersion)
{
    return workOf(author, personsVersion, authorsNow());
}

WorkInProgress EditHistory::workOf(const std::string& author, bool personsVersion,
                                   const ChangeAuthors::Authors& authors) const
{
    WorkInProgress work(zoetra::turnsAtWork(sources_.busyScopes(), author));
    for (const auto& [file, who] : authors) {
        if (pendingFiles_.contains(file))
            continue;
        const bool authorsOwn = who.size() == 1 && who.contains(author);
        (authorsOwn ? work.takenIn : work.files).push_back(file);
    }
    for (const auto& [file, written] : pendingFiles_)
        (personsVersion ? work.takenIn : work.files).push_back(file);
    if (personsVersion)
        work.contents = personsBytes();
    return work;
}

std::map<std::string, std::string> EditHistory::personsBytes() const
{
    std::map<std::string, std::string> bytes;
    for (const auto& [file, written] : pendingFiles_) {
        if (!written)
            continue;
        // A file that holds what the person's edit wrote is recorded as it is.
        std::optional<std::string> now;
        try {
            now = readDocumentFileIfPresent(history_->root() / file);
        } catch (const std::exception&) {
            // Unreadable: recorded as the person's edit left it.
        }
        if (now != written)
            bytes.emplace(file, *written);
    }
    return bytes;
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

void EditHistory::noteEdit(std::string scopeKey, std::string label, const std::filesystem::path& file,
                           std::optional<std::string> written)
{
    pendingLabels_[std::move(scopeKey)] = std::move(label);
    if (history_)
        if (std::optional<std::string> inProject = projectPaths::relativeTo(history_->root(), file))
            pendingFiles_[std::move(*inProject)] = std::move(written);
    if (holds_ == 0)
        detach(checkpointWhenQuiet(checkpoint_.start()).plain());
}

void EditHistory::recordTurnsWorkBefore(const std::string& file)
{
    if (!history_ || sources_.busyScopes().empty())
        return;
    const ChangeAuthors::Authors authors = authorsNow();
    const auto who = authors.find(file);
    // A gesture's edits are in the file already: the version after the gesture takes what it can tell apart.
    if (who == authors.end() || who->second.size() != 1 || (holds_ > 0 && pendingFiles_.contains(file)))
        return;
    const std::string turn = *who->second.begin();
    const std::optional<std::string> label = sources_.authors().label(turn);
    std::optional<std::string> left;
    try {
        left = readDocumentFileIfPresent(history_->root() / file);
    } catch (const std::exception&) {
        // The person's edit cannot read it either.
    }
    if (!label || !left)
        return;
    // The person's edits pending in the file go first, as they left it.
    if (pendingFiles_.contains(file)) {
        checkpoint_.cancel();
        auto [labels, inProgress] = takePendingEdits();
        detach(recordEdits(history_, std::move(labels), std::move(inProgress), alive_).plain());
    }
    // The turn's files alone (the file among them): whatever else changes
    // while the version is made, the person's write first, is not the turn's.
    WorkInProgress inProgress = WorkInProgress::only(ownFiles(turn, authors));
    inProgress.contents[file] = std::move(*left);
    const std::uint64_t stamp = sources_.authors().stamp();
    detach(recordTurnSoFar(history_, *label, turn, std::move(inProgress), stamp, alive_).plain());
}

std::vector<std::string> EditHistory::ownFiles(const std::string& turn, const ChangeAuthors::Authors& authors) const
{
    std::vector<std::string> own;
    for (const auto& [file, who] : authors)
        if (who.size() == 1 && who.contains(turn) && !pendingFiles_.contains(file))
            own.push_back(file);
    return own;
}

GuardedTask<> EditHistory::recordTurnSoFar(std::shared_ptr<VersionHistory> history, std::string label,
                                           std::string scopeKey, WorkInProgress inProgress, std::uint64_t stamp,
                                           TaskGuard)
{
    const std::set<std::string> recorded(inProgress.takenIn.begin(), inProgress.takenIn.end());
    std::optional<std::string> failure;
    try {
        co_await record(std::move(history), std::move(label), Checkpoint::Source::agent, std::move(scopeKey),
                        std::move(inProgress), alive_);
    } catch (...) {
        failure = caughtFailure();
    }
    if (stepFailed(std::move(failure)))
        co_return;
    sources_.authors().forget(recorded, stamp);
    refresh();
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
    WorkInProgress inProgress = workOf({}, true);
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
    co_await record(history, std::move(message), Checkpoint::Source::user, std::nullopt, workOf(exceptScope, true),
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
        const ChangeAuthors::Authors authors = authorsNow();
        co_await recordSharedWork(history, scopeKey, authors);
        std::optional<std::string> versionScope = scopeKey;
        recorded = co_await record(history, std::move(message), Checkpoint::Source::agent, std::move(versionScope),
                                   workOf(scopeKey, false, authors), alive_);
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

QCoro::Task<void> EditHistory::recordSharedWork(std::shared_ptr<VersionHistory> history, std::string scopeKey,
                                                ChangeAuthors::Authors authors)
{
    std::vector<std::string> shared = sharedWork(authors, scopeKey);
    if (shared.empty())
        co_return;
    const std::uint64_t stamp = sources_.authors().stamp();
    std::string message = sharedWorkMessage(shared);
    const std::set<std::string> recorded(shared.begin(), shared.end());
    const std::optional<Checkpoint> made = co_await record(history, std::move(message), Checkpoint::Source::agent,
                                                           std::nullopt, WorkInProgress::only(std::move(shared)), alive_);
    sources_.authors().forget(recorded, stamp);
    if (made)
        refresh();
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
    WorkInProgress inProgress = workOf(scope, true);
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
