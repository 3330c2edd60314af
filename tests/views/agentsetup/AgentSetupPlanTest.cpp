#include "app/views/agentsetup/AgentSetupPlan.hpp"

#include "testing/FakeAgentHarness.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

namespace rules = agentSetupPlan;

AgentChoice::Option setupOption(const std::string& id, std::optional<AgentInstallation> installation)
{
    static test::FakeAgents agents;
    static InMemorySettingsStore settings;
    agents.kinds = {id};
    agents.names[id] = "Claude Code";
    const AgentChoice choice(settings, agents.customShell, agents.catalogue());
    return {choice.harnesses().front(), std::move(installation)};
}

CustomAgentConfig setupCustom(std::string executable)
{
    CustomAgentConfig custom = AgentChoice::defaultCustom();
    custom.executable = std::move(executable);
    return custom;
}

TEST(AgentSetupPlan, eachRowSaysWhatWasFound)
{
    const AgentInstallation versioned{"claude-code", "/usr/bin/claude", "2.0.1 (Claude Code)"};
    const AgentInstallation unversioned{"claude-code", "/usr/bin/claude", std::nullopt};
    struct Case {
        const char* name;
        AgentChoice::Option option;
        std::string executable;
        std::string title;
        std::string detail;
        bool detected;
        bool enabled;
    };
    const std::vector<Case> cases{
        {"found, with a version", setupOption("claude-code", versioned), "", "Claude Code",
         "/usr/bin/claude \u00B7 2.0.1 (Claude Code)", true, true},
        {"found, without a version", setupOption("claude-code", unversioned), "", "Claude Code", "/usr/bin/claude",
         true, true},
        {"not found", setupOption("claude-code", std::nullopt), "", "Claude Code", "Not detected", false, false},
        {"custom without a program", setupOption("custom", std::nullopt), "", "Custom CLI", "Any command-line agent",
         false, true},
        {"custom with a program, as typed", setupOption("custom", std::nullopt), " ~/bin/pi", "Custom CLI",
         " ~/bin/pi", false, true},
        {"custom, found", setupOption("custom", AgentInstallation{"custom", "/bin/pi", std::nullopt}), "pi",
         "Custom CLI", "pi", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::title(c.option), c.title) << c.name;
        EXPECT_EQ(rules::detail(c.option, setupCustom(c.executable)), c.detail) << c.name;
        EXPECT_EQ(rules::detected(c.option), c.detected) << c.name;
        EXPECT_EQ(rules::enabled(c.option), c.enabled) << c.name;
    }
}

TEST(AgentSetupPlan, theCurrentRowAndWhatCanBeUsed)
{
    const auto claude = setupOption("claude-code", AgentInstallation{"claude-code", "/usr/bin/claude", std::nullopt});
    EXPECT_EQ(rules::current(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(rules::current(std::nullopt, claude), "claude-code");
    EXPECT_EQ(rules::current("custom", claude), "custom") << "the pane's own choice first";

    const std::vector<AgentChoice::Option> options{claude, setupOption("codex", std::nullopt)};
    EXPECT_TRUE(rules::usable("claude-code", options, setupCustom("")));
    EXPECT_FALSE(rules::usable("codex", options, setupCustom("")));
    EXPECT_FALSE(rules::usable("opencode", options, setupCustom(""))) << "not among the options";
    EXPECT_FALSE(rules::usable("custom", options, setupCustom("")));
    EXPECT_TRUE(rules::usable("custom", options, setupCustom(" "))) << "spaces count as a program";
}

TEST(AgentSetupPlan, aTestRunReadsAsItsOutcome)
{
    using Check = AgentConnectionCheck;
    using rules::TestResult;
    const std::string hundred(100, 'x');
    std::string accented;
    for (int index = 0; index < 70; ++index)
        accented += "\u00E9";
    struct Case {
        const char* name;
        Check::Outcome outcome;
        TestResult result;
    };
    const std::vector<Case> cases{
        {"OK", Check::Replied{"OK", 1}, rules::test::Passed{"OK"}},
        {"any reply passes", Check::Replied{"No.", 1}, rules::test::Passed{"No."}},
        {"a long reply", Check::Replied{hundred, 1}, rules::test::Passed{std::string(60, 'x')}},
        {"characters, not bytes", Check::Replied{accented, 1}, rules::test::Passed{accented.substr(0, 120)}},
        {"an error", Check::Failed{"Not signed in"}, rules::test::Failed{"Not signed in"}},
        {"no text", Check::NoReply{}, rules::test::Failed{"No reply"}},
        {"no program", Check::NotInstalled{}, rules::test::Failed{"Can't run my-agent"}},
    };
    for (const auto& [name, outcome, result] : cases)
        EXPECT_EQ(rules::testResult(outcome, "my-agent"), result) << name;
}

} // namespace
} // namespace zoetra
