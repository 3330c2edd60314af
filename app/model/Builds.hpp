#pragma once

#include "kit/core/project/Project.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/SceneBuilding.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"

#include <QImage>
#include <QObject>
#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zoetra {

/// The scenes' builds and thumbnails in the open project: each scene's build
/// version (bumped by every finished build), its build error and its runtime
/// error as the preview reports it, and its latest thumbnail.
///
/// Work bound to the open project takes that project's guard from the caller,
/// so leaving the project cancels it; `clear` then drops what was recorded.
/// Confined to the main thread; a write that stores an equal value emits nothing.
class Builds : public QObject {
    Q_OBJECT

public:
    /// The open project; none without one.
    using ProjectSource = std::function<const std::optional<Project>&()>;
    /// Renders a scene's frame at `at` (a fraction of its length), `width` pixels wide; none when it cannot.
    using ThumbnailRenderer =
        std::function<QCoro::Task<std::optional<QImage>>(Project project, std::string sceneId, double at, int width)>;

    /// How long a thumbnail request waits, so that a burst of changes captures once.
    static constexpr TimerSource::Duration thumbnailDelay = std::chrono::milliseconds(700);
    /// Where in its scene a thumbnail is taken, as a fraction of the scene's length.
    static constexpr double thumbnailPoint = 0.55;
    static constexpr int thumbnailWidth = 320;

    Builds(std::unique_ptr<SceneBuilding> builder, std::shared_ptr<TimerSource> timers,
           ThumbnailRenderer renderThumbnail, ProjectSource project, QObject* parent = nullptr);

    const std::map<std::string, QImage>& thumbnails() const { return thumbnails_; }
    /// How many builds of each scene have finished in the open project.
    const std::map<std::string, int>& versions() const { return versions_; }
    /// The error lines of each scene whose latest build failed, joined by line breaks.
    const std::map<std::string, std::string>& buildErrors() const { return buildErrors_; }
    /// The error each scene's module threw in the preview since its latest build.
    const std::map<std::string, std::string>& runtimeErrors() const { return runtimeErrors_; }

    /// Builds every scene of the open project's timeline side by side; returns when all have finished.
    QCoro::Task<void> buildAll(TaskGuard project);
    /// Builds one scene of the open project and records the outcome: its error
    /// text (none after a clean build), its cleared runtime error, its bumped
    /// version, and a new thumbnail after a clean build.
    QCoro::Task<void> build(std::string sceneId, TaskGuard project);
    /// Captures a new thumbnail of the scene after `thumbnailDelay`, replacing a
    /// request still waiting; a scene whose build failed keeps its old one.
    void refreshThumbnail(std::string sceneId, TaskGuard project);
    /// The preview's report that the scene's module threw.
    void noteRuntimeError(const std::string& sceneId, std::string message);
    /// Leaving the project: drops every version, error and thumbnail, and the waiting thumbnail requests.
    void clear();

signals:
    void thumbnailsChanged();
    void versionsChanged();
    void buildErrorsChanged();
    void runtimeErrorsChanged();

private:
    GuardedTask<> buildInProject(std::string sceneId, TaskGuard project);
    void recordBuild(const std::string& sceneId, std::optional<std::string> failure, TaskGuard project);
    GuardedTask<> captureThumbnail(std::string sceneId, TaskGuard project, TaskGuard request);

    void setThumbnails(std::map<std::string, QImage> value);
    void setVersions(std::map<std::string, int> value);
    void setBuildErrors(std::map<std::string, std::string> value);
    void setRuntimeErrors(std::map<std::string, std::string> value);

    std::unique_ptr<SceneBuilding> builder_;
    std::shared_ptr<TimerSource> timers_;
    ThumbnailRenderer renderThumbnail_;
    ProjectSource project_;

    std::map<std::string, QImage> thumbnails_;
    std::map<std::string, int> versions_;
    std::map<std::string, std::string> buildErrors_;
    std::map<std::string, std::string> runtimeErrors_;
    /// Per scene, the thumbnail request waiting for its delay; a newer one replaces it.
    std::map<std::string, TaskSlot> thumbnailRequests_;
};

} // namespace zoetra
