/*
 * Turns raw reports from a folder watcher into batches of reloads and scene builds. Reports enter
 * at `filesChanged`, which collects the paths the project reads in `pending_` and starts a timed
 * wait; the wait, or `takeIn` ahead of it, empties `pending_` into `apply`. `apply` brings the
 * timing up to date first, because the thumbnails and the lists of scenes to build are drawn from
 * it. `watch` has to run before anything can arrive, since it sets both the watcher and the guard
 * that the batches run under.
 */
#include "app/model/FolderChanges.hpp"

#include "app/model/ProjectPaths.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QPointer>

#include <algorithm>

namespace zoetra {

using namespace std::chrono_literals;

FolderChanges::FolderChanges(FileWatcher::Factory makeWatcher, std::shared_ptr<TimerSource> timers,
                             OpenProject& openProject, Builds& builds, QObject* parent)
    : QObject(parent), makeWatcher_(std::move(makeWatcher)), timers_(std::move(timers)), openProject_(openProject),
      builds_(builds)
{
}

void FolderChanges::watch(const std::filesystem::path& root, TaskGuard project)
{
    // The old project's wait and paths go before the guard is replaced, so its batch is not
    // applied under the new project.
    quietWait_.cancel();
    pending_.clear();
    project_ = std::move(project);
    std::error_code failed;
    // Links in the path are resolved for the watcher; when that fails, for instance because the
    // folder is missing, the root is used as given.
    const std::filesystem::path canonical = std::filesystem::canonical(root, failed);
    // The handler may be called after this object is gone, so it checks a guarded pointer instead
    // of capturing `this`.
    QPointer<FolderChanges> self(this);
    watcher_ = makeWatcher_(failed ? root : canonical, [self](std::vector<std::string> paths) {
        if (self)
            self->filesChanged(std::move(paths));
    });
    watcher_->start();
}

void FolderChanges::filesChanged(std::vector<std::string> paths)
{
    // Counted before the signals go out, so a listener that asks `changesSoFar` gets a number that
    // includes this report.
    ++reports_;
    emit changesReported(std::set<std::string>(paths.begin(), paths.end()));
    std::set<std::string> unread;
    bool read = false;
    for (std::string& path : paths) {
        if (!projectPaths::isProjectInput(path)) {
            unread.insert(std::move(path));
            continue;
        }
        // Only the first path of a batch sets the time; later ones must not move it, or steady
        // changes could put off the batch past `longestWait`.
        if (pending_.empty())
            pendingSince_ = timers_->now();
        pending_.insert(std::move(path));
        read = true;
    }
    // These paths never reach `apply`, so this is their one announcement through `changesSeen`.
    if (!unread.empty())
        emit changesSeen(unread);
    if (read)
        detach(applyWhenQuiet(quietWait_.start()).plain());
}

GuardedTask<> FolderChanges::applyWhenQuiet(TaskGuard wait)
{
    // A change 100 ms after the first has 400 ms left and waits the full 120 ms; one at 450 ms
    // waits just 50 ms. A negative remainder becomes no wait at all.
    const TimerSource::Duration left = longestWait - (timers_->now() - pendingSince_);
    co_await sleep(timers_, std::clamp<TimerSource::Duration>(left, 0ms, quietTime), wait);
    // An apply that has started runs to its end; a later batch is applied beside it.
    co_await apply(std::exchange(pending_, {}), *project_).quiet();
}

QCoro::Task<void> FolderChanges::takeIn()
{
    // This object may be destroyed while the watcher reports, so no member is read after the await
    // until the pointer has been checked.
    QPointer<FolderChanges> self(this);
    co_await reportChanges();
    if (!self)
        co_return;
    if (!pending_.empty() && project_) {
        // The batch is taken over here, so the wait that was to apply it is no longer needed.
        quietWait_.cancel();
        detach(apply(std::exchange(pending_, {}), *project_).plain());
    }
    // The apply started here has reloaded the timing before returning; its
    // builds, and those of applies started earlier, may still run.
    const Completion<Done> applied = applies_.idle();
    co_await applied;
}

Completion<Done> FolderChanges::reportChanges()
{
    if (watcher_)
        return watcher_->flush();
    // With no watcher there is nothing to report, and an already resolved completion keeps callers
    // from waiting forever.
    Completion<Done> none;
    none.resolve({});
    return none;
}

std::optional<std::uint64_t> FolderChanges::changesSoFar() const
{
    if (!watcher_ || !watcher_->seesEveryChange())
        return std::nullopt;
    return reports_;
}

GuardedTask<> FolderChanges::apply(std::set<std::string> changes, TaskGuard project)
{
    if (!openProject_.project())
        co_return;
    // Held until this coroutine ends, builds included, which is what `takeIn` waits for.
    const RunningJobs::Mark applying = applies_.enter();
    emit changesSeen(changes);

    if (std::any_of(changes.begin(), changes.end(), [](const std::string& path) { return path.ends_with(".json"); })) {
        // Skipping the reload does not skip the thumbnails below: the program's own write still
        // changes how a scene looks.
        if (!onlyOwnWrites(changes))
            reload();
        refreshThumbnails(changes, project);
        // The list holds copies of the ids, so a reload during one of these awaits cannot
        // invalidate the loop.
        for (const std::string& sceneId : unbuiltScenes())
            co_await builds_.build(sceneId, project);
    }

    for (const std::string& sceneId : scenesToRebuild(changes))
        co_await builds_.build(sceneId, project);
}

bool FolderChanges::onlyOwnWrites(const std::set<std::string>& changes) const
{
    return std::all_of(changes.begin(), changes.end(), [this](const std::string& path) {
        // Paths other than documents pass, so they cannot force a reload by themselves.
        return !path.ends_with(".json") || openProject_.holdsOwnWrite(path);
    });
}

void FolderChanges::reload()
{
    try {
        openProject_.reload(openProject_.project()->root);
    } catch (const std::exception& error) {
        // The failure is reported rather than thrown, so the rest of the batch is still worked
        // through.
        openProject_.reportLoadFailure(error.what());
    }
}

void FolderChanges::refreshThumbnails(const std::set<std::string>& changes, const TaskGuard& project)
{
    std::set<std::string> touched;
    for (const std::string& path : changes)
        if (const auto sceneId = projectPaths::sceneNamed(path))
            touched.insert(*sceneId);
    // Either of these two root documents can affect any scene, so a change to one refreshes them
    // all.
    const bool everything = changes.contains("timeline.json") || changes.contains("audio.json");
    for (const ResolvedScene& scene : openProject_.scenes())
        if (everything || touched.contains(scene.sceneId))
            builds_.refreshThumbnail(scene.sceneId, project);
}

std::vector<std::string> FolderChanges::unbuiltScenes() const
{
    std::vector<std::string> unbuilt;
    for (const ResolvedScene& scene : openProject_.scenes())
        if (!builds_.versions().contains(scene.sceneId))
            unbuilt.push_back(scene.sceneId);
    return unbuilt;
}

std::vector<std::string> FolderChanges::scenesToRebuild(const std::set<std::string>& changes) const
{
    std::vector<std::string> sources;
    std::copy_if(changes.begin(), changes.end(), std::back_inserter(sources), projectPaths::isSource);
    if (sources.empty() || !openProject_.project())
        return {};
    // One source outside `scenes/` is enough to select the whole timeline, since any scene may use
    // it.
    const bool shared = std::any_of(sources.begin(), sources.end(),
                                    [](const std::string& path) { return !path.starts_with("scenes/"); });
    std::set<std::string> named;
    for (const std::string& path : sources)
        if (const auto sceneId = projectPaths::sceneNamed(path))
            named.insert(*sceneId);
    std::vector<std::string> ids;
    // Going through the timeline rather than the changed names gives the timeline's order and
    // leaves out scenes it does not list.
    for (const std::string& sceneId : openProject_.project()->timeline.scenes)
        if (shared || named.contains(sceneId))
            ids.push_back(sceneId);
    return ids;
}

} // namespace zoetra
