#pragma once

#include "kit/support/BuildResult.hpp"

#include <QCoro/QCoroTask>

#include <filesystem>
#include <string>

namespace zoetra {

/// What bundles a scene's sources into the module the player page loads: the
/// application model's view of `SceneBuilder`, so that tests can stand in.
class SceneBuilding {
public:
    virtual ~SceneBuilding() = default;

    /// Builds scenes/<sceneId> of the project at `projectRoot`. A bundler that
    /// reports errors gives a result with errors; fails when the build cannot
    /// be written or the bundler cannot be started.
    virtual QCoro::Task<BuildResult> build(std::string sceneId, std::filesystem::path projectRoot) const = 0;
};

} // namespace zoetra
