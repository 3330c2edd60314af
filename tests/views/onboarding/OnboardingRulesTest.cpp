// The welcome flow's step machine and the permissions and ready steps' rules,
// from plain values.
#include "app/views/onboarding/OnboardingSteps.hpp"
#include "app/views/onboarding/PermissionsPlan.hpp"
#include "kit/agents/AgentPermissions.hpp"

#include "testing/FakeAgentHarness.hpp"

#include <gtest/gtest.h>

namespace zoetra::onboardingRulesTest {
namespace {

using Step = OnboardingSteps::Step;
namespace rules = permissionsPlan;

/// An option of a stand-in agent named `name`, found or not.
AgentChoice::Option onboardingOption(const std::string& id, bool installed, const std::string& name = "")
{
    // Static, so both outlive every call and the harness in the returned option. They also carry
    // state from one call to the next, which is why each call sets the kinds, the name and the
    // custom agent again.
    static test::FakeAgents agents;
    static InMemorySettingsStore settings;
    // A single kind, so that front() below is certain to be the harness for `id`.
    agents.kinds = {id};
    agents.names[id] = name.empty() ? id : name;
    AgentChoice choice(settings, agents.customShell, agents.catalogue());
    CustomAgentConfig custom = AgentChoice::defaultCustom();
    // Without a name the custom agent keeps its default one. Other agents take their name from
    // `agents.names`, where a missing name falls back to the ID.
    custom.name = name.empty() ? custom.name : name;
    choice.setCustom(custom);
    AgentChoice::Option result{choice.harnesses().front(), std::nullopt};
    // The option is judged by whether it has an installation. The path is made up from the ID, and
    // nothing is run from it.
    if (installed)
        result.installation = AgentInstallation{id, "/bin/" + id, std::nullopt};
    return result;
}

// The remaining fields keep their defaults, so a case differs from the others by the program
// alone.
CustomAgentConfig customWith(std::string executable)
{
    CustomAgentConfig custom = AgentChoice::defaultCustom();
    custom.executable = std::move(executable);
    return custom;
}

TEST(OnboardingSteps, continueOnTheAgentStepNeedsAnAgentThatCanRun)
{
    // "opencode" is left out on purpose: one case chooses an agent that has no option here.
    // "custom" is marked as not installed to show that its program decides, not its installation.
    const std::vector<AgentChoice::Option> options{onboardingOption("claude-code", true),
                                                   onboardingOption("codex", false), onboardingOption("custom", false)};
    struct Case {
        const char* name;
        std::optional<std::string> agentID;
        std::string executable;
        bool canContinue;
    };
    const std::vector<Case> cases{
        {"no agent chosen", std::nullopt, "", false},
        {"an installed agent", "claude-code", "", true},
        {"an agent no longer installed", "codex", "", false},
        {"an agent detection does not offer", "opencode", "", false},
        {"the custom agent without a program", "custom", "", false},
        {"the custom agent with spaces for a program", "custom", "  ", true},
        {"the custom agent with a program", "custom", "my-agent", true},
    };
    for (const auto& [name, agentID, executable, expected] : cases) {
        OnboardingSteps steps;
        steps.go(Step::agent);
        steps.setAgentID(agentID);
        // The program counts as given when it is not empty, without trimming: two spaces pass and
        // "" does not. For the other agents the program is ignored.
        EXPECT_EQ(steps.canContinue(options, customWith(executable)), expected) << name;
    }
    // No agent is set and the program is empty, which would block the agent step; the model step
    // lets the user continue all the same.
    OnboardingSteps model;
    model.go(Step::model);
    EXPECT_TRUE(model.canContinue(options, customWith(""))) << "only the agent step holds the user back";
}

// go() returns an agent ID for the caller to apply, or nothing. It returns one when the step being
// left is the agent step and an agent is chosen, whatever the direction.
TEST(OnboardingSteps, leavingTheAgentStepEitherWayHandsOutTheChosenAgent)
{
    OnboardingSteps steps;
    EXPECT_EQ(steps.go(steps.next()), std::nullopt);
    EXPECT_EQ(steps.step(), Step::agent);
    EXPECT_EQ(steps.go(steps.next()), std::nullopt) << "nothing chosen, nothing applied";
    // Back from the model step to the agent step: the move with no agent chosen did go through, it
    // merely handed out nothing.
    steps.go(steps.previous());
    steps.setAgentID("codex");
    EXPECT_EQ(steps.go(steps.previous()), "codex") << "back to the welcome step";
    EXPECT_FALSE(steps.forward());
    EXPECT_EQ(steps.step(), Step::welcome);
    steps.go(Step::agent);
    EXPECT_TRUE(steps.forward());
    EXPECT_EQ(steps.go(steps.next()), "codex");
    EXPECT_EQ(steps.step(), Step::model);
    EXPECT_EQ(steps.go(steps.next()), std::nullopt) << "only the agent step applies the agent";
    EXPECT_EQ(steps.agentID(), "codex") << "the choice survives every move";
}

// The marks stand for the agent, model and permissions steps, in that order. The current one
// measures 28 and the rest 14; the flag is true for steps reached so far. On the model step that
// gives 14 true, 28 true, 14 false.
TEST(OnboardingSteps, navigationBrandAndMarksFollowTheStep)
{
    struct Case {
        Step step;
        bool navigation;
        bool brand;
        std::vector<OnboardingSteps::Mark> marks;
    };
    const std::vector<Case> cases{
        {Step::welcome, false, false, {{14, false}, {14, false}, {14, false}}},
        {Step::agent, true, true, {{28, true}, {14, false}, {14, false}}},
        {Step::model, true, true, {{14, true}, {28, true}, {14, false}}},
        {Step::permissions, true, true, {{14, true}, {14, true}, {28, true}}},
        {Step::ready, false, true, {{14, true}, {14, true}, {14, true}}},
    };
    for (const auto& [step, navigation, brand, marks] : cases) {
        OnboardingSteps steps;
        steps.go(step);
        const int number = static_cast<int>(step);
        EXPECT_EQ(steps.showsNavigation(), navigation) << number;
        // The marks share the navigation's condition, so the same expected value serves for both.
        EXPECT_EQ(steps.showsMarks(), navigation) << number;
        EXPECT_EQ(steps.showsBrand(), brand) << number;
        // Welcome and ready have no mark of their own, so on the ready step all three marks are
        // set and none is the wide one.
        for (int index = 0; index < OnboardingSteps::countedSteps; ++index)
            EXPECT_EQ(steps.mark(index), marks.at(index)) << number << " mark " << index;
    }
    // The ends are fixed points: going back from the first step or on from the last stays where it
    // is, so callers need no check of their own.
    OnboardingSteps first;
    EXPECT_EQ(first.previous(), Step::welcome);
    first.go(Step::ready);
    EXPECT_EQ(first.next(), Step::ready);
}

TEST(OnboardingSteps, preselectionKeepsAChoiceTheUserMade)
{
    const auto codex = onboardingOption("codex", true);
    OnboardingSteps steps;
    // Detection that found nothing passes an empty option, which must leave the choice empty.
    steps.preselect(std::nullopt);
    EXPECT_EQ(steps.agentID(), std::nullopt);
    steps.preselect(codex);
    EXPECT_EQ(steps.agentID(), "codex");
    steps.setAgentID("custom");
    // Preselecting fills an empty choice and never replaces one. This is what lets the flow look
    // at detection late without undoing a click.
    steps.preselect(codex);
    EXPECT_EQ(steps.agentID(), "custom");
}

TEST(OnboardingSteps, theReadyStepNamesTheChosenAgent)
{
    const std::vector<AgentChoice::Option> options{onboardingOption("claude-code", true, "Claude Code"),
                                                   onboardingOption("custom", false, "Pi")};
    OnboardingSteps steps;
    // A generic name stands in both when nothing is chosen and, as with "opencode" below, when the
    // chosen agent is not among the options.
    EXPECT_EQ(steps.agentName(options), "Your agent");
    EXPECT_EQ(steps.modelStepAgent(), "claude-code") << "the model step falls back to Claude Code";
    steps.setAgentID("custom");
    EXPECT_EQ(steps.agentName(options), "Pi") << "the custom agent by its configured name";
    steps.setAgentID("opencode");
    EXPECT_EQ(steps.agentName(options), "Your agent");
    // The model step gets the chosen ID even when no option matches it; the fallback applies to an
    // empty choice alone.
    EXPECT_EQ(steps.modelStepAgent(), "opencode");
}

TEST(PermissionsPlan, theHighlightedPresetFollowsThePermissions)
{
    using Autonomy = rules::Autonomy;
    struct Case {
        bool web;
        bool anyCommand;
        bool everything;
        std::optional<Autonomy> preset;
    };
    // Approve-everything is decisive: it gives the full preset whatever the other two flags are.
    // Without it, any-command matches no preset, and web access alone separates balanced from ask.
    const std::vector<Case> cases{
        {true, false, false, Autonomy::balanced}, {false, false, false, Autonomy::ask},
        {true, false, true, Autonomy::full},      {false, true, true, Autonomy::full},
        {true, true, false, std::nullopt},        {false, true, false, std::nullopt},
    };
    // On a failure the three flags print as digits, so "110" means web access and any-command on,
    // approve-everything off.
    for (const auto& [web, anyCommand, everything, preset] : cases)
        EXPECT_EQ(rules::highlighted(web, anyCommand, everything), preset) << web << anyCommand << everything;
}

TEST(PermissionsPlan, aPresetIsWrittenInThreeSavesAndKeepsTheRules)
{
    InMemorySettingsStore settings;
    AgentPermissions permissions(settings);
    // A remembered rule and any-command are both set beforehand, to show that a preset clears the
    // second and leaves the first alone.
    permissions.setRemembered({"Bash:git"});
    permissions.setAnyCommand(true);
    // Read after the two changes above, so that they are not counted among the preset's saves.
    const int before = permissions.revision();

    rules::apply(permissions, rules::Autonomy::full);
    EXPECT_EQ(permissions.revision(), before + 3);
    EXPECT_TRUE(permissions.approveEverything());
    EXPECT_FALSE(permissions.anyCommand()) << "any card clears any-command";
    EXPECT_EQ(rules::highlighted(permissions), rules::Autonomy::full);

    rules::apply(permissions, rules::Autonomy::ask);
    EXPECT_EQ(permissions.revision(), before + 6) << "also when a value does not change";
    EXPECT_FALSE(permissions.approveEverything());
    EXPECT_FALSE(permissions.webAccess());
    // Checks the store as well as the object: the value is written as an explicit false, not left
    // absent.
    EXPECT_EQ(settings.boolean("permissions.webAccess"), false);
    EXPECT_EQ(permissions.remembered(), std::vector<std::string>{"Bash:git"});
}

TEST(PermissionsPlan, theRowsSayWhatToDoWhereTheDesktopCannotGrant)
{
    using Grant = rules::Grant;
    // Unknown and denied share one text, because the row's button changes between them while the
    // reason to allow stays the same.
    EXPECT_EQ(rules::notificationsDetail(Grant::unknown), "Hear when a video finishes animating or exporting.");
    EXPECT_EQ(rules::notificationsDetail(Grant::denied), "Hear when a video finishes animating or exporting.");
    EXPECT_EQ(rules::notificationsDetail(Grant::unavailable),
              "This desktop shows no notifications. Reelcraft works without them.");
    // The hints are C strings, so STREQ is needed to compare their text; EXPECT_EQ would compare
    // pointers.
    EXPECT_STREQ(rules::notificationsSettingsHint,
                 "Turn on notifications for Reelcraft in your desktop's settings, then come back.");
    EXPECT_STREQ(rules::folderSettingsHint,
                 "Reelcraft can't write here. Choose another folder with Change\u2026, or make this one writable.");
}

TEST(PermissionsPlan, notificationStatusesBecomeRowStates)
{
    using Grant = rules::Grant;
    // Provisional permission counts as granted, while ephemeral is treated like a question not yet
    // asked.
    const std::vector<std::pair<NotificationStatus, Grant>> cases{
        {NotificationStatus::notDetermined, Grant::unknown}, {NotificationStatus::denied, Grant::denied},
        {NotificationStatus::authorized, Grant::granted},    {NotificationStatus::provisional, Grant::granted},
        {NotificationStatus::ephemeral, Grant::unknown},     {NotificationStatus::unavailable, Grant::unavailable},
    };
    for (const auto& [status, grant] : cases)
        EXPECT_EQ(rules::notificationGrant(status), grant) << static_cast<int>(status);
}

TEST(PermissionsPlan, textsFromPathsAndNames)
{
    EXPECT_EQ(rules::folderDetail("/home/ada/Documents/Reelcraft", "/home/ada"),
              "~/Documents/Reelcraft \u00B7 each video is a plain folder");
    EXPECT_EQ(rules::folderDetail("/srv/videos", "/home/ada"), "/srv/videos \u00B7 each video is a plain folder");
    // The replacement takes the leading slash with it: "/home/ada/x/home/ada" becomes "~", then
    // "/x", then "~", with no slash before the second one.
    EXPECT_EQ(rules::folderDetail("/home/ada/x/home/ada", "/home/ada"), "~/x~ \u00B7 each video is a plain folder")
        << "every occurrence";

    const std::string rest =
        " is ready to animate. Start with a sentence \u2014 the agent drafts a storyboard before anything moves.";
    // The label "Default model" is the one that leaves out the "on" part; the match is by that
    // text.
    EXPECT_EQ(rules::readyLine("Claude Code", "Default model"), "Claude Code" + rest);
    EXPECT_EQ(rules::readyLine("Claude Code", "Opus \u00B7 high"), "Claude Code on Opus \u00B7 high" + rest);
    // `rest` starts with a space of its own, so an empty label yields "Your agent on" followed by
    // two spaces. Callers have to pass the default label when no model is chosen.
    EXPECT_EQ(rules::readyLine("Your agent", ""), "Your agent on " + rest) << "an empty label is not the default";
}

} // namespace
} // namespace zoetra::onboardingRulesTest
