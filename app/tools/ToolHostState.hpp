#pragma once

#include "app/tools/CallScene.hpp"
#include "app/tools/RenderQueue.hpp"
#include "app/tools/ToolContext.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "kit/server/ToolCallContext.hpp"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zoetra {

/// Where the tool host saves the images of the project at `root`: `.zoetra/renders`.
std::filesystem::path rendersFolderOf(const std::filesystem::path& root);

/// What the tool host shares with every tool call: the application's context,
/// the render queue and the current project's renders folder.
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
};

} // namespace zoetra
