#pragma once

#include "app/model/AppModel.hpp"
#include "tests/testing/FakeAgentHarness.hpp"
#include "tests/testing/FakeConversation.hpp"
#include "tests/testing/FakeDesktopServices.hpp"
#include "tests/testing/FakeFileChooser.hpp"
#include "tests/testing/FakeFileWatcher.hpp"
#include "tests/testing/FakeNotificationCentre.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/FakeToolHost.hpp"
#include "tests/testing/FakeVersionHistory.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <chrono>
#include <memory>

namespace zoetra::test {

/// The real application model over stand-ins for everything outside it:
/// virtual time, silent audio on that time, settings in memory (or the
/// test's), and recording fakes. The rig keeps what each fake records.
class ModelRig {
public:
    explicit ModelRig(SettingsStore* settings = nullptr)
        : settings_(settings ? settings : &ownSettings_)
    {
        model_ = std::make_unique<AppModel>(services());
    }

    AppModel& model() { return *model_; }
    /// Drops the model, as the application does when it quits.
    void dropModel() { model_.reset(); }

    /// Moves virtual time forward and runs what falls due.
    void advance(std::chrono::nanoseconds step) { timers->advance(step); }

    std::shared_ptr<VirtualTimerSource> timers = std::make_shared<VirtualTimerSource>();
    std::shared_ptr<FakeSceneBuilder::Record> builds = std::make_shared<FakeSceneBuilder::Record>();
    std::shared_ptr<FakeConversation::Record> conversation = std::make_shared<FakeConversation::Record>();
    std::shared_ptr<FakeFileChooser> fileChooser = std::make_shared<FakeFileChooser>();
    std::shared_ptr<FakeDesktopServices> desktop = std::make_shared<FakeDesktopServices>();
    FakeFileWatchers watchers;
    FakeNotifications notifications;
    /// The histories the model made, by project folder, newest last.
    std::vector<std::shared_ptr<FakeVersionHistory>> histories;
    FakeToolHost* toolHost = nullptr;
    /// The agents the model's agent choice detects: none installed at first.
    FakeAgents agents;

private:
    AppModel::Services services()
    {
        return AppModel::Services{
            *settings_,
            timers,
            [timers = timers] {
                return std::make_unique<NullAudioOutput>(
                    [timers] { return std::chrono::duration<double>(timers->now()).count(); });
            },
            std::make_shared<ShellEnvironment>(ShellEnvironment::Environment{}),
            [builds = builds] { return std::make_unique<FakeSceneBuilder>(builds); },
            [this] {
                auto host = std::make_unique<FakeToolHost>();
                toolHost = host.get();
                return host;
            },
            [this](std::filesystem::path root) {
                histories.push_back(std::make_shared<FakeVersionHistory>(std::move(root)));
                return histories.back();
            },
            watchers.factory(),
            fileChooser,
            desktop,
            notifications.notifier(),
            std::make_unique<FakeConversation>(conversation),
            agents.catalogue(),
        };
    }

    InMemorySettingsStore ownSettings_;
    SettingsStore* settings_;
    std::unique_ptr<AppModel> model_;
};

} // namespace zoetra::test
