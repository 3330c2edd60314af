#include "app/model/Builds.hpp"

#include "kit/core/text/TextJoining.hpp"
#include "kit/support/CaughtFailure.hpp"
#include "kit/support/TaskSleep.hpp"

namespace zoetra {

Builds::Builds(std::unique_ptr<SceneBuilding> builder, std::shared_ptr<TimerSource> timers,
               ThumbnailRenderer renderThumbnail, ProjectSource project, QObject* parent)
    : QObject(parent), builder_(std::move(builder)), timers_(std::move(timers)),
      renderThumbnail_(std::move(renderThumbnail)), project_(std::move(project))
{
}

QCoro::Task<void> Builds::buildAll(TaskGuard project)
{
    const std::optional<Project>& open = project_();
    if (!open)
        co_return;
    std::vector<QCoro::Task<void>> builds;
    for (const std::string& sceneId : open->timeline.scenes)
        builds.push_back(build(sceneId, project));
    for (auto& running : builds)
        co_await std::move(running);
}

QCoro::Task<void> Builds::build(std::string sceneId, TaskGuard project)
{
    if (project_())
        co_await buildInProject(std::move(sceneId), std::move(project)).quiet();
}

/// A build of a project that has been closed since tells nothing about the open one.
GuardedTask<> Builds::buildInProject(std::string sceneId, TaskGuard project)
{
    std::optional<std::string> failure;
    try {
        const BuildResult result = co_await builder_->build(sceneId, project_()->root);
        if (!result.succeeded())
            failure = joined(result.errors, "\n");
    } catch (...) {
        failure = caughtFailure();
    }
    recordBuild(sceneId, std::move(failure), project);
}

void Builds::recordBuild(const std::string& sceneId, std::optional<std::string> failure, TaskGuard project)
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

    auto versions = versions_;
    ++versions[sceneId];
    setVersions(std::move(versions));

    if (!failure)
        refreshThumbnail(sceneId, std::move(project));
}

void Builds::refreshThumbnail(std::string sceneId, TaskGuard project)
{
    TaskSlot& slot = thumbnailRequests_[sceneId];
    detach(captureThumbnail(std::move(sceneId), std::move(project), slot.start()).quiet());
}

GuardedTask<> Builds::captureThumbnail(std::string sceneId, TaskGuard, TaskGuard request)
{
    // A newer request replaces this one while it waits; a capture under way
    // is kept all the same, and only another project or the model's end drops it.
    co_await sleep(timers_, thumbnailDelay, request);
    const std::optional<Project>& open = project_();
    if (!open || buildErrors_.contains(sceneId))
        co_return;
    const std::optional<QImage> image = co_await renderThumbnail_(*open, sceneId, thumbnailPoint, thumbnailWidth);
    if (!image)
        co_return;
    auto thumbnails = thumbnails_;
    thumbnails[sceneId] = *image;
    setThumbnails(std::move(thumbnails));
}

void Builds::noteRuntimeError(const std::string& sceneId, std::string message)
{
    auto errors = runtimeErrors_;
    errors[sceneId] = std::move(message);
    setRuntimeErrors(std::move(errors));
}

void Builds::clear()
{
    thumbnailRequests_.clear();
    setThumbnails({});
    setVersions({});
    setBuildErrors({});
    setRuntimeErrors({});
}

void Builds::setThumbnails(std::map<std::string, QImage> value)
{
    if (value == thumbnails_)
        return;
    thumbnails_ = std::move(value);
    emit thumbnailsChanged();
}

void Builds::setVersions(std::map<std::string, int> value)
{
    if (value == versions_)
        return;
    versions_ = std::move(value);
    emit versionsChanged();
}

void Builds::setBuildErrors(std::map<std::string, std::string> value)
{
    if (value == buildErrors_)
        return;
    buildErrors_ = std::move(value);
    emit buildErrorsChanged();
}

void Builds::setRuntimeErrors(std::map<std::string, std::string> value)
{
    if (value == runtimeErrors_)
        return;
    runtimeErrors_ = std::move(value);
    emit runtimeErrorsChanged();
}

} // namespace zoetra
