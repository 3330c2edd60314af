#pragma once

#include "app/tools/CallScene.hpp"
#include "app/tools/RenderQueue.hpp"
#include "kit/core/json/JSONValue.hpp"
#include "kit/server/ToolCallContext.hpp"

#include <QByteArray>
#include <QPointer>
#include <QCoro/QCoroTask>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zoetra {

class AppModel;

/// Where the tool host saves the images of the project at `root`: `.zoetra/renders`.
std::filesystem::path rendersFolderOf(const std::filesystem::path& root);

/// Asks the user whether an agent may use a tool: the tool's name, its input
/// and the scope key of the session asking ("project", "scene:<id>"); true
/// allows. May wait for as long as the user takes.
using Approver = std::function<QCoro::Task<bool>(AppModel& model, std::string tool, JSONValue input,
                                                 std::optional<std::string> scope)>;

/// What the tool host shares with every tool call: the model the tools read,
/// the render queue, the approver and the current project's renders folder.
/// The host and each call in flight hold it, so a call that outlives the host
/// (a response still on its way) touches nothing freed. Main thread only.
class ToolHostState {
public:
    ToolHostState(Approver approver, RenderQueue::MakeRenderer makeRenderer);

    /// The model, held weakly: none before the host starts or once it is gone.
    QPointer<AppModel> model;
    RenderQueue renders;
    Approver approver;
    /// `.zoetra/renders` of the project installed last; none before the first.
    std::optional<std::filesystem::path> rendersFolder;

    /// The scene of a call in the model's open project (`CallScene::resolve`),
    /// once the model has taken in every change already made in the project
    /// folder, so that a call right after an edit sees the edited files.
    /// Throws `ToolError` "No project is open in Reelcraft" without a model.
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
