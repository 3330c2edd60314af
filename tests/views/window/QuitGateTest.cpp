#include "app/views/window/QuitGate.hpp"

#include "kit/support/Completion.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace zoetra {
namespace {

void askToQuit()
{
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
}

TEST(QuitGate, theEndWaitsForTheLastWorkOnceHowEverOftenItIsAskedFor)
{
    QWidget window;
    window.show();
    Completion<Done> lastWork;
    int finishes = 0;
    int ends = 0;
    const auto finish = [&]() -> QCoro::Task<void> {
        ++finishes;
        co_await lastWork;
    };
    {
        QuitGate gate(*QCoreApplication::instance(), finish, [&] { ++ends; });
        askToQuit();
        askToQuit();
        test::VirtualTimerSource::settle();
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(ends, 0) << "the loop ended before the last work";
        EXPECT_FALSE(window.isVisible()) << "the windows go at once";

        lastWork.resolve({});
        test::VirtualTimerSource::settle();
        EXPECT_EQ(ends, 1);
        askToQuit();
        test::VirtualTimerSource::settle();
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(ends, 1);
    }
}

} // namespace
} // namespace zoetra
