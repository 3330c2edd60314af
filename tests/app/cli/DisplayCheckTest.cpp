#include "app/cli/DisplayCheck.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

QProcessEnvironment environmentOf(const std::vector<std::pair<QString, QString>>& variables)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    return environment;
}

TEST(DisplayCheck, aWindowNeedsTheDisplayItsPlatformConnectsTo)
{
    const std::string neither = "neither DISPLAY nor WAYLAND_DISPLAY is set, so the window cannot open; "
                                "the command-line modes need no display (see reelcraft --help)";
    const std::string noX = "DISPLAY is not set, so the window cannot open; "
                            "the command-line modes need no display (see reelcraft --help)";
    struct Case {
        const char* name;
        QStringList arguments;
        std::vector<std::pair<QString, QString>> environment;
        std::optional<std::string> missing;
    };
    const Case cases[] = {
        {"nothing set", {"reelcraft"}, {}, neither},
        {"empty variables count as unset", {"reelcraft"}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, neither},
        {"an X display", {"reelcraft"}, {{"DISPLAY", ":0"}}, std::nullopt},
        {"a Wayland display", {"reelcraft"}, {{"WAYLAND_DISPLAY", "wayland-0"}}, std::nullopt},
        {"offscreen needs none", {"reelcraft"}, {{"QT_QPA_PLATFORM", "offscreen"}}, std::nullopt},
        {"a platform's options", {"reelcraft"}, {{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, std::nullopt},
        {"xcb asked for, only Wayland there", {"reelcraft"},
         {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, noX},
        {"a list tries each platform", {"reelcraft"},
         {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":1"}}, std::nullopt},
        {"a list with no display for any", {"reelcraft"}, {{"QT_QPA_PLATFORM", "xcb;wayland-egl"}}, neither},
        {"the argument wins over the variable", {"reelcraft", "-platform", "offscreen"},
         {{"QT_QPA_PLATFORM", "xcb"}}, std::nullopt},
        {"the last argument counts", {"reelcraft", "-platform", "offscreen", "--platform", "xcb"}, {}, noX},
        {"a flag without its value", {"reelcraft", "-platform"}, {}, neither},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayCheck::missingDisplay(c.arguments, environmentOf(c.environment)), c.missing) << c.name;
}

} // namespace
} // namespace zoetra
