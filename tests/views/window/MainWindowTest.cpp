#include "app/views/window/MainWindow.hpp"

#include "testing/ModelRig.hpp"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(MainWindow, opensAndQuitsCleanlyWithoutADisplay)
{
    test::ModelRig rig;
    rig.toolHost->startGate = Completion<Done>(); // no project opens: the title stays the application's
    MainWindow window(rig.model(), ContentServices{rig.settings(), rig.fileChooser, rig.desktop, {}});
    window.show();
    bool shownWhileRunning = false;
    QTimer::singleShot(0, qApp, [&] {
        shownWhileRunning = window.isVisible();
        QApplication::quit();
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_EQ(window.windowTitle(), "Reelcraft");
    EXPECT_EQ(window.size(), MainWindow::defaultSize);
}

} // namespace
} // namespace zoetra
