// The settings window's tabs over the real application model.
#include "app/views/agentsetup/AgentSetupView.hpp"
#include "app/views/settings/MotionSettings.hpp"
#include "app/views/settings/PermissionsSettings.hpp"
#include "app/views/settings/SettingsView.hpp"

#include "app/views/kit/Motion.hpp"
#include "app/views/concerns/ModelViews.hpp"
#include "kit/agents/AgentPermissions.hpp"
#include "kit/support/SettingsStore.hpp"

#include "testing/ModelRig.hpp"
#include "testing/WidgetShots.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

// Index 1 has to be Permissions, or the second screenshot would capture another tab under that
// name.
TEST(SettingsWindow, opensOnTheAgentTabBesideThePermissionsAndMotion)
{
    test::ModelRig rig;
    SettingsView settings(new AgentSetupView(agentSetupConcerns(rig.model())), rig.model().permissions(), rig.settings());
    EXPECT_EQ(settings.count(), 3);
    EXPECT_EQ(settings.tabText(0), "Agent");
    EXPECT_EQ(settings.tabText(1), "Permissions");
    EXPECT_EQ(settings.tabText(2), "Motion");
    EXPECT_EQ(settings.currentIndex(), 0);
    settings.show();
    test::screenshot(settings, "settings-agent-tab");
    settings.setCurrentIndex(1);
    test::screenshot(settings, "settings-permissions-tab");
}

// Escape closes the window from whatever tab and field the keyboard is on, as it closes every sheet.
TEST(SettingsWindow, escapeClosesIt)
{
    test::ModelRig rig;
    for (int tab = 0; tab < 3; ++tab) {
        // Each tab gets a new window, because the Escape at the end of a round hides the window
        // and the next round must start from a visible one.
        SettingsView settings(new AgentSetupView(agentSetupConcerns(rig.model())), rig.model().permissions(),
                              rig.settings());
        settings.setCurrentIndex(tab);
        settings.show();
        settings.activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // wait must succeed before the keys are sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
        // Tab moves the focus on and Escape then goes to whichever widget holds it, so closing has
        // to work from there and not just from the window itself.
        QTest::keyClick(&settings, Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_FALSE(settings.isVisible()) << settings.tabText(tab).toStdString();
    }
}

TEST(SettingsWindow, theAlwaysAllowedRulesShowDescribedAndGoOneByOne)
{
    test::ModelRig rig;
    AgentPermissions& permissions = rig.model().permissions();
    PermissionsSettings pane(permissions);
    // With no rules, ruleTexts() returns the hint as its one entry instead of an empty list.
    EXPECT_EQ(pane.ruleTexts(), QStringList{"Nothing yet. Choose \u201CAlways Allow\u201D on a request to add it here."});

    // The rules are set on the model and not through the pane, so the pane has to follow the
    // change. The colon of "Bash:git" shows as a middle dot, while a bare tool name shows as it
    // is.
    permissions.setRemembered({"Bash:git", "WebFetch"});
    EXPECT_EQ(pane.ruleTexts(), (QStringList{"Bash \u00B7 git", "WebFetch"})) << "rules added elsewhere show at once";
    const int before = permissions.revision();
    ASSERT_NE(pane.removeButton(0), nullptr);
    pane.removeButton(0)->click();
    EXPECT_EQ(permissions.remembered(), std::vector<std::string>{"WebFetch"});
    EXPECT_EQ(rig.settings().value("permissions.remembered"),
              std::optional<SettingsValue>(std::vector<std::string>{"WebFetch"}))
        << "and saved";
    EXPECT_EQ(permissions.revision(), before + 1);
    EXPECT_EQ(pane.ruleTexts(), QStringList{"WebFetch"});
}

TEST(SettingsWindow, eachSwitchWritesItsPermissionAndFollowsIt)
{
    test::ModelRig rig;
    AgentPermissions& permissions = rig.model().permissions();
    PermissionsSettings pane(permissions);
    pane.show();
    EXPECT_TRUE(pane.webSwitch().isChecked());
    EXPECT_FALSE(pane.anyCommandSwitch().isChecked());

    // Two clicks bring the value back to false, yet the revision must rise by 2: it counts the
    // flips, not the net result.
    const int before = permissions.revision();
    pane.anyCommandSwitch().click();
    EXPECT_TRUE(permissions.anyCommand());
    pane.anyCommandSwitch().click();
    EXPECT_FALSE(permissions.anyCommand());
    EXPECT_EQ(permissions.revision(), before + 2) << "a switch flipped twice saves twice";

    // Approving everything takes effect inside allows() and leaves the narrower settings
    // untouched: "Bash:rm" is allowed although anyCommand() is false.
    pane.everythingSwitch().click();
    EXPECT_TRUE(permissions.approveEverything());
    EXPECT_TRUE(pane.webSwitch().isChecked()) << "the other switches stay as they were";
    EXPECT_FALSE(pane.anyCommandSwitch().isChecked());
    EXPECT_TRUE(permissions.allows("Bash:rm"));

    permissions.setWebAccess(false);
    EXPECT_FALSE(pane.webSwitch().isChecked()) << "a change made elsewhere shows";
}

TEST(SettingsWindow, reduceMotionIsStoredAndAppliedAtOnceAndAtTheNextStart)
{
    InMemorySettingsStore store;
    MotionSettings pane(store);
    EXPECT_FALSE(pane.reduceMotionSwitch().isChecked());
    pane.reduceMotionSwitch().click();
    EXPECT_TRUE(motion::reduced());
    EXPECT_EQ(store.boolean(std::string(MotionSettings::reduceMotionKey)), true);

    // Clears the process-wide flag while the store keeps true, as in a fresh process, so the next
    // true can come from applyStored() alone.
    motion::setReduced(false);
    MotionSettings::applyStored(store);
    EXPECT_TRUE(motion::reduced()) << "the stored choice holds at the next start";
    // The switch is still on from its first click, so this one turns it off. It also leaves the
    // flag false for tests that run later in the same process.
    pane.reduceMotionSwitch().click();
    EXPECT_FALSE(motion::reduced());
    EXPECT_EQ(store.boolean(std::string(MotionSettings::reduceMotionKey)), false);
}

} // namespace
} // namespace zoetra
