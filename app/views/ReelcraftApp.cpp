#include "app/views/ReelcraftApp.hpp"

#include "app/model/AppModel.hpp"
#include "app/onboarding/OnboardingFlow.hpp"
#include "app/settings/MotionSettings.hpp"
#include "app/settings/SettingsView.hpp"
#include "app/notify/Notifier.hpp"
#include "app/platform/DesktopIntegration.hpp"
#include "app/platform/PackageKitUpdates.hpp"
#include "app/platform/QtAudioOutput.hpp"
#include "app/platform/WebEnginePage.hpp"
#include "app/tools/LoopbackToolHost.hpp"
#include "app/views/dialogs/FileDialogs.hpp"
#include "app/views/kit/LightAppearance.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/support/InotifyFileWatcher.hpp"
#include "kit/support/ProjectHistory.hpp"
#include "kit/support/SceneBuilder.hpp"
#include "kit/support/SettingsStore.hpp"

#include <QApplication>
#include <QScreen>
#include <QMediaDevices>
#include <QWebEngineView>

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
    const auto previewPage = [] {
        auto page = std::make_unique<WebEnginePage>(semantic::stageBackground());
        QWidget* view = page->view();
        return std::pair<std::unique_ptr<WebPage>, QWidget*>{std::move(page), view};
    };
    ContentServices content{fileDialogs_, desktop, exportOptions};
    content.previewPage = previewPage;
    content.updates = std::make_shared<PackageKitUpdates>();
    mainWindow_ = std::make_unique<MainWindow>(*model_, std::move(content));
    fileDialogs_->setWindow(mainWindow_.get());
    QObject::connect(mainWindow_.get(), &MainWindow::welcomeRequested, mainWindow_.get(), [this] { showWelcome(); });
    QObject::connect(mainWindow_.get(), &MainWindow::settingsRequested, mainWindow_.get(), [this] { showSettings(); });
    makeWelcome_ = [this] { return makeWelcomeFlow(); };
}

static_assert(ReelcraftApp::onboardingKey == AppModel::onboardingKey);

QWidget* ReelcraftApp::makeWelcomeFlow()
{
    // The desktop's own frame stays around the flow, so that the window can be moved and closed.
    auto* flow = new OnboardingFlow(*model_, {[this] { showMainWindow(); }, [this] {
                                                  if (welcome_)
                                                      welcome_->close();
                                              }});
    flow->setWindowTitle(QStringLiteral("Welcome to Reelcraft"));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        flow->move(screen->availableGeometry().center() - flow->rect().center());
    return flow;
}

ReelcraftApp::~ReelcraftApp()
{
    delete welcome_;
    delete settingsWindow_;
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
    MotionSettings::applyStored(settings_);
    mainWindow_->commands().welcome->setEnabled(static_cast<bool>(makeWelcome_));
    if (!onboardingCompleted() && makeWelcome_) {
        showWelcome();
        return;
    }
    showMainWindow();
}

void ReelcraftApp::showMainWindow()
{
    if (onboardingCompleted() && !mainWindow_->isVisible()) {
        if (const auto frame = settings_.data(std::string(geometryKey)))
            mainWindow_->restoreGeometry(QByteArray::fromStdString(*frame));
    }
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void ReelcraftApp::showSettings()
{
    if (!settingsWindow_) {
        settingsWindow_ = new SettingsView(*model_);
        settingsWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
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
