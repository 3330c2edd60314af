#include "app/model/AppModel.hpp"

#include "kit/support/TaskSleep.hpp"

#include <chrono>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

constexpr auto thumbnailDelay = 700ms;
constexpr double thumbnailPoint = 0.55;
constexpr int thumbnailWidth = 320;

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : "\n") + line;
    return joined;
}

} // namespace

QCoro::Task<void> AppModel::buildAll()
{
    if (!project_)
        co_return;
    std::vector<QCoro::Task<void>> builds;
    for (const std::string& sceneId : project_->timeline.scenes)
        builds.push_back(build(sceneId));
    for (auto& running : builds)
        co_await std::move(running);
}

QCoro::Task<void> AppModel::build(std::string sceneId)
{
    if (project_)
        co_await buildInProject(std::move(sceneId), projectAlive_).quiet();
}

/// A build of a project that has been closed since tells nothing about the open one.
GuardedTask<> AppModel::buildInProject(std::string sceneId, TaskGuard)
{
    std::optional<std::string> failure;
    try {
        const BuildResult result = co_await builder_->build(sceneId, project_->root);
        if (!result.succeeded())
            failure = joinedLines(result.errors);
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    recordBuild(sceneId, std::move(failure));
}

void AppModel::recordBuild(const std::string& sceneId, std::optional<std::string> failure)
{
    auto errors = buildErrors_;
    if (failure)
        errors[sceneId] = *failure;
    else
        errors.erase(sceneId);
    setBuildErrors(std::move(errors));

    auto runtime = runtimeErrors_;
    runtime.erase(sceneId);
    setRuntimeErrors(std::move(runtime));

    auto versions = buildVersions_;
    ++versions[sceneId];
    setBuildVersions(std::move(versions));

    if (!failure)
        refreshThumbnail(sceneId);
}

void AppModel::refreshThumbnail(std::string sceneId)
{
    TaskSlot& slot = thumbnailTasks_[sceneId];
    detach(captureThumbnail(sceneId, projectAlive_, slot.start()).plain());
}

GuardedTask<> AppModel::captureThumbnail(std::string sceneId, TaskGuard, TaskGuard request)
{
    // A newer request replaces this one while it waits; a capture under way
    // is kept all the same, and only another project or the model's end drops it.
    co_await sleep(services_.timers, thumbnailDelay, request);
    if (!project_ || buildErrors_.contains(sceneId))
        co_return;
    const std::optional<QImage> image = co_await toolHost_->thumbnail(*project_, sceneId, thumbnailPoint, thumbnailWidth);
    if (!image)
        co_return;
    auto thumbnails = thumbnails_;
    thumbnails[sceneId] = *image;
    setThumbnails(std::move(thumbnails));
}

} // namespace zoetra
