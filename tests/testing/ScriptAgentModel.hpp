#pragma once

#include "app/session/AppModel.hpp"
#include "kit/agents/CustomHarness.hpp"
#include "kit/support/ProjectHistory.hpp"
#include "tests/testing/FakeDesktopServices.hpp"
#include "tests/testing/FakeFileChooser.hpp"
#include "tests/testing/FakeFileWatcher.hpp"
#include "tests/testing/FakeNotificationCentre.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/FakeToolHost.hpp"
#include "tests/testing/RunTask.hpp"

#include <filesystem>
#include <memory>

namespace zoetra::test {

/// The real model with real git histories and the custom agent "Script"
/// running the executable `agent` (text output); builds and the tool host are
/// stand-ins. It runs on the boot clock with watchers that see nothing of
/// themselves, unless it is given others.
///
///   ScriptAgentModel rig(tools / "agent.sh");
///   rig.model->open(project.root(), false);
struct ScriptAgentModel {
    explicit ScriptAgentModel(const std::filesystem::path& agent, std::shared_ptr<TimerSource> timers = nullptr,
                              FileWatcher::Factory watcher = {})
    {
        const auto shell = std::make_shared<ShellEnvironment>(
            ShellEnvironment::Environment{{"SHELL", "/nonexistent/shell"}, {"PATH", "/usr/bin:/bin"}});
        const CustomAgentConfig config{"Script", agent.string(), "", CustomAgentConfig::OutputFormat::text, true};
        model = std::make_unique<AppModel>(AppModel::Services{
            settings,
            timers ? std::move(timers) : std::make_shared<BootClockTimerSource>(),
            [] { return std::make_unique<NullAudioOutput>(); },
            shell,
            [] { return std::make_unique<FakeSceneBuilder>(std::make_shared<FakeSceneBuilder::Record>()); },
            [] { return std::make_unique<FakeToolHost>(); },
            [](std::filesystem::path root) { return std::make_shared<ProjectHistory>(std::move(root)); },
            watcher ? std::move(watcher) : watchers.factory(),
            std::make_shared<FakeFileChooser>(),
            std::make_shared<FakeDesktopServices>(),
            notifications.notifier(),
            ProjectOperations::real(),
            [config, shell](const AgentChoice&) {
                return std::vector<std::shared_ptr<AgentHarness>>{std::make_shared<CustomHarness>(config, shell)};
            },
        });
        model->agents().setSelectedID("custom");
        runTask(model->agentAvailability().redetect());
    }

    InMemorySettingsStore settings;
    FakeFileWatchers watchers;
    FakeNotifications notifications;
    std::unique_ptr<AppModel> model;
};

} // namespace zoetra::test
