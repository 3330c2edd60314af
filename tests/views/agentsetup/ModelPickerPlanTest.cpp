#include "app/views/agentsetup/ModelPickerPlan.hpp"

#include "testing/FakeAgentHarness.hpp"

#include <gtest/gtest.h>

namespace zoetra::modelPickerRulesTest {
namespace {

namespace rules = modelPickerPlan;

AgentModel model(std::string id, std::string name, std::optional<std::string> provider = std::nullopt)
{
    return {std::move(id), std::move(name), std::nullopt, std::move(provider), {}};
}

std::vector<std::string> ids(const std::vector<AgentModel>& models)
{
    std::vector<std::string> result;
    for (const auto& each : models)
        result.push_back(each.id);
    return result;
}

TEST(ModelPickerPlan, searchMatchesIdOrNameInAnyCaseIgnoringSpacesAround)
{
    const std::vector<AgentModel> models{model("gpt-5", "GPT-5"), model("o3", "o3"), model("sonnet", "Claude Sonnet"),
                                         model("x/mini", "Small gpt"), model("turbo", "Turbo", "gpt")};
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"", {"gpt-5", "o3", "sonnet", "x/mini", "turbo"}},
        {"   ", {"gpt-5", "o3", "sonnet", "x/mini", "turbo"}},
        {" GPT ", {"gpt-5", "x/mini"}}, // the provider is not searched
        {"\tsonNET", {"sonnet"}},
        {"claude", {"sonnet"}},
        {"nothing like it", {}},
        {"\ngpt", {}}, // line breaks are not trimmed
    };
    for (const auto& [search, expected] : cases)
        EXPECT_EQ(ids(rules::filtered(models, search)), expected) << "search '" << search << "'";
}

TEST(ModelPickerPlan, groupsFollowTheOrderProvidersFirstAppearIn)
{
    const auto grouped = rules::groups({model("b1", "B one", "B"), model("a1", "A one", "A"), model("b2", "B two", "B"),
                                        model("loose", "Loose")});
    ASSERT_EQ(grouped.size(), 3u);
    EXPECT_EQ(grouped[0].provider, "B");
    EXPECT_EQ(ids(grouped[0].models), (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(grouped[1].provider, "A");
    EXPECT_EQ(grouped[2].provider, std::nullopt);
    EXPECT_TRUE(rules::groups({}).empty());
}

TEST(ModelPickerPlan, theSearchFieldComesWithTheThirteenthModel)
{
    EXPECT_FALSE(rules::showsSearch(12));
    EXPECT_TRUE(rules::showsSearch(13));
    EXPECT_EQ(rules::searchPlaceholder(13), "Search 13 models");
}

TEST(ModelPickerPlan, theDefaultRowNamesTheAgentOrTheAgent)
{
    test::FakeAgents agents;
    agents.kinds = {"claude-code"};
    agents.names = {{"claude-code", "Claude Code"}};
    InMemorySettingsStore settings;
    const AgentChoice choice(settings, agents.customShell, agents.catalogue());
    const std::vector<AgentChoice::Option> options{{choice.harnesses().front(), std::nullopt}};
    EXPECT_EQ(rules::defaultTitle(rules::agentName(options, "claude-code")), "Claude Code's default");
    EXPECT_EQ(rules::defaultDetail(rules::agentName(options, "claude-code")), "Whatever you've set in Claude Code itself");
    EXPECT_EQ(rules::defaultTitle(rules::agentName(options, "codex")), "The agent's default");
    EXPECT_EQ(rules::defaultDetail(rules::agentName(options, "codex")), "Whatever you've set in The agent itself");
}

TEST(ModelPickerPlan, effortSegmentsOfferDefaultAndEachEffortCapitalised)
{
    EXPECT_TRUE(rules::effortSegments({}).empty());
    const auto segments = rules::effortSegments({"low", "xhigh"});
    EXPECT_EQ(segments, (std::vector<rules::Segment>{{"Default", std::nullopt}, {"Low", "low"}, {"Xhigh", "xhigh"}}));
    EXPECT_EQ(rules::selectedSegment(segments, std::nullopt), 0u);
    EXPECT_EQ(rules::selectedSegment(segments, "xhigh"), 2u);
    EXPECT_EQ(rules::selectedSegment(segments, "medium"), std::nullopt) << "an effort the model does not list";
}

} // namespace
} // namespace zoetra::modelPickerRulesTest
