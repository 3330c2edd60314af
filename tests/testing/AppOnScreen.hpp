#pragma once

#include "app/composition/Composition.hpp"
#include "app/model/OpenProject.hpp"
#include "app/session/AppModel.hpp"
#include "app/views/window/ReelcraftApp.hpp"
#include "kit/agents/ShellEnvironment.hpp"
#include "kit/support/SettingsStore.hpp"

#include "testing/FakeNotificationCentre.hpp"
#include "testing/TemporaryHome.hpp"
#include "testing/WaitUntil.hpp"
#include "testing/WebEngineSetup.hpp"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra::test {

/// A click on the middle of `widget` that reaches the window as the window
/// system's own events do, rather than straight at the widget.
inline void clickAsThePointerDoes(QWidget& widget)
{
    QWidget& window = *widget.window();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget.mapTo(&window, widget.rect().center()));
}

/// The real application on the tests' X screen, past onboarding, with the
/// sample open and its main window exposed.
class AppOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace std::chrono_literals;
        ASSERT_TRUE(webEnginePrepared);
        settings.set(std::string(ReelcraftApp::onboardingKey), true);
        app = std::make_unique<ReelcraftApp>(*qobject_cast<QApplication*>(qApp),
                                             composeApplication({settings, shell, [] {
                                                                        return std::make_shared<FakeNotificationCentre>();
                                                                    }}));
        app->start();
        ASSERT_TRUE(waitUntil([&] { return model().openProject().project() && !model().openProject().scenes().empty(); }, 60s))
            << model().openProject().loadError().value_or("");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->mainWindow()));
    }

    AppModel& model() { return app->model(); }

    TemporaryHome home;
    InMemorySettingsStore settings;
    std::shared_ptr<ShellEnvironment> shell = std::make_shared<ShellEnvironment>(
        ShellEnvironment::Environment{{"SHELL", "/nonexistent/shell"}, {"PATH", "/usr/bin:/bin"}});
    std::unique_ptr<ReelcraftApp> app;
};

} // namespace zoetra::test
