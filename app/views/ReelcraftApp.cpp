#include "app/views/ReelcraftApp.hpp"

#include "app/model/AppModel.hpp"
#include "app/notify/Notifier.hpp"
#include "app/platform/DesktopIntegration.hpp"
#include "app/platform/QtAudioOutput.hpp"
#include "app/tools/LoopbackToolHost.hpp"
#include "app/views/dialogs/FileDialogs.hpp"
#include "app/views/kit/LightAppearance.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/support/InotifyFileWatcher.hpp"
#include "kit/support/ProjectHistory.hpp"
#include "kit/support/SceneBuilder.hpp"
#include "kit/support/SettingsStore.hpp"

#include <QApplication>
#include <QMediaDevices>

namespace zoetra {
namespace {

/// The tool server's `approve` asks the user through the model.
QCoro::Task<bool> askTheUser(AppModel& model, std::string tool, JSONValue input, std::optional<std::string> scope)
{
    co_return co_await model.requestApproval(std::move(tool), std::move(input), std::move(scope));
}

AppModel::Services modelServices(const ReelcraftApp::Platform& platform, std::shared_ptr<FileChooser> files,
                                 std::shared_ptr<DesktopServices> desktop, std::shared_ptr<const Notifier> notifier)
{
    return AppModel::Services{
        platform.settings,
        std::make_shared<BootClockTimerSource>(),
        [] { return std::make_unique<QtAudioOutput>(QMediaDevices::defaultAudioOutput()); },
        platform.shell,
        [] { return std::make_unique<SceneBuilder>(SceneBuilder::defaultExecutable()); },
        [] { return std::make_unique<LoopbackToolHost>(askTheUser); },
        [](std::filesystem::path root) { return std::make_shared<ProjectHistory>(std::move(root)); },
        InotifyFileWatcher::factory(),
        std::move(files),
        std::move(desktop),
        std::move(notifier),
    };
}

} // namespace

ReelcraftApp::ReelcraftApp(QApplication& application, Platform platform)
    : settings_(platform.settings), fileDialogs_(std::make_shared<FileDialogs>())
{
    QApplication::setApplicationName(QStringLiteral("Reelcraft"));
    const auto desktop = std::make_shared<DesktopIntegration>();
    const auto notifier = std::make_shared<Notifier>(platform.notifications());
    model_ = std::make_unique<AppModel>(modelServices(platform, fileDialogs_, desktop, notifier));
    useLightAppearance(application);

    VideoExporter::Options exportOptions;
    exportOptions.notifier = notifier;
    mainWindow_ = std::make_unique<MainWindow>(*model_, ContentServices{fileDialogs_, desktop, exportOptions});
    fileDialogs_->setWindow(mainWindow_.get());
    QObject::connect(mainWindow_.get(), &MainWindow::welcomeRequested, mainWindow_.get(), [this] { showWelcome(); });
}

ReelcraftApp::~ReelcraftApp()
{
    delete welcome_;
    if (!onboardingCompleted())
        return;
    const QByteArray frame = mainWindow_->saveGeometry();
    storeSetting(settings_, std::string(geometryKey), SettingsData{frame.toStdString()});
}

bool ReelcraftApp::onboardingCompleted() const
{
    return settings_.boolean(std::string(onboardingKey)).value_or(false);
}

void ReelcraftApp::start()
{
    mainWindow_->commands().welcome->setEnabled(static_cast<bool>(makeWelcome_));
    if (!onboardingCompleted() && makeWelcome_) {
        showWelcome();
        return;
    }
    if (onboardingCompleted()) {
        if (const auto frame = settings_.data(std::string(geometryKey)))
            mainWindow_->restoreGeometry(QByteArray::fromStdString(*frame));
    }
    mainWindow_->show();
}

void ReelcraftApp::showWelcome()
{
    if (!makeWelcome_)
        return;
    if (!welcome_) {
        welcome_ = makeWelcome_();
        welcome_->setAttribute(Qt::WA_DeleteOnClose);
    }
    welcome_->show();
    welcome_->raise();
    welcome_->activateWindow();
}

} // namespace zoetra
