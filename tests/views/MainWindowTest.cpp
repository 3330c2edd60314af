#include "app/views/MainWindow.hpp"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(MainWindow, opensAndQuitsCleanlyWithoutADisplay)
{
    MainWindow window;
    window.show();
    bool shownWhileRunning = false;
    QTimer::singleShot(0, qApp, [&] {
        shownWhileRunning = window.isVisible();
        QApplication::quit();
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_EQ(window.windowTitle(), "Reelcraft");
}

} // namespace
} // namespace zoetra
