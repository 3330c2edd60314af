#pragma once

#include "kit/agents/ShellEnvironment.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace zoetra {

class DesktopServices;
class Notices;
class Selection;

/// The open project outside the application: its folder's path on the
/// clipboard, and the project with the selected scene's folder in a code
/// editor or, without one, in the file manager. What the desktop could not do
/// goes to the notices' `desktopError`.
///
/// It keeps no state of its own. Confined to the main thread.
class OutsideEditor : public QObject {
    Q_OBJECT

public:
    /// The open project's folder; none without a project.
    using ProjectRoot = std::function<std::optional<std::filesystem::path>()>;

    OutsideEditor(std::shared_ptr<ShellEnvironment> shell, std::shared_ptr<DesktopServices> desktop, Notices& notices,
                  const Selection& selection, ProjectRoot projectRoot, QObject* parent = nullptr);

    /// Puts the project folder's path on the clipboard; nothing without a project.
    void copyPath();
    /// Opens the project and the selected scene's folder in Cursor, VS Code or
    /// Zed (the first installed on the login shell's PATH), else shows the
    /// folder in the file manager; when neither works, says so in the
    /// notices. Nothing without a project.
    void openInEditor();

private:
    GuardedTask<> openInInstalledEditor(std::filesystem::path root, std::filesystem::path target, TaskGuard alive);

    std::shared_ptr<ShellEnvironment> shell_;
    std::shared_ptr<DesktopServices> desktop_;
    Notices& notices_;
    const Selection& selection_;
    ProjectRoot projectRoot_;
    /// Ends only with this object.
    TaskSlot lifetime_;
    TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
