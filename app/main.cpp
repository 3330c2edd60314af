// The program's entry: builds the platform's services and hands them to the
// command-line modes or to the windows. Nothing below reaches for a default of
// its own.
#include "app/cli/HeadlessCommand.hpp"
#include "app/platform/DBusNotificationCentre.hpp"
#include "app/platform/WebEnginePage.hpp"
#include "app/views/MainWindow.hpp"
#include "app/views/kit/LightAppearance.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/support/LeftoverSweep.hpp"
#include "kit/support/SettingsStore.hpp"

#include <QApplication>

int main(int argc, char** argv)
{
    // Whatever earlier runs that were killed left in the temporary folder goes, whichever mode starts.
    zoetra::sweepTemporaryFolder();
    zoetra::FileSettingsStore settings(zoetra::FileSettingsStore::standardFile());
    const auto shell = std::make_shared<zoetra::ShellEnvironment>(zoetra::ShellEnvironment::processEnvironment());
    const zoetra::HeadlessCommand::Services services{
        [] { return std::make_shared<zoetra::DBusNotificationCentre>(); }, settings, shell};
    zoetra::HeadlessCommand::runIfRequested(argc, argv, services);

    zoetra::prepareWebEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reelcraft"));
    zoetra::useLightAppearance(application);
    zoetra::MainWindow window;
    window.show();
    return QApplication::exec();
}
