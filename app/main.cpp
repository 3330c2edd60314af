// The program's entry: builds the platform's services and hands them to the
// command-line modes or to the windows. Nothing below reaches for a default of
// its own.
#include "app/cli/HeadlessCommand.hpp"
#include "app/model/AppModel.hpp"
#include "app/notify/Notifier.hpp"
#include "app/platform/DBusNotificationCentre.hpp"
#include "app/platform/DesktopIntegration.hpp"
#include "app/platform/QtAudioOutput.hpp"
#include "app/platform/WebEnginePage.hpp"
#include "app/tools/LoopbackToolHost.hpp"
#include "app/views/MainWindow.hpp"
#include "app/views/dialogs/FileDialogs.hpp"
#include "app/views/kit/LightAppearance.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/support/InotifyFileWatcher.hpp"
#include "kit/support/LeftoverSweep.hpp"
#include "kit/support/ProjectHistory.hpp"
#include "kit/support/SceneBuilder.hpp"
#include "kit/support/SettingsStore.hpp"

#include <QApplication>
#include <QMediaDevices>

namespace {

/// The tool server's `approve` asks the user through the model.
QCoro::Task<bool> askTheUser(zoetra::AppModel& model, std::string tool, zoetra::JSONValue input,
                             std::optional<std::string> scope)
{
    co_return co_await model.requestApproval(std::move(tool), std::move(input), std::move(scope));
}

} // namespace

int main(int argc, char** argv)
{
    // Whatever earlier runs that were killed left in the temporary folder goes, whichever mode starts.
    zoetra::sweepTemporaryFolder();
    zoetra::FileSettingsStore settings(zoetra::FileSettingsStore::standardFile());
    const auto shell = std::make_shared<zoetra::ShellEnvironment>(zoetra::ShellEnvironment::processEnvironment());
    const auto notificationCentre = [] { return std::make_shared<zoetra::DBusNotificationCentre>(); };
    const zoetra::HeadlessCommand::Services services{notificationCentre, settings, shell};
    zoetra::HeadlessCommand::runIfRequested(argc, argv, services);

    zoetra::prepareWebEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reelcraft"));
    zoetra::useLightAppearance(application);

    const auto fileDialogs = std::make_shared<zoetra::FileDialogs>();
    zoetra::AppModel model(zoetra::AppModel::Services{
        settings,
        std::make_shared<zoetra::BootClockTimerSource>(),
        [] { return std::make_unique<zoetra::QtAudioOutput>(QMediaDevices::defaultAudioOutput()); },
        shell,
        [] { return std::make_unique<zoetra::SceneBuilder>(zoetra::SceneBuilder::defaultExecutable()); },
        [] { return std::make_unique<zoetra::LoopbackToolHost>(askTheUser); },
        [](std::filesystem::path root) { return std::make_shared<zoetra::ProjectHistory>(std::move(root)); },
        zoetra::InotifyFileWatcher::factory(),
        fileDialogs,
        std::make_shared<zoetra::DesktopIntegration>(),
        std::make_shared<zoetra::Notifier>(notificationCentre()),
    });
    zoetra::MainWindow window;
    fileDialogs->setWindow(&window);
    window.show();
    model.editorAppeared();
    return QApplication::exec();
}
