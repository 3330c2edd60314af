#pragma once

#include "app/model/ProjectOperations.hpp"
#include "kit/agents/AgentChoice.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/media/AudioOutput.hpp"
#include "kit/support/FileWatcher.hpp"
#include "kit/support/ProjectLock.hpp"
#include "kit/support/SceneBuilding.hpp"
#include "kit/support/SettingsStore.hpp"
#include "kit/support/TimerSource.hpp"
#include "kit/support/VersionHistory.hpp"

#include <filesystem>
#include <functional>
#include <memory>

namespace zoetra {

class DesktopServices;
class FileChooser;
class Notifier;
class ToolHost;

/// Everything the model works with, made by the program (or by a test): the
/// application-wide model uses some, and each open project's session the rest.
struct ModelServices {
    using HistoryFactory = std::function<std::shared_ptr<VersionHistory>(std::filesystem::path root)>;

    SettingsStore& settings;
    std::shared_ptr<TimerSource> timers;
    AudioOutputFactory audioOutput;
    std::shared_ptr<ShellEnvironment> shell;
    std::function<std::unique_ptr<SceneBuilding>()> makeBuilder;
    std::function<std::unique_ptr<ToolHost>()> makeToolHost;
    HistoryFactory makeHistory;
    FileWatcher::Factory makeWatcher;
    std::shared_ptr<FileChooser> fileChooser;
    std::shared_ptr<DesktopServices> desktop;
    std::shared_ptr<const Notifier> notifier;
    ProjectOperations projects = ProjectOperations::real();
    /// The agents the user can choose from; empty for the standard ones.
    AgentChoice::Catalogue agentCatalogue = {};
    /// The program's holds on project folders: a project another program holds does not open.
    std::shared_ptr<ProjectLocks> projectLocks = ProjectLocks::ofThisProgram();
};

} // namespace zoetra
