#include "app/views/kit/WindowPlacement.hpp"

#include <gtest/gtest.h>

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

} // namespace
} // namespace zoetra
