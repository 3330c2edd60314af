#include "app/views/kit/LinuxWording.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

struct WordingCase {
    const char* mac;
    const char* linux;
};

TEST(LinuxWording, namesShortcutsTheLinuxWay)
{
    const WordingCase cases[] = {
        {"\u2318Z", "Ctrl+Z"},         {"\u21E7\u2318Z", "Ctrl+Shift+Z"}, {"\u2318\u21A9", "Ctrl+Return"},
        {"\u2318\u2190", "Ctrl+Left"}, {"\u2325\u2318e", "Ctrl+Alt+E"},   {"\u21E7\u2318L", "Ctrl+Shift+L"},
    };
    for (const auto& [mac, linux] : cases)
        EXPECT_EQ(linuxWording::shortcut(QString::fromUtf8(mac)), QString::fromUtf8(linux)) << mac;
}

TEST(LinuxWording, rewritesTooltipsAndMacWordsAndLeavesAllElseExact)
{
    const WordingCase cases[] = {
        {"Undo the last change (\u2318Z)", "Undo the last change (Ctrl+Z)"},
        {"Redo (\u21E7\u2318Z)", "Redo (Ctrl+Shift+Z)"},
        {"Send (\u2318\u21A9)", "Send (Ctrl+Return)"},
        {"Show in Finder", "Show in Folder"},
        {"Looking for agents on your Mac\u2026", "Looking for agents on this computer\u2026"},
        {"Skip approval for everything the agent runs on your Mac.",
         "Skip approval for everything the agent runs on your computer."},
        {"Working on the video", "Working on the video"},
        {"Macro (not a shortcut)", "Macro (not a shortcut)"},
    };
    for (const auto& [mac, linux] : cases)
        EXPECT_EQ(linuxWording::text(QString::fromUtf8(mac)), QString::fromUtf8(linux)) << mac;
}

} // namespace
} // namespace zoetra
