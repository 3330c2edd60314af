#pragma once

#include "app/session/AppModel.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/media/AudioOutput.hpp"
#include "kit/support/InotifyFileWatcher.hpp"
#include "kit/support/SceneBuilder.hpp"
#include "kit/support/TimerSource.hpp"
#include "tests/testing/FakeDesktopServices.hpp"
#include "tests/testing/FakeFileChooser.hpp"
#include "tests/testing/FakeToolHost.hpp"

#include <memory>

namespace zoetra::test {

/// The services of a model that follows its project folder as the program
/// does: the real clock, watcher and scene bundler; no sound, a fake tool
/// server and fake desktop; the history the test chooses.
inline AppModel::Services fileLoopServices(SettingsStore& settings, std::shared_ptr<const Notifier> notifier,
                                           AppModel::HistoryFactory makeHistory)
{
    return AppModel::Services{
        settings,
        std::make_shared<BootClockTimerSource>(),
        [] { return std::make_unique<NullAudioOutput>(); },
        std::make_shared<ShellEnvironment>(ShellEnvironment::Environment{{"SHELL", "/nonexistent/shell"}}),
        [] { return std::make_unique<SceneBuilder>(SceneBuilder::defaultExecutable()); },
        [] { return std::make_unique<FakeToolHost>(); },
        std::move(makeHistory),
        InotifyFileWatcher::factory(),
        std::make_shared<FakeFileChooser>(),
        std::make_shared<FakeDesktopServices>(),
        std::move(notifier),
    };
}

} // namespace zoetra::test
