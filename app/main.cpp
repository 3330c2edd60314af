// The program's entry: builds the services the command-line modes share with
// the application, runs a mode when one is asked for, else composes the
// application with its windows. Nothing below reaches for a default of its own.
#include "app/cli/HeadlessCommand.hpp"
#include "app/composition/Composition.hpp"
#include "app/session/AppModel.hpp"
#include "app/platform/DBusNotificationCentre.hpp"
#include "app/platform/WebEnginePage.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/support/LeftoverSweep.hpp"
#include "kit/support/SettingsStore.hpp"
#include "kit/support/TerminationSignals.hpp"

#include <QApplication>

int main(int argc, char** argv)
{
    zoetra::HeadlessCommand::printHelpIfRequested(argc, argv);
    // Whatever earlier runs that were killed left in the temporary folder goes, whichever mode starts.
    zoetra::sweepTemporaryFolder();
    zoetra::FileSettingsStore settings(zoetra::FileSettingsStore::standardFile());
    const auto shell = std::make_shared<zoetra::ShellEnvironment>(zoetra::ShellEnvironment::processEnvironment());
    const auto notificationCentre = [] { return std::make_shared<zoetra::DBusNotificationCentre>(); };
    const zoetra::HeadlessCommand::Services services{notificationCentre, settings, shell};
    zoetra::HeadlessCommand::runIfRequested(argc, argv, services);
    zoetra::HeadlessCommand::exitUnlessWindowCanOpen(argc, argv);

    zoetra::prepareWebEngine();
    QApplication application(argc, argv);
    zoetra::ReelcraftApp app(application, zoetra::composeApplication({settings, shell, notificationCentre}));
    zoetra::quitOnTerminationSignals();
    app.start();
    return QApplication::exec();
}
