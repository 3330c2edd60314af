#pragma once

#include "app/model/ChangeAuthors.hpp"
#include "app/model/VersionPlan.hpp"
#include "kit/core/agents/SessionScope.hpp"
#include "kit/core/documents/DocumentChange.hpp"
#include "kit/support/Completion.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"
#include "kit/support/VersionHistory.hpp"

#include <QObject>
#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zoetra {

/// The open project's versions as the window sees them: the position of the
/// scope on screen, the line that shows the last failure, the manual edits
/// waiting to become a version, and the moves through the history.
///
/// The moves and the position are of the scope on screen, except right after
/// a person's change of the project as a whole (a scene added, duplicated,
/// deleted or moved, a transition, the music): they are then the project's,
/// so that an undo takes back that change, until the person turns to another
/// scope or edits a scene, or a turn's version is recorded.
///
/// Manual edits are queued under their scope with a label; 1.2 s after the
/// last of them they become one version, named by their labels. A hold (a
/// colour pick that edits continuously) defers that until its release; a
/// cancelled hold takes back what was written under it and makes no version.
///
/// Each change goes to the version of whoever made it: `ChangeAuthors` tells
/// who, and `VersionPlan` which files each version takes and leaves out; this
/// class keeps the queue of manual edits, the holds and the history's calls.
/// Before a person's edit writes a file holding a turn's work, that work
/// becomes the turn's version so far; what an ended turn's programs wrote
/// after it becomes a version of that turn when the folder shows it.
///
/// It reads the scope on screen and the running agent turns from its
/// `Sources` whenever it needs them. Confined to the main thread; a write that
/// stores an equal value emits nothing.
class EditHistory : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<std::shared_ptr<VersionHistory>(std::filesystem::path root)>;
    /// What the history asks the rest of the window, again at every use.
    struct Sources {
        /// The key of the chat scope on screen: "project" or "scene:<id>".
        std::function<std::string()> scopeOnScreen;
        /// The scopes whose agent turns run.
        std::function<std::set<std::string>()> busyScopes;
        /// A count of the changes seen in the project folder so far, which
        /// stays the same while the folder does; none (or no function) while
        /// no one can vouch for every change. Asked at once: a change on its
        /// way is counted once `reportFolderChanges` is done.
        std::function<std::optional<std::uint64_t>()> folderChanges{};
        /// Asks for every change already made in the folder to be seen (as
        /// sightings and in the count) without waiting for quiet; done once it
        /// has. Never waits itself; none (or no function) has nothing on its way.
        std::function<Completion<Done>()> reportFolderChanges{};
    };

    /// What the chat of a scope says when an undo there takes back an agent's
    /// version that also holds a person's edits, before their labels.
    static constexpr std::string_view personsEditsTakenBack =
        "Heads-up: this undo also takes back your own edits made while the agent worked: ";

    /// How long manual edits must pause before they become one version.
    static constexpr std::chrono::milliseconds quietTime{1200};

    /// `authors` tells who wrote the files that changed while turns ran; it outlives the history.
    EditHistory(std::shared_ptr<TimerSource> timers, Factory makeHistory, ChangeAuthors& authors, Sources sources,
                QObject* parent = nullptr);

    /// The open project's history; none without a project.
    const std::shared_ptr<VersionHistory>& versions() const { return history_; }
    /// The versions of the moves' scope and where it stands among them.
    const std::optional<VersionHistory::Position>& position() const { return position_; }
    /// The scope the position and the moves are of: "project" right after a
    /// person's version of the whole project, else the scope on screen.
    std::string movesScope() const;
    /// The failure the error line shows.
    const std::optional<std::string>& error() const { return error_; }
    /// The moves' scope has an older version and no running turn.
    bool canUndo() const;
    /// The moves' scope has a newer version and no running turn.
    bool canRedo() const;

    /// Takes the history of the project at `root`, records the versions of
    /// the turns the application's stop cut short (`cutShort`, silently
    /// skipped when they fail; `cutShortTurnRecorded` tells each one
    /// recorded), prepares it and asks for the position; a failed preparation
    /// becomes `error`.
    void open(const std::filesystem::path& root, std::vector<VersionPlan::Version> cutShort = {});
    /// Records the pending manual edits in the history of the project being
    /// left, at once, and cancels its preparation. Done once they are
    /// recorded, or their recording failed; at once without any.
    Completion<Done> leave();

    /// Asks the history for the position of the moves' scope; an answer
    /// that comes after the scope changed is dropped. Nothing without a history.
    void refresh();
    /// The person turned to the scope on screen (another scene, the other
    /// chat): the moves are its own again. Refreshes the position.
    void turnToScopeOnScreen();
    /// Queues a manual edit of `scopeKey` that wrote `file` (absolute, or
    /// relative to the project), its bytes `written` when known, which the
    /// version holds even when another changes the file meanwhile; the edits
    /// become one version after `quietTime` without another, or when the last
    /// hold is released.
    void noteEdit(std::string scopeKey, std::string label, const std::filesystem::path& file,
                  std::optional<std::string> written = std::nullopt);
    /// Before a person's edit writes `file` (relative to the project): when
    /// one running turn's work is in it, that turn's work so far becomes its
    /// version, with the file as the turn left it, so that the person's edit
    /// gets a version of its own.
    void recordTurnsWorkBefore(const std::string& file);
    /// What the programs of ended turns wrote after them, as those turns' versions.
    void recordLateWork();
    /// Records a version of the project at once, with every edit still
    /// pending; the moves are the project's until the person turns elsewhere.
    void recordProjectVersion(std::string label);
    /// The same, ending once the version is recorded (or failed: the edits
    /// then stay for the next version, as they do after `recordProjectVersion`).
    QCoro::Task<void> recordProjectVersionNow(std::string label);
    /// Holds the manual edits back from becoming versions while a gesture that
    /// edits continuously runs; the release that ends the last hold records
    /// them at once, as one version.
    void hold();
    void release();
    /// Ends the last hold taking back its edits: every document written under
    /// it is put back as it stood before (`heldWritesTakenBack`), byte for
    /// byte, and makes no version; edits queued before the hold still make one.
    void cancelHold();
    /// Whether a write of the document at `path` should first keep it as it
    /// stands: under a hold, before its first write there.
    bool wantsBeforeWrite(const std::string& path) const;
    /// Keeps a document as it stands before a write, when `wantsBeforeWrite`.
    void keepBeforeWrite(DocumentChange before);
    /// Records the pending manual edits as one version; throws the history's failure.
    QCoro::Task<void> flush();
    /// Records the pending manual edits, then everything else uncommitted as
    /// "Edits", leaving out the scenes of the running turns but `exceptScope`'s;
    /// throws the history's failure. The "Edits" step is skipped when the
    /// folder is known not to have changed since a version took in all of it.
    QCoro::Task<void> recordAllChanges(std::string exceptScope);
    /// After an agent turn: the pending manual edits as a version of their
    /// own, then the turn's work as one agent version of its scope, and the
    /// refreshed position. Returns whether a scene turn's version also
    /// changed files outside the scene's folder. A failure becomes `error`.
    GuardedTask<bool> recordTurn(std::string message, SessionScope scope, TaskGuard project);

    /// Moves the moves' scope one version back or forward, or to `target`;
    /// nothing without a history or while its turn runs. Returns whether the move started.
    bool undo();
    bool redo();
    bool restore(Checkpoint target);

    /// Shows a failure on the error line.
    void fail(std::string text);
    /// Shows why an edit of the documents was refused; the line goes once the
    /// documents change (a later edit, an undo, a change from outside).
    void failEdit(std::string text);
    /// The documents shown changed: a refused edit's failure no longer holds.
    void documentsChanged();
    /// The error line's close button: the failure goes.
    void dismissError();

signals:
    void positionChanged();
    void errorChanged();
    /// The version of the turn of `scopeKey` that the application's stop cut short is recorded.
    void cutShortTurnRecorded(const std::string& scopeKey);
    /// A cancelled hold's documents, as they stood before it, to be written back.
    void heldWritesTakenBack(const std::vector<DocumentChange>& documents);
    /// An undo in `scopeKey` started that takes back a version holding a
    /// person's edits as well as an agent's; `labels` name the edits.
    void undoTakesBackPersonsEdits(const std::string& scopeKey, const std::string& labels);

private:
    /// One move through the history of a scope: undo, redo or restore.
    using Move = std::function<QCoro::Task<std::optional<Checkpoint>>(
        std::shared_ptr<VersionHistory> history, std::string scope, WorkInProgress inProgress)>;

    void setPosition(std::optional<VersionHistory::Position> value);
    void setError(std::optional<std::string> value);

    bool waitsForTurns() const;
    /// The labels of a person's edits in the version an undo of the moves' scope takes back.
    std::optional<std::string> personsEditsUndone() const;
    /// What is known now of who wrote what, with every change the watcher has
    /// reported so far taken into account, and of the person's pending edits.
    VersionPlan plan();
    /// Done once every change already made in the folder has been reported,
    /// so that a plan made then takes it into account.
    GuardedTask<> seeFolderChanges(TaskGuard alive);
    /// Notes the count of the folder's changes once the files a move placed
    /// have been reported, then resolves `seen`.
    GuardedTask<> noteFilesPlaced(Completion<Done> seen, TaskGuard alive);
    GuardedTask<> prepare(std::shared_ptr<VersionHistory> history, std::vector<VersionPlan::Version> cutShort,
                          TaskGuard project);
    GuardedTask<> fetchPosition(std::shared_ptr<VersionHistory> history, std::string scopeKey, TaskGuard refresh);
    /// Empties the queue of manual edits into their version.
    VersionPlan::Version takePendingEdits();
    GuardedTask<> checkpointWhenQuiet(TaskGuard checkpoint);
    GuardedTask<> checkpointNow(TaskGuard checkpoint);
    GuardedTask<> recordEdits(std::shared_ptr<VersionHistory> history, VersionPlan::Version edits, TaskGuard alive);
    /// Records versions of files the evidence tells the authors of, as
    /// `recordEvidenced` does, then refreshes the position; a failure becomes `error`.
    GuardedTask<> recordWork(std::shared_ptr<VersionHistory> history, std::vector<VersionPlan::Version> work,
                             std::uint64_t stamp, TaskGuard alive);
    /// Records each version of `work` in order, then forgets the evidence up to
    /// `stamp` of the files it took in.
    QCoro::Task<void> recordEvidenced(std::shared_ptr<VersionHistory> history, std::vector<VersionPlan::Version> work,
                                      std::uint64_t stamp);
    bool move(Move move);
    GuardedTask<> runMove(std::shared_ptr<VersionHistory> history, std::string scope, Move move, TaskGuard alive);
    /// Records a version; one that leaves out no turn's work takes in every
    /// change the folder saw before it was asked for.
    GuardedTask<std::optional<Checkpoint>> record(std::shared_ptr<VersionHistory> history, VersionPlan::Version version,
                                                  TaskGuard alive);
    std::optional<std::uint64_t> folderChangesSoFar() const;
    /// Whether a version already holds every change the folder saw.
    bool folderRecorded();
    /// Notes that `history`, while still the project's, made a version holding
    /// every change the folder saw up to the count `seen`.
    void noteFolderRecorded(const std::shared_ptr<VersionHistory>& history, std::optional<std::uint64_t> seen);
    /// Whether a step failed; its text is then shown and the position refreshed.
    bool stepFailed(std::optional<std::string> failure);

    std::shared_ptr<TimerSource> timers_;
    Factory makeHistory_;
    ChangeAuthors& authors_;
    Sources sources_;
    std::shared_ptr<VersionHistory> history_;
    std::optional<VersionHistory::Position> position_;
    std::optional<std::string> error_;
    /// Whether the moves are the project's: right after a person's version of the whole project.
    bool movesFollowProject_ = false;
    /// Whether `error_` tells of a refused edit, which the next change of the documents ends.
    bool errorIsRefusedEdit_ = false;
    /// The labels of the manual edits not yet recorded, by scope.
    std::map<std::string, std::string> pendingLabels_;
    /// The files those edits wrote, relative to the project, each with the bytes last written when known.
    std::map<std::string, std::optional<std::string>> pendingFiles_;
    int holds_ = 0;
    /// What a hold takes back when cancelled: the edits queued before it and
    /// the documents written under it, as they stood before.
    struct BeforeHold {
        std::map<std::string, std::string> labels;
        std::map<std::string, std::optional<std::string>> files;
        std::vector<DocumentChange> documents;
    };
    BeforeHold beforeHold_;
    /// The count of the folder's changes that a version is known to hold all of.
    std::optional<std::uint64_t> recordedChanges_;
    /// The count of the folder's changes once the last move's files were in place.
    std::optional<std::uint64_t> filesPlacedAt_;
    /// Done once `filesPlacedAt_` counts the files the running move placed.
    std::optional<Completion<Done>> filesPlacedSeen_;
    /// The labels of a person's edits that went into an agent's version, by
    /// its id: edits noted while that version was being made.
    std::map<std::string, std::string> personsEditsIn_;
    /// The wait for quiet before the pending edits are recorded.
    TaskSlot checkpoint_;
    /// One refresh of the position at a time; a newer one replaces it.
    TaskSlot refresh_;
    /// The preparation of the open project's history.
    TaskSlot projectWork_;
    /// Ends only with the history: the guard of work no newer request replaces.
    TaskSlot lifetime_;
    TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
