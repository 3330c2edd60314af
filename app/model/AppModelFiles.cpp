#include "app/model/AppModel.hpp"

#include "app/model/ProjectPaths.hpp"
#include "kit/support/TaskSleep.hpp"

#include <algorithm>
#include <chrono>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// How long the project's files must be quiet before a batch of changes is applied.
constexpr auto quietTime = 120ms;
/// The longest a change waits for quiet: files that keep changing (a source
/// rewritten by a tool in a loop) never hold an edit back for longer.
constexpr auto longestWait = 500ms;

} // namespace

void AppModel::filesChanged(std::vector<std::string> paths)
{
    std::set<std::string> unread;
    bool read = false;
    for (std::string& path : paths) {
        if (!projectPaths::isProjectInput(path)) {
            unread.insert(std::move(path));
            continue;
        }
        if (pendingChanges_.empty())
            pendingSince_ = services_.timers->now();
        pendingChanges_.insert(std::move(path));
        read = true;
    }
    conversation_.noteLiveEdits(unread);
    if (read)
        detach(applyWhenQuiet(reloadTask_.start()).plain());
}

GuardedTask<> AppModel::applyWhenQuiet(TaskGuard guard)
{
    const TimerSource::Duration left = longestWait - (services_.timers->now() - pendingSince_);
    co_await sleep(services_.timers, std::clamp<TimerSource::Duration>(left, 0ms, quietTime), guard);
    // An apply that has started runs to its end; a later batch is applied beside it.
    co_await applyChanges(std::exchange(pendingChanges_, {}), projectAlive_).quiet();
}

QCoro::Task<void> AppModel::takeInFolderChanges()
{
    if (watcher_)
        watcher_->flush();
    if (!pendingChanges_.empty()) {
        reloadTask_.cancel();
        detach(applyChanges(std::exchange(pendingChanges_, {}), projectAlive_).plain());
    }
    // The apply started here has reloaded the timing before returning; its
    // builds, and those of applies started earlier, may still run.
    const Completion<Done> applied = applies_.idle();
    co_await applied;
}

GuardedTask<> AppModel::applyChanges(std::set<std::string> changes, TaskGuard)
{
    if (!project_)
        co_return;
    const RunningJobs::Mark applying = applies_.enter();
    const std::filesystem::path root = project_->root;

    if (changes.contains(std::string(ArtDirection::fileName)))
        artDirection_.load();
    conversation_.noteLiveEdits(changes);

    if (std::any_of(changes.begin(), changes.end(), [](const std::string& path) { return path.ends_with(".json"); })) {
        reloadAfterChanges(root, changes);
        for (const std::string& sceneId : unbuiltScenes())
            co_await build(sceneId);
    }

    for (const std::string& sceneId : scenesToRebuild(changes))
        co_await build(sceneId);
}

/// Reloads the timing and refreshes the thumbnails of the scenes whose
/// documents changed (every scene's when a root document changed).
void AppModel::reloadAfterChanges(const std::filesystem::path& root, const std::set<std::string>& changes)
{
    try {
        reloadTiming(root);
    } catch (const std::exception& error) {
        setLoadError(std::string(error.what()));
    }
    std::set<std::string> touched;
    for (const std::string& path : changes)
        if (const auto sceneId = projectPaths::sceneNamed(path))
            touched.insert(*sceneId);
    const bool everything = changes.contains("timeline.json") || changes.contains("audio.json");
    for (const ResolvedScene& scene : scenes_)
        if (everything || touched.contains(scene.sceneId))
            builds_.refreshThumbnail(scene.sceneId, projectAlive_);
}

std::vector<std::string> AppModel::unbuiltScenes() const
{
    std::vector<std::string> unbuilt;
    for (const ResolvedScene& scene : scenes_)
        if (!builds_.versions().contains(scene.sceneId))
            unbuilt.push_back(scene.sceneId);
    return unbuilt;
}

/// The timeline's scenes whose sources changed, in timeline order; every scene
/// when a source outside scenes/ (a shared component) changed.
std::vector<std::string> AppModel::scenesToRebuild(const std::set<std::string>& changes) const
{
    std::vector<std::string> sources;
    std::copy_if(changes.begin(), changes.end(), std::back_inserter(sources), projectPaths::isSource);
    if (sources.empty() || !project_)
        return {};
    const bool shared = std::any_of(sources.begin(), sources.end(),
                                    [](const std::string& path) { return !path.starts_with("scenes/"); });
    std::set<std::string> named;
    for (const std::string& path : sources)
        if (const auto sceneId = projectPaths::sceneNamed(path))
            named.insert(*sceneId);
    std::vector<std::string> ids;
    for (const std::string& sceneId : project_->timeline.scenes)
        if (shared || named.contains(sceneId))
            ids.push_back(sceneId);
    return ids;
}

} // namespace zoetra
