#include "app/model/EditHistory.hpp"

#include "app/model/ProjectPaths.hpp"
#include "app/model/TurnsAtWork.hpp"
#include "app/model/VersionFileCheck.hpp"

#include "kit/core/documents/ScenePaths.hpp"
#include "kit/core/history/HistoryTexts.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/support/CaughtFailure.hpp"
#include "kit/support/TaskSleep.hpp"

#include <algorithm>

namespace zoetra {
namespace {

/// Whether a version made with `inProgress` takes in every change of the folder, as it is.
bool leavesNothingOut(const WorkInProgress& inProgress)
{
    return inProgress.scopes.empty() && inProgress.files.empty() && !inProgress.onlyTakenIn &&
           inProgress.contents.empty();
}

/// Records `version` whether or not its history is still the project's, then is `recorded`.
QCoro::Task<void> recordUnguarded(std::shared_ptr<VersionHistory> history, VersionPlan::Version version,
                                  Completion<Done> recorded)
{
    try {
        // Nothing can show what is left out now: the rest is recorded all the same.
        VersionFileCheck::setAside(history->root(), version.work);
        co_await history->checkpoint(std::move(version.message), version.source, std::move(version.scope), false,
                                     std::move(version.work));
    } catch (...) {
        // The edited files stay changed; the project's next version takes them along.
        dropCaughtFailure();
    }
    recorded.resolve({});
}

QCoro::Task<std::optional<Checkpoint>> restoreTo(std::shared_ptr<VersionHistory> history, std::string scope,
                                                 WorkInProgress inProgress, Checkpoint target)
{
    co_return co_await history->restore(std::move(scope), std::move(target), "Restore", std::move(inProgress));
}

} // namespace

EditHistory::EditHistory(std::shared_ptr<TimerSource> timers, Factory makeHistory, ChangeAuthors& authors,
                         Sources sources, QObject* parent)
    : QObject(parent), timers_(std::move(timers)), makeHistory_(std::move(makeHistory)), authors_(authors),
      sources_(std::move(sources))
{
}

bool EditHistory::canUndo() const { return position_ && position_->canUndo() && !waitsForTurns(); }
bool EditHistory::canRedo() const { return position_ && position_->canRedo() && !waitsForTurns(); }

bool EditHistory::waitsForTurns() const { return historyWaitsForTurns(sources_.busyScopes(), movesScope()); }

std::string EditHistory::movesScope() const { return movesFollowProject_ ? "project" : sources_.scopeOnScreen(); }

VersionPlan EditHistory::plan()
{
    VersionPlan plan{{}, authors_.authors(), sources_.busyScopes(), authors_.labels()};
    // A folder is no file: who wrote what it holds is told file by file. The
    // version that names one sets it aside (`VersionFileCheck`); those of
    // several authors are named in a version's message, so they go here.
    if (history_)
        std::erase_if(plan.authors, [&](const auto& entry) {
            std::error_code ignored;
            return entry.second.size() > 1 &&
                   std::filesystem::symlink_status(history_->root() / entry.first, ignored).type() ==
                       std::filesystem::file_type::directory;
        });
    for (const auto& [file, written] : pendingFiles_) {
        VersionPlan::PendingEdit& edit = plan.pending[file];
        edit.written = written;
        if (!written || !history_)
            continue;
        try {
            edit.now = readDocumentFileIfPresent(history_->root() / file);
        } catch (const std::exception&) {
            // Unreadable: recorded as the person's edit left it.
        }
    }
    return plan;
}

GuardedTask<> EditHistory::noteFilesPlaced(Completion<Done> seen, TaskGuard alive)
{
    co_await seeFolderChanges(alive);
    filesPlacedAt_ = folderChangesSoFar();
    seen.resolve({});
}

GuardedTask<> EditHistory::seeFolderChanges(TaskGuard)
{
    // The changes the watcher still gathers are sightings too.
    if (sources_.reportFolderChanges) {
        const Completion<Done> reported = sources_.reportFolderChanges();
        co_await reported;
    }
}

// ---- The project's history ----

void EditHistory::open(const std::filesystem::path& root, std::vector<VersionPlan::Version> cutShort)
{
    history_ = makeHistory_(root);
    movesFollowProject_ = false;
    recordedChanges_.reset();
    personsEditsIn_.clear();
    // A move records its files with every other change made before they were in place.
    history_->whenFilesPlaced([this, alive = alive_] {
        if (alive.cancelled())
            return;
        // Counted once the watcher has reported them, without waiting for it here.
        filesPlacedSeen_ = Completion<Done>();
        detach(noteFilesPlaced(*filesPlacedSeen_, alive_).plain());
    });
    detach(prepare(history_, std::move(cutShort), projectWork_.start()).plain());
}

Completion<Done> EditHistory::leave()
{
    checkpoint_.cancel();
    projectWork_.cancel();
    Completion<Done> recorded;
    if (history_ && !pendingLabels_.empty())
        detach(recordUnguarded(history_, takePendingEdits(), recorded));
    else
        recorded.resolve({});
    return recorded;
}

GuardedTask<> EditHistory::prepare(std::shared_ptr<VersionHistory> history,
                                   std::vector<VersionPlan::Version> cutShort, TaskGuard)
{
    for (VersionPlan::Version& turn : cutShort) {
        const std::optional<std::string> scopeKey = turn.scope;
        bool recorded = false;
        try {
            co_await record(history, std::move(turn), alive_);
            recorded = true;
        } catch (...) {
            // Without a history yet, or failing: its files go with what changed while the app was away.
            dropCaughtFailure();
        }
        // Left before this, the turn waits for the project's next opening.
        if (recorded && scopeKey)
            emit cutShortTurnRecorded(*scopeKey);
    }
    std::optional<std::string> failure;
    // Preparing records whatever changed while the project was closed.
    co_await seeFolderChanges(alive_);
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
    detach(fetchPosition(history_, movesScope(), refresh_.start()).plain());
}

void EditHistory::turnToScopeOnScreen()
{
    movesFollowProject_ = false;
    refresh();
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
    if (movesScope() == scopeKey)
        setPosition(std::move(position));
}

// ---- Checkpoints of manual edits ----

void EditHistory::noteEdit(std::string scopeKey, std::string label, const std::filesystem::path& file,
                           std::optional<std::string> written)
{
    // An undo now takes back this edit, in its own scope.
    if (scopeKey != "project" && std::exchange(movesFollowProject_, false))
        refresh();
    pendingLabels_[std::move(scopeKey)] = std::move(label);
    if (history_)
        if (std::optional<std::string> inProject = projectPaths::relativeTo(history_->root(), file))
            pendingFiles_[std::move(*inProject)] = std::move(written);
    if (holds_ == 0)
        detach(checkpointWhenQuiet(checkpoint_.start()).plain());
}

void EditHistory::recordTurnsWorkBefore(const std::string& file)
{
    if (!history_)
        return;
    const ChangeAuthors::Authors authors = plan().authors;
    const auto who = authors.find(file);
    // A gesture's edits are in the file already: the version after the gesture takes what it can tell apart.
    if (who == authors.end() || who->second.size() != 1 || (holds_ > 0 && pendingFiles_.contains(file)))
        return;
    std::optional<std::string> left;
    try {
        left = readDocumentFileIfPresent(history_->root() / file);
    } catch (const std::exception&) {
        // The person's edit cannot read it either.
    }
    if (!left)
        return;
    // The person's edits pending in the file go first, as they left it.
    if (pendingFiles_.contains(file)) {
        checkpoint_.cancel();
        detach(recordEdits(history_, takePendingEdits(), alive_).plain());
    }
    if (std::optional<VersionPlan::Version> soFar = plan().turnSoFar(file, std::move(*left)))
        detach(recordWork(history_, {std::move(*soFar)}, authors_.stamp(), alive_).plain());
}

GuardedTask<> EditHistory::recordWork(std::shared_ptr<VersionHistory> history, std::vector<VersionPlan::Version> work,
                                      std::uint64_t stamp, TaskGuard)
{
    std::optional<std::string> failure;
    try {
        co_await recordEvidenced(std::move(history), std::move(work), stamp);
    } catch (...) {
        failure = caughtFailure();
    }
    if (!stepFailed(std::move(failure)))
        refresh();
}

QCoro::Task<void> EditHistory::recordEvidenced(std::shared_ptr<VersionHistory> history,
                                               std::vector<VersionPlan::Version> work, std::uint64_t stamp)
{
    for (VersionPlan::Version& version : work) {
        const std::set<std::string> recorded(version.work.takenIn.begin(), version.work.takenIn.end());
        co_await record(history, std::move(version), alive_);
        authors_.forget(recorded, stamp);
    }
}

void EditHistory::recordLateWork()
{
    if (!history_ || !authors_.endedTurnsWrote())
        return;
    std::vector<VersionPlan::Version> late = plan().lateWork();
    if (!late.empty())
        detach(recordWork(history_, std::move(late), authors_.stamp(), alive_).plain());
}

void EditHistory::recordProjectVersion(std::string label)
{
    pendingLabels_["project"] = std::move(label);
    movesFollowProject_ = true;
    detach(checkpointNow(checkpoint_.start()).plain());
}

QCoro::Task<void> EditHistory::recordProjectVersionNow(std::string label)
{
    pendingLabels_["project"] = std::move(label);
    movesFollowProject_ = true;
    try {
        co_await flush();
    } catch (...) {
        // The edited files stay changed; the next version takes them along.
        dropCaughtFailure();
    }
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
    if (!history_)
        co_return;
    // Every version after this plans with every change already made in the folder.
    co_await seeFolderChanges(alive_);
    if (!history_ || pendingLabels_.empty())
        co_return;
    co_await recordEdits(history_, takePendingEdits(), alive_);
}

VersionPlan::Version EditHistory::takePendingEdits()
{
    VersionPlan::Version edits = plan().personsEdits(pendingLabels_);
    pendingFiles_.clear();
    pendingLabels_.clear();
    return edits;
}

GuardedTask<> EditHistory::recordEdits(std::shared_ptr<VersionHistory> history, VersionPlan::Version edits, TaskGuard)
{
    co_await record(std::move(history), std::move(edits), alive_);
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
    co_await record(history, plan().otherEdits(exceptScope), alive_);
}

GuardedTask<std::optional<Checkpoint>> EditHistory::record(std::shared_ptr<VersionHistory> history,
                                                           VersionPlan::Version version, TaskGuard)
{
    // Every change the watcher has reported by now is on disk before the
    // history looks at the folder; one made later counts on.
    const std::optional<std::uint64_t> seen = folderChangesSoFar();
    // A file the history cannot hold fails alone: the version records the rest.
    const std::vector<VersionFileCheck::Refusal> refused = VersionFileCheck::setAside(history->root(), version.work);
    if (!refused.empty())
        setError(VersionFileCheck::message(refused));
    const WorkInProgress& work = version.work;
    if (work.onlyTakenIn && work.takenIn.empty() && work.contents.empty())
        co_return std::nullopt;
    const bool takesAll = leavesNothingOut(work);
    std::optional<Checkpoint> made = co_await history->checkpoint(
        std::move(version.message), version.source, std::move(version.scope), false, std::move(version.work));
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
    movesFollowProject_ = false;
    std::optional<Checkpoint> recorded;
    std::optional<std::string> failure;
    try {
        // What a person edited while the turn ran is theirs, not the agent's.
        co_await flush();
        std::vector<VersionPlan::Version> versions = plan().afterTurn(scopeKey, std::move(message));
        VersionPlan::Version own = std::move(versions.back());
        versions.pop_back();
        const std::uint64_t stamp = authors_.stamp();
        co_await recordEvidenced(history, std::move(versions), stamp);
        const std::set<std::string> taken(own.work.takenIn.begin(), own.work.takenIn.end());
        recorded = co_await record(history, std::move(own), alive_);
        // What its programs write from now on is the turn's work after it.
        authors_.forget(taken, stamp);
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
        personsEditsIn_[recorded->id] = VersionPlan::editsMessage(pendingLabels_);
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
        emit undoTakesBackPersonsEdits(movesScope(), *takenBack);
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
    detach(runMove(history_, movesScope(), std::move(move), alive_).plain());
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
    WorkInProgress inProgress = plan().personsWork(scope);
    inProgress.folderRecorded = folderRecorded();
    const bool takesAll = leavesNothingOut(inProgress);
    filesPlacedAt_.reset();
    filesPlacedSeen_.reset();
    try {
        co_await move(history, scope, std::move(inProgress));
    } catch (...) {
        failure = caughtFailure();
    }
    if (!failure && filesPlacedSeen_) {
        const Completion<Done> seen = *filesPlacedSeen_;
        co_await seen;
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
