#ifdef ZOETRA_TEST_WIDGETS
#include "testing/PainterWarnings.hpp"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <gtest/gtest.h>

#ifdef ZOETRA_TEST_SCREEN
#include "testing/XvfbDisplay.hpp"

#include <cstring>
#include <memory>
#endif

// The program runs with a Qt application object, which also switches the
// process locale to the user's; the tests do the same so that locale faults show.
int main(int argc, char** argv)
{
#ifdef ZOETRA_TEST_SCREEN
    // Tests of what reaches the screen run on a private X server; listing them needs none.
    std::unique_ptr<zoetra::test::XvfbDisplay> display;
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    if (!listing) {
        display = std::make_unique<zoetra::test::XvfbDisplay>();
        qputenv("DISPLAY", QByteArray::fromStdString(display->name()));
        qputenv("ZOETRA_TEST_FRAMEBUFFER", QByteArray::fromStdString(display->framebuffer()));
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
#endif
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
#ifdef ZOETRA_TEST_WIDGETS
    zoetra::test::painterWarnings::failTestsOnThem();
#endif
    return RUN_ALL_TESTS();
}
