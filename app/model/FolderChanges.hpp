#pragma once

#include "app/model/Builds.hpp"
#include "app/model/OpenProject.hpp"
#include "kit/support/FileWatcher.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/RunningJobs.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"

#include <QObject>
#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zoetra {

/// The file loop of the open project: every change on disk comes back
/// through it, whoever made it. It watches the project folder, gathers the
/// changed paths the project reads until the folder is quiet, then reloads the
/// timing when a document changed (unless every changed document holds the
/// program's own write, which the timing shows already), refreshes the
/// thumbnails of the scenes whose documents changed and rebuilds the scenes
/// that are new or whose sources changed.
///
/// Confined to the main thread. The applies run under the guard of the
/// project being watched, so leaving the project cancels them.
class FolderChanges : public QObject {
    Q_OBJECT

public:
    /// How long the project's files must be quiet before a batch of changes is applied.
    static constexpr TimerSource::Duration quietTime = std::chrono::milliseconds(120);
    /// The longest a change waits for quiet: files that keep changing (a source
    /// rewritten by a tool in a loop) never hold an edit back for longer.
    static constexpr TimerSource::Duration longestWait = std::chrono::milliseconds(500);

    FolderChanges(FileWatcher::Factory makeWatcher, std::shared_ptr<TimerSource> timers, OpenProject& openProject,
                  Builds& builds, QObject* parent = nullptr);

    /// Watches the project folder at `root` in place of the one watched
    /// before, whose changes not applied yet are dropped; the applies run
    /// under `project`.
    void watch(const std::filesystem::path& root, TaskGuard project);
    /// Takes in every change already made in the project folder without
    /// waiting for the folder to be quiet: awaits the watcher's report of what
    /// it has not reported yet, applies what is pending at once, and finishes
    /// once every apply under way has ended (timing reloaded, scenes rebuilt).
    /// Tools that read the project call it first, so that they see the files
    /// as they are.
    QCoro::Task<void> takeIn();
    /// Asks the watcher to report every change already made in the folder
    /// without waiting for quiet; done once it has (then `changesSoFar`
    /// counts them). Never waits itself.
    Completion<Done> reportChanges();
    /// How many reports of changes the watcher has made; none while the
    /// watcher cannot vouch for every change. Two equal counts say the folder
    /// did not change between them, as far as reported: a change still on its
    /// way is counted once `reportChanges` is done.
    std::optional<std::uint64_t> changesSoFar() const;

signals:
    /// Changed paths as the watcher reports them, at once, before they are gathered.
    void changesReported(const std::set<std::string>& paths);
    /// Changed paths as the loop sees them: those the project does not read
    /// at once, the others as their batch is applied, before the timing reloads.
    void changesSeen(const std::set<std::string>& paths);

private:
    /// The watcher's handler: gathers the paths the project reads and applies
    /// them once they have been quiet for `quietTime`, or at the latest
    /// `longestWait` after the first of them.
    void filesChanged(std::vector<std::string> paths);
    GuardedTask<> applyWhenQuiet(TaskGuard wait);
    GuardedTask<> apply(std::set<std::string> changes, TaskGuard project);
    /// Whether every changed document holds the program's own last write there.
    bool onlyOwnWrites(const std::set<std::string>& changes) const;
    /// Reloads the project; a project that no longer loads is reported.
    void reload();
    /// Refreshes the thumbnails of the scenes whose documents changed (every
    /// scene's when a root document changed).
    void refreshThumbnails(const std::set<std::string>& changes, const TaskGuard& project);
    std::vector<std::string> unbuiltScenes() const;
    /// The timeline's scenes whose sources changed, in timeline order; every
    /// scene when a source outside scenes/ (a shared component) changed.
    std::vector<std::string> scenesToRebuild(const std::set<std::string>& changes) const;

    FileWatcher::Factory makeWatcher_;
    std::shared_ptr<TimerSource> timers_;
    OpenProject& openProject_;
    Builds& builds_;

    std::unique_ptr<FileWatcher> watcher_;
    /// The guard of the project being watched.
    std::optional<TaskGuard> project_;
    std::set<std::string> pending_;
    /// When the first of `pending_` came.
    TimerSource::Duration pendingSince_{};
    /// The reports the watcher has made.
    std::uint64_t reports_ = 0;
    TaskSlot quietWait_;
    RunningJobs applies_;
};

} // namespace zoetra
