#pragma once

// The whole application as the program composes it, past onboarding, with a
// custom agent chosen: a shell script speaking Claude Code's stream-json,
// its prompt on standard input.

#include "app/composition/Composition.hpp"
#include "app/views/window/ReelcraftApp.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/core/agents/CustomAgentConfig.hpp"
#include "kit/support/SettingsStore.hpp"

#include "testing/FakeNotificationCentre.hpp"
#include "testing/Files.hpp"

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>

namespace zoetra::bench {

/// Writes `script` to `scriptFile`, chooses it as the agent in `settings` and
/// starts the application, whose agents run in `environment`.
inline std::unique_ptr<ReelcraftApp> startWithScriptAgent(QApplication& application, SettingsStore& settings,
                                                          const std::filesystem::path& scriptFile,
                                                          const std::string& script,
                                                          ShellEnvironment::Environment environment)
{
    test::writeFile(scriptFile, script);
    std::filesystem::permissions(scriptFile, std::filesystem::perms::owner_all);
    settings.set(std::string(ReelcraftApp::onboardingKey), true);
    settings.set("agent.selected", std::string("custom"));
    CustomAgentConfig agent;
    agent.name = "Bench agent";
    agent.executable = scriptFile.string();
    agent.output = CustomAgentConfig::OutputFormat::claudeStreamJSON;
    agent.promptOnStdin = true;
    settings.set("agent.custom", SettingsData{agent.toJSON()});
    const auto shell = std::make_shared<ShellEnvironment>(std::move(environment));
    auto app = std::make_unique<ReelcraftApp>(
        application,
        composeApplication({settings, shell, [] { return std::make_shared<test::FakeNotificationCentre>(); }}));
    app->start();
    return app;
}

} // namespace zoetra::bench
