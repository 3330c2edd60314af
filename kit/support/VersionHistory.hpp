#pragma once

#include "kit/core/history/Checkpoint.hpp"
#include "kit/core/history/HistoryPosition.hpp"
#include "kit/support/WorkInProgress.hpp"

#include <QCoro/QCoroTask>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The version history of one project folder as the application model uses
/// it: checkpoints, and undo, redo and restore of one scope ("project", or
/// "scene:<id>" for the folder scenes/<id>). `ProjectHistory` keeps it in git;
/// tests stand in with a fake. Operations fail with an `Error`.
class VersionHistory {
public:
    /// Where a scope stands among its versions.
    using Position = HistoryPosition;

    virtual ~VersionHistory() = default;

    virtual const std::filesystem::path& root() const = 0;

    /// Makes the history ready for checkpoints.
    virtual QCoro::Task<> prepare() = 0;
    /// Records everything that changed, except the work `inProgress` of running
    /// turns (but the files it takes in): it waits for its own version.
    /// Nothing is recorded (and nothing returned) when nothing changed, unless `force`.
    virtual QCoro::Task<std::optional<Checkpoint>> checkpoint(std::string message, Checkpoint::Source source,
                                                              std::optional<std::string> scope = std::nullopt,
                                                              bool force = false,
                                                              WorkInProgress inProgress = {}) = 0;
    virtual QCoro::Task<Position> position(std::string scope) = 0;
    /// Moves the scope one version back (undo) or forward (redo); nothing when there
    /// is none. The versions made on the way leave out the work `inProgress`.
    virtual QCoro::Task<std::optional<Checkpoint>> undo(std::string scope, WorkInProgress inProgress = {}) = 0;
    virtual QCoro::Task<std::optional<Checkpoint>> redo(std::string scope, WorkInProgress inProgress = {}) = 0;
    /// Makes the scope's files what they were at `target`, recorded under `label`
    /// in versions that leave out the work `inProgress`.
    virtual QCoro::Task<Checkpoint> restore(std::string scope, Checkpoint target, std::string label,
                                            WorkInProgress inProgress = {}) = 0;
    /// The project-relative paths the checkpoint `id` changed.
    virtual QCoro::Task<std::vector<std::string>> changedFiles(std::string id) = 0;
    /// Has `placed` called on the main thread each time a move has put its
    /// files in place, just before it records its own version.
    virtual void whenFilesPlaced(std::function<void()> placed) = 0;
};

} // namespace zoetra
