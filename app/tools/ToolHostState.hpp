#pragma once

#include "app/tools/CallScene.hpp"
#include "app/tools/RenderQueue.hpp"
#include "app/tools/ToolContext.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "kit/server/ToolCallContext.hpp"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <filesystem>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace zoetra {

/// What the tool host shares with every tool call: the application's context,
/// the render queue, the current project's renders folder and the agents'
/// turns running in each project, which bound what its renders folder keeps.
/// The host and each call in flight hold it, so a call that outlives the host
/// (a response still on its way) touches nothing freed. Main thread only.
class ToolHostState {
public:
    explicit ToolHostState(RenderQueue::MakeRenderer makeRenderer);

    /// What the tools read and do; none before the host starts.
    std::optional<ToolContext> context;
    RenderQueue renders;
    /// `.zoetra/renders` of the project installed last; none before the first.
    std::optional<std::filesystem::path> rendersFolder;

    /// The context while its owner lives; null before the start or once the owner is gone.
    const ToolContext* application() const;

    /// The scene of a call in the open project (`CallScene::find`), once
    /// the application has taken in every change already made in the project
    /// folder, so that a call right after an edit sees the edited files.
    /// Throws `ToolError` "No project is open in Reelcraft" without an application.
    QCoro::Task<CallScene> sceneOfCall(JSONValue arguments, ToolCallContext context) const;

    /// Saves an image of the in-project command as "<baseName>-<milliseconds
    /// since 1970>.png" into the renders folder of `project`, the project the
    /// image was made from (a render that ends after another project opened
    /// still goes to its own), or of the current project when `project` is
    /// empty, and returns its path. Throws `ToolError` "No project is open in
    /// Reelcraft" before the first install, and `FileWriteError` when the file
    /// cannot be written.
    std::string saveImage(const QByteArray& png, const std::string& baseName, const std::filesystem::path& project) const;

    /// An agent's turn of the project at `root` began: the renderer is kept
    /// until it ends, and the turn is marked in the project's renders folder.
    /// Returns its start, which no other turn's shares.
    std::int64_t turnBegan(const std::filesystem::path& root);
    /// The turn of `root` that began at `start` ended: the project's renders
    /// older than its last few turns go (`pruneRenders`).
    void turnEnded(const std::filesystem::path& root, std::int64_t start);
    /// Removes the renders of the project at `root` that are older than its
    /// last few ended turns and than every turn of it still running
    /// (`rendersFolder::prune`).
    void pruneRenders(const std::filesystem::path& root) const;

private:
    /// The starts of the turns running in each project, by its folder.
    std::map<std::filesystem::path, std::set<std::int64_t>> turns_;
    std::int64_t lastTurnStart_ = 0;
};

} // namespace zoetra
