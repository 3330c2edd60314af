#pragma once

#include "kit/agents/AgentChoice.hpp"
#include "kit/agents/AgentConnectionCheck.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/support/GuardedTask.hpp"
#include "kit/support/TaskSlot.hpp"
#include "kit/support/TimerSource.hpp"

#include <QObject>
#include <QCoro/QCoroTask>

#include <filesystem>
#include <memory>
#include <string>

namespace zoetra {

class DesktopServices;
class FileChooser;

/// What the agent set-up (the welcome flow's agent steps and the settings'
/// agent pane) asks of the desktop: the install command on the clipboard, the
/// custom agent's program from an open panel, a terminal to sign in, and a
/// check that an agent answers.
///
/// It keeps no state of its own: the custom agent's set-up is the agent
/// choice's. Confined to the main thread.
class AgentSetup : public QObject {
    Q_OBJECT

public:
    /// The services it uses; `agents` holds the custom agent's set-up.
    struct Services {
        std::shared_ptr<TimerSource> timers;
        std::shared_ptr<ShellEnvironment> shell;
        std::shared_ptr<FileChooser> files;
        std::shared_ptr<DesktopServices> desktop;
    };

    AgentSetup(Services services, AgentChoice& agents, QObject* parent = nullptr);

    /// Puts `text` on the clipboard as plain text, replacing what was there.
    void copyToClipboard(const std::string& text);
    /// The folder the custom agent's open panel starts in: the user's ~/.local/bin.
    static std::filesystem::path programsFolder();
    /// Asks for the custom agent's program in an open panel starting in
    /// `programsFolder()`; the chosen file's path becomes the custom
    /// executable. A cancelled panel changes nothing.
    QCoro::Task<void> chooseCustomExecutable();
    /// Opens a terminal on a fresh sign-in script for the agent at
    /// `executable`. Nothing happens when the script cannot be written or no
    /// terminal is found.
    void openAgentSignIn(const std::filesystem::path& executable);
    /// Sends `harness`'s agent one short message in a scratch folder named
    /// from `folderPrefix`, on this object's clock, as `AgentConnectionCheck` does.
    QCoro::Task<AgentConnectionCheck::Outcome> checkConnection(std::shared_ptr<const AgentHarness> harness,
                                                               std::string folderPrefix) const;

private:
    GuardedTask<> chooseExecutable(TaskGuard alive);
    GuardedTask<> startSignInTerminal(std::filesystem::path script, TaskGuard alive);

    Services services_;
    AgentChoice& agents_;
    /// Ends only with this object.
    TaskSlot lifetime_;
    TaskGuard alive_ = lifetime_.start();
};

} // namespace zoetra
