#include "app/views/ReelcraftApp.hpp"

#include "app/model/AppModel.hpp"
#include "app/views/kit/BrandButton.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/window/WindowToolbar.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/support/SettingsStore.hpp"

#include "testing/FakeNotificationCentre.hpp"
#include "testing/FrameColours.hpp"
#include "testing/ProgramRun.hpp"
#include "testing/TemporaryHome.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WidgetShots.hpp"

#include <QApplication>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <fstream>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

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
                         {settings, shell, [] { return std::make_shared<test::FakeNotificationCentre>(); }});
        app.start();
        MainWindow& window = app.mainWindow();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.size(), MainWindow::defaultSize);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() > 200, true) << "the light look";

        AppModel& model = app.model();
        ASSERT_TRUE(test::waitUntil([&] { return model.project() && model.project()->root == home.sample(); }, 60s))
            << model.loadError().value_or("");
        ASSERT_TRUE(test::waitUntil([&] {
            return model.buildVersions().size() == model.scenes().size() && !model.scenes().empty();
        }, 120s));
        EXPECT_TRUE(model.buildErrors().empty());
        EXPECT_EQ(window.windowTitle().toStdString(), model.project()->timeline.name);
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
        BrandButton& exportButton = *window.content()->toolbar()->exportButton();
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
                     {settings, shell, [] { return std::make_shared<test::FakeNotificationCentre>(); }});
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
    EXPECT_FALSE(app.model().project()) << "nothing opens before the main window shows";
}

} // namespace
} // namespace zoetra
