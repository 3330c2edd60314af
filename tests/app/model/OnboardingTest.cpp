// The first-run flow's part of the model, alone on fakes and virtual time.
#include "app/model/Onboarding.hpp"

#include "app/model/WindowState.hpp"
#include "tests/testing/FakeDesktopServices.hpp"
#include "tests/testing/FakeFileChooser.hpp"
#include "tests/testing/FakeNotificationCentre.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// An onboarding over settings in memory, virtual time and recording fakes;
/// the login shell's environment is `shell` itself.
struct OnboardingRig {
    // The default PATH names a folder that does not exist, so a test that passes no environment
    // has no programs to find.
    explicit OnboardingRig(ShellEnvironment::Environment shell = {{"SHELL", "/nonexistent/shell"},
                                                                  {"PATH", "/nonexistent"}})
        : onboarding(std::make_unique<Onboarding>(
              Onboarding::Services{settings, timers, std::make_shared<ShellEnvironment>(std::move(shell)), files,
                                   desktop, notifications.notifier()},
              window))
    {
    }

    InMemorySettingsStore settings;
    std::shared_ptr<test::VirtualTimerSource> timers = std::make_shared<test::VirtualTimerSource>();
    std::shared_ptr<test::FakeFileChooser> files = std::make_shared<test::FakeFileChooser>();
    std::shared_ptr<test::FakeDesktopServices> desktop = std::make_shared<test::FakeDesktopServices>();
    test::FakeNotifications notifications;
    WindowState window;
    // Declared last because its construction uses the members above, which are initialised in
    // declaration order; it is also destroyed first, while they still live. Held by pointer so
    // that a test can end the onboarding early and keep the window and the timers.
    std::unique_ptr<Onboarding> onboarding;
};

TEST(Onboarding, isCompletedOnlyOnceStoredAsTrue)
{
    OnboardingRig rig;
    EXPECT_FALSE(rig.onboarding->onboardingCompleted()) << "absent reads as false";
    // A string under the key of a boolean: the getter must not take just any stored value for a
    // yes.
    rig.settings.set("onboarding.completed", std::string("yes"));
    EXPECT_FALSE(rig.onboarding->onboardingCompleted()) << "a value of another type reads as false";
    // Completing replaces the wrongly typed value, so the key reads as a boolean from here on.
    rig.onboarding->completeOnboarding();
    EXPECT_TRUE(rig.onboarding->onboardingCompleted());
    EXPECT_EQ(rig.settings.boolean("onboarding.completed"), true);
}

TEST(Onboarding, theNewVideoSheetFollowsAfterItsDelayUnlessTheOnboardingIsGone)
{
    OnboardingRig rig;
    rig.onboarding->showNewVideoSoon();
    // Stopping 1 ms short and then advancing that last millisecond pins the sheet to the delay
    // itself, neither earlier nor later.
    rig.timers->advance(Onboarding::newVideoAfterOnboarding - 1ms);
    EXPECT_FALSE(rig.window.showingNewVideo());
    rig.timers->advance(1ms);
    EXPECT_TRUE(rig.window.showingNewVideo());

    OnboardingRig dropped;
    dropped.onboarding->showNewVideoSoon();
    // Ends the onboarding while its delay is still pending. The rig's timers and window live on,
    // so the time can still run out and a sheet opened by a leftover callback would be seen.
    dropped.onboarding.reset();
    dropped.timers->advance(Onboarding::newVideoAfterOnboarding);
    EXPECT_FALSE(dropped.window.showingNewVideo());
}

TEST(Onboarding, aGrantedFolderIsMadeAndStoredAndAFailedOneStoresNothing)
{
    test::TemporaryFolder home;
    // A regular file where a folder is wanted makes creation fail in two ways: as the parent of
    // the new folder and as the folder itself.
    test::writeFile(home.path() / "a-file", "not a folder");
    struct Case {
        const char* name;
        std::filesystem::path folder;
        bool granted;
    };
    const Case cases[] = {
        {"missing parents are made", home.path() / "Videos/Reelcraft", true},
        {"an existing folder", home.path(), true},
        {"under a file", home.path() / "a-file/Reelcraft", false},
        {"a file itself", home.path() / "a-file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case starts with empty settings, so a folder stored by a granted case
        // can't hide in the check of a refused one.
        OnboardingRig rig;
        EXPECT_EQ(rig.onboarding->grantProjectsDirectory(c.folder), c.granted);
        // The refused cases expect the key to be absent, not empty: the folder has to exist before
        // its path is stored.
        EXPECT_EQ(rig.settings.string("projects.directory"),
                  c.granted ? std::optional(c.folder.string()) : std::nullopt);
        // False both for a path that is missing and for one that is a regular file, so one check
        // serves both refused rows.
        EXPECT_EQ(std::filesystem::is_directory(c.folder), c.granted);
    }
}

TEST(Onboarding, anotherProjectsFolderIsChosenInAFolderPanel)
{
    OnboardingRig rig;
    // The answers are used up in order, one for each panel: first a folder, then none, which
    // stands for a cancelled panel.
    rig.files->answers = {std::filesystem::path("/srv/videos"), std::nullopt};
    EXPECT_EQ(test::runTask(rig.onboarding->chooseProjectsFolder()), std::filesystem::path("/srv/videos"));
    EXPECT_EQ(test::runTask(rig.onboarding->chooseProjectsFolder()), std::nullopt) << "cancelled";
    // The cancelled panel counts as a question too, hence two. The check is fatal because the next
    // line indexes the list.
    ASSERT_EQ(rig.files->questions.size(), 2u);
    EXPECT_EQ(rig.files->questions[0].prompt, "Use This Folder");
    // Storing is left to grantProjectsDirectory, so a folder that was picked but never granted
    // leaves the settings as they were.
    EXPECT_EQ(rig.settings.string("projects.directory"), std::nullopt) << "choosing alone grants nothing";
}

TEST(Onboarding, theNotificationsAreReadAndAskedForFromTheDesktop)
{
    OnboardingRig rig;
    rig.notifications.setStatus(NotificationStatus::notDetermined);
    // Sets what the request will answer and leaves the current status alone, which is why the
    // first read below still gives notDetermined.
    rig.notifications.setRequestAnswer(NotificationStatus::denied);
    EXPECT_EQ(test::runTask(rig.onboarding->notificationStatus()), NotificationStatus::notDetermined);
    EXPECT_EQ(test::runTask(rig.onboarding->requestNotifications()), NotificationStatus::denied);
    // Read again after the request: the status must come from the desktop anew, not from the value
    // read before.
    EXPECT_EQ(test::runTask(rig.onboarding->notificationStatus()), NotificationStatus::denied);
}

// Drives the onboarding directly on its fakes, where the settings program is chosen by the
// desktop's name and by what PATH holds.
TEST(Onboarding, theCurrentDesktopsSettingsProgramOpensItsNotificationsPage)
{
    struct Case {
        const char* name;
        const char* currentDesktop; ///< empty: XDG_CURRENT_DESKTOP unset
        std::vector<std::string> installed;
        std::optional<std::string> started;
        std::vector<std::string> arguments;
        bool starts = true;
    };
    // "Sway" has no settings program of its own in the table, so the one installed program is
    // taken, and xfce4-notifyd-config is started without arguments because it gets no page to
    // open.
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
            // Without the execute bit the stub would be a plain text file that a search along PATH
            // passes over.
            std::filesystem::permissions(bin.path() / name, std::filesystem::perms::owner_all);
        }
        // The shell's path does not exist, so no real login shell can run and put its own PATH in
        // place of the stub folder.
        ShellEnvironment::Environment environment{{"SHELL", "/nonexistent/shell"}, {"PATH", bin.path().string()}};
        if (*c.currentDesktop)
            environment["XDG_CURRENT_DESKTOP"] = c.currentDesktop;
        OnboardingRig rig(environment);
        rig.desktop->programsStart = c.starts;

        // Both halves matter: nothing installed gives false without an attempt, and a program that
        // fails to start gives false after one.
        EXPECT_EQ(test::runTask(rig.onboarding->openNotificationSettings()), c.started.has_value() && c.starts);
        if (!c.started) {
            EXPECT_TRUE(rig.desktop->started.empty());
            // Skips the checks below, which would read an empty optional and an empty list.
            continue;
        }
        ASSERT_EQ(rig.desktop->started.size(), 1u);
        // The full path inside the stub folder is expected, not the bare name, so the program
        // found on PATH is the one started.
        EXPECT_EQ(rig.desktop->started[0].program, bin.path() / *c.started);
        EXPECT_EQ(rig.desktop->started[0].arguments, c.arguments);
    }
}

} // namespace
} // namespace zoetra
