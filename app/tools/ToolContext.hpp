#pragma once

#include "kit/core/json/JSONValue.hpp"
#include "kit/core/project/Project.hpp"
#include "kit/core/timing/ResolvedVideo.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QObject>
#include <QPointer>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <string>

namespace zoetra {

/// Asks the user whether an agent may use a tool: the tool's name, its input,
/// the scope key of the session asking ("project", "scene:<id>") and the
/// guard of the asking call, cancelled once its caller has gone; true allows.
/// May wait for as long as the user takes, or until the caller goes.
using Approver = std::function<QCoro::Task<bool>(std::string tool, JSONValue input, std::optional<std::string> scope,
                                                 std::optional<TaskGuard> caller)>;

/// What the editor tools read and do in the running application: the open
/// project, the editor's selection, the folder's latest changes and the
/// user's approvals. The tool host keeps it from its start; it holds only
/// while `owner` lives, and a call that outlives the owner finds no project.
struct ToolContext {
    /// The object whose life bounds everything below (the application model).
    QPointer<QObject> owner;
    /// The open project; none without one.
    std::function<const std::optional<Project>&()> project;
    /// The open project's video as the editor resolved it; none without a project.
    std::function<const std::optional<ResolvedVideo>&()> video;
    /// The editor's selected scene: a call that names no scene is about it.
    std::function<std::optional<std::string>()> selectedSceneId;
    /// Takes in every change already made in the project folder, so that a
    /// call right after an edit sees the edited files.
    std::function<QCoro::Task<void>()> takeInFolderChanges;
    /// Asks the user about a tool (the approve tool).
    Approver approve;
};

} // namespace zoetra
