#pragma once

#include "kit/core/Error.hpp"
#include "kit/core/history/Checkpoint.hpp"
#include "kit/support/VersionHistory.hpp"

#include <QCoro/QCoroTask>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// The version history of one project folder, kept in a private git repository
/// (`.zoetra/history.git`, work tree = the project folder) so that a repository
/// of the user's own in the same folder is never touched. Every manual edit
/// batch and agent turn becomes a checkpoint (a commit with "Zoetra-Source" and
/// "Zoetra-Scope" trailers); undo, redo and restore move one scope ("project",
/// or "scene:<id>" for the folder scenes/<id>) along its undo chain. Where a
/// scope stands is read from the commits alone (`undoChain::replay`): an undo
/// takes the scope back to just before its last change that is not undone
/// itself, and a change made after an undo drops the versions it undid. What
/// the history leaves out (`historyExclusions`: the application's own files
/// among them) enters no version and is never written by a restore, whatever
/// a received history holds.
///
/// Operations are coroutines on the main thread's event loop. They run one at a
/// time in the order they were asked for, so the repository never sees two git
/// commands at once. The object may be dropped while operations are pending:
/// they finish on their own.
///
/// Only one program at a time writes the history: the first operation takes
/// the program's hold on the project (`ProjectLock`) and the history keeps it.
/// While another Reelcraft holds the project, every operation fails with
/// `ProjectLock::HeldElsewhere`, running nothing. Every history of the folder
/// in one program shares the hold, and waits in its queue: the operations of
/// all of them run one at a time. The first of them under a new hold removes
/// the locks a git ended midway left in the repository (the index's, HEAD's,
/// a branch's), which would refuse every version: no git of the program runs
/// then, nor of another Reelcraft.
///
/// git never runs anything the project folder brings along: each git command
/// reads the history's repository alone (no `commondir`, linked work tree or
/// alternates is followed, and neither the system's nor the user's
/// configuration is read), hooks and the file-system monitor are off, a
/// repository configuration holding more than the keys git init writes is
/// rewritten to those keys, and a git repository inside the project is
/// versioned as its files, never asked anything as a repository. Beneath all
/// that, the kernel lets git start no program but its own (`ExecutionRule`).
/// Nor does git ever leave the project: every operation fails with a
/// `HistoryError`, touching nothing, when `.zoetra` or `.zoetra/history.git`
/// is a link or a file, when the repository holds a link, or when it is not
/// one the history made.
class ProjectLocks;

class ProjectHistory : public VersionHistory {
public:
    /// A failed git command: "History: " and git's message.
    class HistoryError : public Error {
    public:
        explicit HistoryError(const std::string& message);
    };

    /// `git` absent: `defaultGit()`. A relative `root` is taken from the working
    /// folder of now. `locks` absent: this program's (`ProjectLocks::ofThisProgram`).
    explicit ProjectHistory(std::filesystem::path root, std::optional<std::filesystem::path> git = std::nullopt,
                            std::shared_ptr<ProjectLocks> locks = nullptr);
    ~ProjectHistory() override;
    ProjectHistory(const ProjectHistory&) = delete;
    ProjectHistory& operator=(const ProjectHistory&) = delete;

    /// The application's own git when the resource folder has an executable one, else /usr/bin/git.
    static std::filesystem::path defaultGit();
    /// The work-tree path of a scope: "scenes/<id>" for "scene:<id>", "." for any other key.
    static std::string path(std::string_view scope);

    const std::filesystem::path& root() const override;

    /// Creates the repository with a first "Project created" checkpoint, or, when
    /// it exists, checkpoints what changed while the project was closed.
    QCoro::Task<> prepare() override;

    /// Commits everything that changed in the work tree but the folders of the
    /// scene scopes and the files of `inProgress`, though with the files it
    /// takes in (only those, when it says so), and its files of given bytes
    /// with those bytes. Nothing is committed (and nothing returned) when
    /// nothing changed, unless `force`.
    QCoro::Task<std::optional<Checkpoint>> checkpoint(std::string message, Checkpoint::Source source,
                                                      std::optional<std::string> scope = std::nullopt,
                                                      bool force = false,
                                                      WorkInProgress inProgress = {}) override;

    /// The checkpoints that touched `path` ("." for all), newest first.
    QCoro::Task<std::vector<Checkpoint>> versions(std::string path, bool includeRestores = false);

    /// The scope's undo chain and where it stands on it.
    QCoro::Task<Position> position(std::string scope) override;

    /// Moves the scope one version back (undo) or forward (redo) on its chain; nothing when there is none.
    /// The versions made on the way leave out the work `inProgress`.
    QCoro::Task<std::optional<Checkpoint>> undo(std::string scope, WorkInProgress inProgress = {}) override;
    QCoro::Task<std::optional<Checkpoint>> redo(std::string scope, WorkInProgress inProgress = {}) override;

    /// Makes the scope's files what they were at `target`, as a restore
    /// checkpoint labelled "<label>: <target's message>". Returns `target`.
    QCoro::Task<Checkpoint> restore(std::string scope, Checkpoint target, std::string label,
                                    WorkInProgress inProgress = {}) override;

    /// The work-tree paths the commit `id` changed, relative to the project folder.
    QCoro::Task<std::vector<std::string>> changedFiles(std::string id) override;

    void whenFilesPlaced(std::function<void()> placed) override;

private:
    struct State;

    /// Runs one operation once every operation asked for before it has ended.
    template<typename T, typename Operation>
    static QCoro::Task<T> exclusively(std::shared_ptr<State> state, Operation operation);

    std::shared_ptr<State> state_;
};

} // namespace zoetra
