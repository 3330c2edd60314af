#include "app/views/window/ReelcraftApp.hpp"

#include "app/session/AppModel.hpp"
#include "app/views/agentsetup/AgentSetupView.hpp"
#include "app/views/dialogs/FileDialogs.hpp"
#include "app/views/kit/ClippedWidgetInterface.hpp"
#include "app/views/kit/ReelcraftStyle.hpp"
#include "app/views/kit/ShownWindowsApplication.hpp"
#include "app/views/kit/ToolTipNamedButtons.hpp"
#include "app/views/kit/WindowPlacement.hpp"
#include "app/views/onboarding/OnboardingFlow.hpp"
#include "app/views/settings/MotionSettings.hpp"
#include "app/views/settings/SettingsView.hpp"
#include "app/views/window/QuitGate.hpp"
#include "app/views/concerns/ModelViews.hpp"
#include "kit/support/SettingsStore.hpp"

#include <QApplication>

namespace zoetra {

ReelcraftApp::ReelcraftApp(QApplication& application, Parts parts)
    : settings_(parts.settings), timers_(std::move(parts.timers)), fileDialogs_(std::move(parts.fileDialogs)), model_(std::move(parts.model))
{
    ReelcraftStyle::install(application);
    ShownWindowsApplication::install();
    describeClippedContainers();
    nameSymbolButtonsByToolTip();
    mainWindow_ = std::make_unique<MainWindow>(*model_, std::move(parts.content));
    quitGate_ = std::make_unique<QuitGate>(application, [this] { return model_->finish(); });
    fileDialogs_->setWindow(mainWindow_.get());
    QObject::connect(mainWindow_.get(), &MainWindow::welcomeRequested, mainWindow_.get(), [this] { showWelcome(); });
    QObject::connect(mainWindow_.get(), &MainWindow::settingsRequested, mainWindow_.get(), [this] { showSettings(); });
    makeWelcome_ = [this] { return makeWelcomeFlow(); };
}

static_assert(ReelcraftApp::onboardingKey == Onboarding::onboardingKey);

QWidget* ReelcraftApp::makeWelcomeFlow()
{
    // The desktop's own frame stays around the flow, so that the window can be moved and closed.
    auto* flow = new OnboardingFlow(onboardingConcerns(*model_), [this] { model_->launch(); }, timers_,
                                    {[this] { showMainWindow(); }, [this] {
                                         if (welcome_)
                                             welcome_->close();
                                     }});
    flow->setWindowTitle(QStringLiteral("Welcome to Reelcraft"));
    windowPlacement::placeOnScreen(*flow, nullptr);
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
        const auto frame = settings_.data(std::string(geometryKey));
        if (frame && mainWindow_->restoreGeometry(QByteArray::fromStdString(*frame)))
            windowPlacement::keepOnScreen(*mainWindow_);
        else
            windowPlacement::placeOnScreen(*mainWindow_, nullptr);
    }
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void ReelcraftApp::showSettings()
{
    if (!settingsWindow_) {
        settingsWindow_ = new SettingsView(new AgentSetupView(agentSetupConcerns(*model_)), model_->permissions(), settings_);
        settingsWindow_->setAttribute(Qt::WA_DeleteOnClose);
        // Quit works from the settings as from the main window and its sheets.
        settingsWindow_->addAction(mainWindow_->commands().quit);
        windowPlacement::placeOnScreen(*settingsWindow_, mainWindow_->isVisible() ? mainWindow_.get() : nullptr);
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
