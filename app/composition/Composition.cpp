#include "app/composition/Composition.hpp"

#include "app/session/AppModel.hpp"
#include "app/notify/Notifier.hpp"
#include "app/platform/DesktopIntegration.hpp"
#include "app/platform/PackageKitUpdates.hpp"
#include "app/platform/QtAudioOutput.hpp"
#include "app/platform/SoftwareScreen.hpp"
#include "app/platform/WebEnginePage.hpp"
#include "app/tools/LoopbackToolHost.hpp"
#include "app/views/dialogs/FileDialogs.hpp"
#include "app/views/kit/FrameClock.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/support/InotifyFileWatcher.hpp"
#include "kit/support/ProjectHistory.hpp"
#include "kit/support/SceneBuilder.hpp"

#include <QApplication>
#include <QMediaDevices>
#include <QWebEngineView>

namespace zoetra {
namespace {

AppModel::Services modelServices(const ProgramServices& program, std::shared_ptr<TimerSource> timers,
                                 std::shared_ptr<FileChooser> files, std::shared_ptr<DesktopServices> desktop,
                                 std::shared_ptr<const Notifier> notifier)
{
    return AppModel::Services{
        program.settings,
        std::move(timers),
        [] { return std::make_unique<QtAudioOutput>(QMediaDevices::defaultAudioOutput()); },
        program.shell,
        [] { return std::make_unique<SceneBuilder>(SceneBuilder::defaultExecutable()); },
        [] { return std::make_unique<LoopbackToolHost>(); },
        [](std::filesystem::path root) { return std::make_shared<ProjectHistory>(std::move(root)); },
        InotifyFileWatcher::factory(),
        std::move(files),
        std::move(desktop),
        std::move(notifier),
    };
}

/// Where the screen is drawn in software, the preview's web view is drawn the
/// same way, so that the window stays a raster window, and the animations step
/// only as often as the eye needs.
void fitDrawingToScreen()
{
    const bool software = screenDrawnInSoftware();
    if (software)
        drawWebViewsInSoftware();
    FrameClock::setScreenDrawnInSoftware(software);
}

/// The live preview runs in a Qt WebEngine page with the stage's colour behind it.
std::pair<std::unique_ptr<WebPage>, QWidget*> makePreviewPage()
{
    auto page = std::make_unique<WebEnginePage>(semantic::stageBackground());
    QWidget* view = page->view();
    return {std::move(page), view};
}

} // namespace

ReelcraftApp::Parts composeApplication(const ProgramServices& program)
{
    QApplication::setApplicationName(QStringLiteral("Reelcraft"));
    fitDrawingToScreen();
    const auto fileDialogs = std::make_shared<FileDialogs>();
    const auto desktop = std::make_shared<DesktopIntegration>();
    const auto notifier = std::make_shared<Notifier>(program.notifications());
    const auto timers = std::make_shared<BootClockTimerSource>();

    VideoExporter::Options exportOptions;
    exportOptions.notifier = notifier;
    ContentServices content{program.settings, fileDialogs, desktop, exportOptions};
    content.previewPage = makePreviewPage;
    content.updates = std::make_shared<PackageKitUpdates>();
    return ReelcraftApp::Parts{
        program.settings,
        timers,
        std::make_unique<AppModel>(modelServices(program, timers, fileDialogs, desktop, notifier)),
        fileDialogs,
        std::move(content),
    };
}

} // namespace zoetra
