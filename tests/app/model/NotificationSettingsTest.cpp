// Opening the desktop's notification settings from the model: which settings
// program of the login shell's PATH starts, with which arguments.
#include "tests/testing/Files.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

// Each case gets a PATH made of one temporary folder of stub programs, so the settings programs of
// the machine running the test play no part.
TEST(NotificationSettings, theCurrentDesktopsSettingsProgramOpensItsNotificationsPage)
{
    struct Case {
        const char* name;
        const char* currentDesktop; ///< empty: XDG_CURRENT_DESKTOP unset
        std::vector<std::string> installed;
        std::optional<std::string> started;
        std::vector<std::string> arguments;
        bool starts = true;
    };
    // The first two rows install the same two programs, with the expected one listed last, and
    // differ in the desktop's name: "ubuntu:GNOME" must give gnome-control-center and "KDE" must
    // give systemsettings.
    const Case cases[] = {
        {"GNOME among its aliases", "ubuntu:GNOME", {"systemsettings", "gnome-control-center"}, "gnome-control-center",
         {"notifications"}},
        {"KDE before GNOME's program", "KDE", {"gnome-control-center", "systemsettings"}, "systemsettings",
         {"kcm_notifications"}},
        {"Plasma 5's program", "KDE", {"systemsettings5"}, "systemsettings5", {"kcm_notifications"}},
        {"another desktop takes what is installed", "Sway", {"xfce4-notifyd-config"}, "xfce4-notifyd-config", {}},
        {"no desktop named", "", {"cinnamon-settings"}, "cinnamon-settings", {"notifications"}},
        {"nothing installed", "GNOME", {}, std::nullopt, {}},
        {"a program that does not start", "GNOME", {"gnome-control-center"}, "gnome-control-center",
         {"notifications"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder bin;
        for (const std::string& name : c.installed) {
            test::writeFile(bin.path() / name, "#!/bin/sh\n");
            // A search along PATH looks for executable files, so the stub needs the execute bit as
            // well as its text.
            std::filesystem::permissions(bin.path() / name, std::filesystem::perms::owner_all);
        }
        ShellEnvironment::Environment environment{{"SHELL", "/nonexistent/shell"}, {"PATH", bin.path().string()}};
        // Looks at the first character, so an empty text leaves the variable out altogether
        // instead of setting it to nothing.
        if (*c.currentDesktop)
            environment["XDG_CURRENT_DESKTOP"] = c.currentDesktop;
        test::ModelRig rig(nullptr, environment);
        rig.desktop->programsStart = c.starts;

        // True needs a program that was found and that also started. The last row finds one that
        // does not start, so it expects false here and still expects the attempt to be recorded
        // below.
        EXPECT_EQ(test::runTask(rig.model().openNotificationSettings()), c.started.has_value() && c.starts);
        if (!c.started) {
            EXPECT_TRUE(rig.desktop->started.empty());
            continue;
        }
        // Fatal on purpose: the next lines index the first entry, which an empty list does not
        // have.
        ASSERT_EQ(rig.desktop->started.size(), 1u);
        EXPECT_EQ(rig.desktop->started[0].program, bin.path() / *c.started);
        EXPECT_EQ(rig.desktop->started[0].arguments, c.arguments);
    }
}

} // namespace
} // namespace zoetra
