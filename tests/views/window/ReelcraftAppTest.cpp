#include "app/composition/Composition.hpp"
#include "app/model/Builds.hpp"
#include "app/model/OpenProject.hpp"
#include "app/views/window/ReelcraftApp.hpp"

#include "app/session/AppModel.hpp"
#include "app/views/agents/ModelMenu.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/WindowPlacement.hpp"
#include "app/views/onboarding/AgentCard.hpp"
#include "app/views/onboarding/AgentStep.hpp"
#include "app/views/onboarding/CustomAgentFields.hpp"
#include "app/views/onboarding/ModelStep.hpp"
#include "app/views/onboarding/OnboardingFlow.hpp"
#include "app/views/onboarding/PermissionRow.hpp"
#include "app/views/onboarding/PermissionsStep.hpp"
#include "app/views/onboarding/ReadyStep.hpp"
#include "app/views/onboarding/WelcomeStep.hpp"
#include "app/views/window/WindowToolbar.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/support/SettingsStore.hpp"

#include "testing/FakeNotificationCentre.hpp"
#include "testing/Files.hpp"
#include "testing/FrameColours.hpp"
#include "testing/ProgramRun.hpp"
#include "testing/TemporaryHome.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"

#include <QScreen>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// How many children of this process work in `folder` or name it in their
/// arguments: the builds and history steps an app started may still be
/// writing into its project once it is gone.
int childrenWorkingIn(const std::filesystem::path& folder)
{
    int working = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // After the command's name in parentheses: state, then the parent's id.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        char state = 0;
        long parent = 0;
        fields >> state >> parent;
        if (parent != ::getpid())
            continue;
        std::ifstream commandLine(entry.path() / "cmdline");
        const std::string arguments((std::istreambuf_iterator<char>(commandLine)), std::istreambuf_iterator<char>());
        const std::string place = std::filesystem::read_symlink(entry.path() / "cwd", error).string();
        const bool inFolder = place.rfind(folder.string(), 0) == 0;
        working += inFolder || arguments.find(folder.string()) != std::string::npos ? 1 : 0;
    }
    return working;
}

std::string gitLog(const std::filesystem::path& repository)
{
    const QString history = QString::fromStdString((repository / ".zoetra/history.git").string());
    return test::runProgram("/usr/bin/git", {"--git-dir", history, "log", "--format=%s"}, repository)
        .standardOutput.toStdString();
}

// The application on its real services in this process, as the program makes it.
TEST(ReelcraftAppRun, opensTheSampleInTheMainWindowOnceOnboardingIsCompleted)
{
    test::TemporaryHome home;
    FileSettingsStore settings(FileSettingsStore::standardFile());
    ASSERT_EQ(FileSettingsStore::standardFile(), home.folder.path() / ".config/reelcraft/settings.json");
    settings.set(std::string(ReelcraftApp::onboardingKey), true);
    test::FakeNotifications notifications;
    const auto shell = std::make_shared<ShellEnvironment>(
        ShellEnvironment::Environment{{"SHELL", "/nonexistent/shell"}, {"PATH", "/usr/bin:/bin"}});
    QByteArray keptFrame;
    {
        ReelcraftApp app(*qobject_cast<QApplication*>(qApp),
                         composeApplication({settings, shell, [] { return std::make_shared<test::FakeNotificationCentre>(); }}));
        app.start();
        MainWindow& window = app.mainWindow();
        EXPECT_TRUE(window.isVisible());
        const QRect room = window.screen()->availableGeometry();
        EXPECT_EQ(window.size(), windowPlacement::placed(MainWindow::defaultSize, room, room).size().expandedTo(window.minimumSize()))
            << "the default size, as far as the screen has room";
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() > 200, true) << "the light look";

        AppModel& model = app.model();
        ASSERT_TRUE(test::waitUntil([&] { return model.openProject().project() && model.openProject().project()->root == home.sample(); }, 60s))
            << model.openProject().loadError().value_or("");
        ASSERT_TRUE(test::waitUntil([&] {
            return model.builds().versions().size() == model.openProject().scenes().size() && !model.openProject().scenes().empty();
        }, 120s));
        EXPECT_TRUE(model.builds().buildErrors().empty());
        EXPECT_EQ(window.windowTitle().toStdString(), model.openProject().project()->timeline.name);
        ASSERT_TRUE(test::waitUntil([&] { return gitLog(home.sample()).find("Project created") != std::string::npos; },
                                    60s));

        // The preview draws the first scene on its dark background.
        auto* preview = window.findChild<QWebEngineView*>();
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return test::colourCount(preview->grab().toImage()) >= 3; }, 60s));
        const QImage previewShot = preview->grab().toImage();
        EXPECT_TRUE(test::near(previewShot.pixelColor(6, 6), QColor(0x0f, 0x10, 0x20), 12))
            << previewShot.pixelColor(6, 6).name().toStdString();

        const QImage shot = test::screenshot(window, "reelcraft-app-sample");
        Button& exportButton = *window.content()->toolbar()->exportButton();
        EXPECT_TRUE(exportButton.isEnabled());
        const QPoint fill = exportButton.mapTo(&window, QPoint(exportButton.width() - 4, exportButton.height() / 2));
        EXPECT_TRUE(test::near(shot.pixelColor(fill), brand::lime(), 6)) << "the Export button's lime";

        window.resize(1200, 800);
        keptFrame = window.saveGeometry();
    }
    EXPECT_EQ(settings.data(std::string(ReelcraftApp::geometryKey)), keptFrame.toStdString())
        << "the frame is kept once onboarding is completed";
}

// Which window opens follows the onboarding; the welcome window is one at most.
TEST(ReelcraftAppRun, opensTheWelcomeWindowAloneOnAFirstRun)
{
    test::TemporaryHome home;
    InMemorySettingsStore settings;
    const auto shell = std::make_shared<ShellEnvironment>(ShellEnvironment::Environment{{"PATH", "/usr/bin:/bin"}});
    ReelcraftApp app(*qobject_cast<QApplication*>(qApp),
                     composeApplication({settings, shell, [] { return std::make_shared<test::FakeNotificationCentre>(); }}));
    int made = 0;
    app.setWelcomeWindow([&made] {
        ++made;
        return new QWidget;
    });
    app.start();
    EXPECT_FALSE(app.mainWindow().isVisible());
    EXPECT_EQ(made, 1);
    app.mainWindow().commands().welcome->trigger();
    EXPECT_EQ(made, 1) << "asking again brings the open one to the front";
    EXPECT_FALSE(app.model().openProject().project()) << "nothing opens before the main window shows";

    // Settings… (Ctrl+,) and the model menu's "Agent Settings…" open the one settings window.
    EXPECT_EQ(app.mainWindow().commands().settings->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    app.mainWindow().commands().settings->trigger();
    QPointer<QWidget> settingsWindow = app.settingsWindow();
    ASSERT_TRUE(settingsWindow);
    EXPECT_TRUE(settingsWindow->isVisible());
    EXPECT_EQ(settingsWindow->windowTitle(), "Settings");
    // Its frame inside the screen's available geometry, however tall it would like to be.
    const QRect available = settingsWindow->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(settingsWindow->geometry().marginsAdded(windowPlacement::assumedFrame)))
        << settingsWindow->geometry().y() << "+" << settingsWindow->geometry().height() << " on "
        << available.height();
    auto* modelMenu = app.mainWindow().findChild<ModelMenu*>();
    ASSERT_NE(modelMenu, nullptr);
    emit modelMenu->settingsRequested();
    EXPECT_EQ(app.settingsWindow(), settingsWindow.data()) << "one settings window";

    // Ctrl+Q quits from the settings window in front, wherever its keyboard is.
    settingsWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settingsWindow.data()));
    QAction* quit = app.mainWindow().commands().quit;
    // Counted, not done: the rest of the run goes on in this process.
    QObject::disconnect(quit, &QAction::triggered, &app.mainWindow(), nullptr);
    QSignalSpy quits(quit, &QAction::triggered);
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == settingsWindow ? focused : settingsWindow.data(), Qt::Key_Q,
                    Qt::ControlModifier);
    EXPECT_EQ(quits.size(), 1);
}

/// The welcome flows open as windows.
int welcomeWindows()
{
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<OnboardingFlow*>(window) && window->isVisible())
            ++count;
    return count;
}

// A first run walks the welcome flow with a custom agent into the main window;
// the settings it stores make the next start open the main window directly.
TEST(ReelcraftAppRun, aFirstRunWalksTheWelcomeFlowIntoTheMainWindow)
{
    test::TemporaryHome home;
    FileSettingsStore settings(FileSettingsStore::standardFile());
    const auto shell = std::make_shared<ShellEnvironment>(
        ShellEnvironment::Environment{{"SHELL", "/nonexistent/shell"}, {"PATH", "/usr/bin:/bin"}});
    const auto agent = home.folder.path() / "bin/say-ok";
    test::writeFile(agent, "#!/bin/sh\necho OK\n");
    std::filesystem::permissions(agent, std::filesystem::perms::owner_all);
    {
        ReelcraftApp app(*qobject_cast<QApplication*>(qApp),
                         composeApplication({settings, shell, [] { return std::make_shared<test::FakeNotificationCentre>(); }}));
        app.start();
        MainWindow& window = app.mainWindow();
        EXPECT_FALSE(window.isVisible()) << "only the welcome window on a first run";
        auto* flow = qobject_cast<OnboardingFlow*>(app.welcomeWindow());
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(welcomeWindows(), 1);
        EXPECT_EQ(flow->windowTitle(), "Welcome to Reelcraft");
        EXPECT_EQ(flow->size(), OnboardingFlow::contentSize);

        auto* welcome = qobject_cast<WelcomeStep*>(flow->stepView());
        ASSERT_NE(welcome, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return !welcome->entrancePlaying(); }, 20s));
        const QImage shot = test::screenshot(*flow, "reelcraft-app-welcome");
        EXPECT_EQ(shot.pixelColor(40, 600), brand::ink()) << "the ink of the backdrop";
        Button& start = welcome->startButton();
        const QPoint fill = start.mapTo(flow, QPoint(12, start.height() / 2));
        EXPECT_TRUE(test::near(shot.pixelColor(fill), brand::lime(), 6)) << "the lime Get started";

        AppModel& model = app.model();
        ASSERT_TRUE(test::waitUntil([&] { return model.agentAvailability().detectionFinished(); }, 60s));
        start.click();
        AgentStep* agents = flow->agentStep();
        ASSERT_NE(agents, nullptr);
        AgentCard* custom = agents->card("custom");
        ASSERT_NE(custom, nullptr);
        QTest::mouseClick(custom, Qt::LeftButton, Qt::NoModifier, custom->rect().center());
        QTest::keyClicks(&agents->customFields().executableField(), QString::fromStdString(agent.string()));
        ASSERT_TRUE(flow->continueButton().isEnabled());
        flow->continueButton().click();

        auto* check = qobject_cast<ModelStep*>(flow->stepView());
        ASSERT_NE(check, nullptr);
        check->checkButton().click();
        ASSERT_TRUE(test::waitUntil([&] { return check->check().phase == connectionStatus::State::Phase::passed; }, 30s))
            << check->statusText().text().toStdString();
        flow->continueButton().click();

        auto* permissions = qobject_cast<PermissionsStep*>(flow->stepView());
        ASSERT_NE(permissions, nullptr);
        permissions->folderRow().allowButton().click();
        EXPECT_EQ(settings.string("projects.directory"), (home.folder.path() / "Documents/Reelcraft").string());
        flow->continueButton().click();

        auto* ready = qobject_cast<ReadyStep*>(flow->stepView());
        ASSERT_NE(ready, nullptr);
        ready->sampleButton().click();
        EXPECT_TRUE(window.isVisible());
        ASSERT_TRUE(test::waitUntil([&] { return welcomeWindows() == 0; })) << "the welcome window closes";
        EXPECT_EQ(settings.boolean(std::string(ReelcraftApp::onboardingKey)), true);
        EXPECT_EQ(settings.string("agent.selected"), "custom");
        ASSERT_TRUE(test::waitUntil([&] { return model.openProject().project() && model.openProject().project()->root == home.sample(); }, 60s))
            << model.openProject().loadError().value_or("");
        test::screenshot(window, "reelcraft-app-after-welcome");
        EXPECT_FALSE(model.windowState().showingNewVideo());

        window.commands().welcome->trigger();
        window.commands().welcome->trigger();
        EXPECT_EQ(welcomeWindows(), 1) << "Welcome to Reelcraft brings back one welcome window";
    }

    // The real program on the stored settings opens the main window, which opens the sample.
    // A build the app started may still write the sample's bundles, which would bring the folder back.
    ASSERT_TRUE(test::waitUntil([&] { return childrenWorkingIn(home.sample()) == 0; }, 60s));
    std::filesystem::remove_all(home.sample());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.folder.path().string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home.folder.path() / ".config").string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(ZOETRA_TEST_BINARY_DIR "/bin/reelcraft"), {});
    ASSERT_TRUE(program.waitForStarted());
    EXPECT_TRUE(test::waitUntil([&] { return std::filesystem::exists(home.sample() / "timeline.json"); }, 60s))
        << "the main window opened the sample";
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(test::waitUntil([&] { return program.state() == QProcess::NotRunning; }, 60s));
}

} // namespace
} // namespace zoetra
