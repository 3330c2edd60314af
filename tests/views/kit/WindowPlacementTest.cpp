#include "app/views/kit/WindowPlacement.hpp"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zoetra {
namespace {

TEST(WindowPlacement, aWindowOpensCentredOverItsOwnerWithItsFrameInsideTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QMargins frame = windowPlacement::assumedFrame;
    const struct {
        const char* name;
        QSize size;
        QRect over;
        QRect available;
        QRect expected;
    } cases[] = {
        {"centred over its owner", {400, 300}, {100, 100, 1200, 800}, screen, {500, 350, 400, 300}},
        {"an owner low on the screen: moved up", {540, 640}, {0, 455, 1920, 1080}, screen, {690, 439, 540, 640}},
        {"taller than the screen: shrunk to it", {600, 1400}, screen, screen, {660, 30, 600, 1049}},
        {"an owner off the left edge", {400, 300}, {-900, 100, 800, 600}, screen, {1, 250, 400, 300}},
        {"a screen right of another, under a panel", {400, 300}, {1920, 0, 1920, 1080},
         {1920, 28, 1920, 1052}, {2680, 390, 400, 300}},
    };
    for (const auto& c : cases) {
        const QRect placed = windowPlacement::placed(c.size, c.over, c.available);
        EXPECT_EQ(placed, c.expected) << c.name;
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(frame))) << c.name;
    }
}

TEST(WindowPlacement, aWindowWhoseMinimumExceedsTheScreenOpensWhollyOnIt)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry().marginsRemoved(windowPlacement::assumedFrame);
    const struct {
        const char* name;
        QSize minimum;
        QSize expectedMinimum;
    } cases[] = {
        {"a minimum larger than the screen: lowered to it", room.size() + QSize(300, 200), room.size()},
        {"a minimum the screen holds: kept", room.size() / 2, room.size() / 2},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.setMinimumSize(c.minimum);
        window.resize(c.minimum + QSize(100, 100));
        windowPlacement::placeOnScreen(window, nullptr);
        EXPECT_EQ(window.minimumSize(), c.expectedMinimum) << c.name;
        EXPECT_TRUE(room.contains(QRect(window.pos() + QPoint(windowPlacement::assumedFrame.left(),
                                                              windowPlacement::assumedFrame.top()),
                                        window.size())))
            << c.name;
    }
}

TEST(WindowPlacement, aWindowRestoredFromAnEarlierRunKeepsWhollyOnTheScreen)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry().marginsRemoved(windowPlacement::assumedFrame);
    const struct {
        const char* name;
        QRect saved;          ///< the content's rectangle when the frame was saved
        QSize minimum;        ///< the window's minimum on this run
        QRect expected;       ///< its content's rectangle once kept on the screen
    } cases[] = {
        {"a frame that fits: left where it was", {room.x() + 20, room.y() + 10, 300, 200}, {200, 100},
         {room.x() + 20, room.y() + 10, 300, 200}},
        {"a frame as tall as the screen, under a minimum taller still: both lowered to the room",
         {room.x(), room.y(), room.width(), room.height()}, room.size() + QSize(0, 40), room},
        {"a frame partly off the screen: moved in", {room.right() - 100, room.y() + 10, 300, 200}, {200, 100},
         {room.right() + 1 - 300, room.y() + 10, 300, 200}},
    };
    for (const auto& c : cases) {
        QWidget earlier;
        earlier.setGeometry(c.saved);
        const QByteArray frame = earlier.saveGeometry();
        QWidget window;
        window.setMinimumSize(c.minimum);
        ASSERT_TRUE(window.restoreGeometry(frame)) << c.name;
        windowPlacement::keepOnScreen(window);
        EXPECT_EQ(window.geometry(), c.expected) << c.name;
        EXPECT_TRUE(room.contains(window.geometry())) << c.name;
        EXPECT_TRUE(room.contains(QRect(window.geometry().topLeft(), window.minimumSize()))) << c.name;
    }
}

} // namespace
} // namespace zoetra
