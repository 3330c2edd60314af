#include "app/views/onboarding/AgentCardPlan.hpp"

#include "testing/FakeAgentHarness.hpp"

#include <gtest/gtest.h>

namespace zoetra::agentCardRulesTest {
namespace {

namespace rules = agentCardPlan;

/// An option of a stand-in agent, found or not.
AgentChoice::Option option(const std::string& id, bool installed, std::optional<std::string> version = std::nullopt)
{
    static test::FakeAgents agents;
    static InMemorySettingsStore settings;
    agents.kinds = {id};
    const AgentChoice choice(settings, agents.customShell, agents.catalogue());
    AgentChoice::Option result{choice.harnesses().front(), std::nullopt};
    if (installed)
        result.installation = AgentInstallation{id, "/bin/" + id, std::move(version)};
    return result;
}

TEST(AgentCardPlan, shortVersionTakesTheFirstWordThatStartsWithANumber)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"2.0.1 (stable)", "v2.0.1"},
        {"tool 2.4.1", "v2.4.1"},
        {"beta", std::nullopt},
        {"codex-cli   0.46.0", "v0.46.0"},
        {"", std::nullopt},
        {"build \xD9\xA3.1", "v\xD9\xA3.1"}, // an Arabic-Indic digit is numeric too
        {"x1.0 1.2", "v1.2"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(rules::shortVersion(text), expected) << text;
}

TEST(AgentCardPlan, onlyFoundAgentsAndTheCustomOneCanBeChosen)
{
    struct Case {
        std::string id;
        bool installed;
        bool selectable;
    };
    for (const auto& [id, installed, selectable] : std::vector<Case>{
             {"claude-code", true, true}, {"claude-code", false, false}, {"opencode", false, false},
             {"custom", false, true}, {"custom", true, true}})
        EXPECT_EQ(rules::selectable(id, installed), selectable) << id << (installed ? " found" : " missing");
}

TEST(AgentCardPlan, searchAgainShowsWhileOnlyTheCustomAgentOrNothingWasFound)
{
    const auto claude = option("claude-code", true);
    const auto missingClaude = option("claude-code", false);
    const auto foundCustom = option("custom", true);
    const auto custom = option("custom", false);
    struct Case {
        const char* name;
        std::vector<AgentChoice::Option> options;
        std::optional<std::string> chosen;
        bool shows;
    };
    const std::vector<Case> cases{
        {"nothing found", {missingClaude, custom}, std::nullopt, true},
        {"only the custom command found", {missingClaude, foundCustom}, "claude-code", true},
        {"an agent found", {claude, custom}, std::nullopt, false},
        {"the custom card chosen", {missingClaude, custom}, "custom", false},
    };
    for (const auto& [name, options, chosen, shows] : cases)
        EXPECT_EQ(rules::showsSearchAgain(options, chosen), shows) << name;
}

TEST(AgentCardPlan, theStatusLineSaysWhatTheCardCanDo)
{
    using namespace rules::status;
    CustomAgentConfig custom = AgentChoice::defaultCustom();
    EXPECT_EQ(rules::statusLine(option("custom", false), custom),
              rules::Status(CustomCommand{"Describe any command-line agent"}));
    custom.executable = "~/bin/my-agent";
    EXPECT_EQ(rules::statusLine(option("custom", true), custom), rules::Status(CustomCommand{"~/bin/my-agent"}));
    EXPECT_EQ(rules::statusLine(option("codex", true, "codex-cli 0.46.0"), custom),
              rules::Status(Detected{"Detected \xC2\xB7 v0.46.0"}));
    EXPECT_EQ(rules::statusLine(option("codex", true, "beta"), custom), rules::Status(Detected{"Detected"}));
    EXPECT_EQ(rules::statusLine(option("codex", true), custom), rules::Status(Detected{"Detected"}));
    EXPECT_EQ(rules::statusLine(option("claude-code", false), custom),
              rules::Status(Install{"npm install -g @anthropic-ai/claude-code"}));
    EXPECT_EQ(rules::statusLine(option("codex", false), custom), rules::Status(Install{"npm install -g @openai/codex"}));
    EXPECT_EQ(rules::statusLine(option("opencode", false), custom), rules::Status(Install{"npm install -g opencode-ai"}));
    EXPECT_EQ(rules::statusLine(option("other", false), custom), rules::Status(std::monostate{}));

    EXPECT_EQ(rules::cardName("custom", "Custom agent"), "Any CLI agent");
    EXPECT_EQ(rules::cardName("codex", "Codex"), "Codex");
}

} // namespace
} // namespace zoetra::agentCardRulesTest
