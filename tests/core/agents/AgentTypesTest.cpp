#include "kit/core/agents/AgentError.hpp"
#include "kit/core/agents/AgentEvent.hpp"
#include "kit/core/agents/AgentMessage.hpp"
#include "kit/core/agents/AgentTooling.hpp"
#include "kit/core/agents/SessionScope.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace zoetra {
namespace {

TEST(SessionScopeTest, KeysNameTheScope)
{
    EXPECT_EQ(SessionScope::scene("s1").key(), "scene:s1");
    EXPECT_EQ(SessionScope::project().key(), "project");
    EXPECT_EQ(SessionScope::scene("project").key(), "scene:project");
    EXPECT_NE(SessionScope::scene("project"), SessionScope::project());
}

AgentTooling toolingAt(const std::string& url, const std::string& token = "t0k")
{
    return AgentTooling("zoetra", url, token, ".zoetra/bin/zoetra", "approve");
}

TEST(AgentToolingTest, TokenIsAddedAfterTheEndpointsOwnQuery)
{
    struct Case {
        std::string url, token, expected;
    };
    const Case cases[] = {
        {"http://127.0.0.1:4100/mcp", "abc", "http://127.0.0.1:4100/mcp?token=abc"},
        {"http://127.0.0.1:4100/mcp?scope=scene:s1", "abc", "http://127.0.0.1:4100/mcp?scope=scene:s1&token=abc"},
        {"http://127.0.0.1:4100/mcp?scope=project", "a&b=c d", "http://127.0.0.1:4100/mcp?scope=project&token=a%26b%3Dc%20d"},
        {"http://127.0.0.1:4100/mcp?", "abc", "http://127.0.0.1:4100/mcp?token=abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toolingAt(c.url, c.token).mcpURLWithToken(), c.expected) << c.url;
}

TEST(AgentToolingTest, OnlyWebFetchAndBashPatternsOpenTheNetwork)
{
    struct Case {
        std::vector<std::string> patterns;
        bool expected;
    };
    const Case cases[] = {
        {{}, false},
        {{"Edit", "Read", "WebSearch"}, false},
        {{"WebFetch", "WebSearch", "Bash(curl:*)"}, true},
        {{"Bash"}, true},
        {{"WebFetch(domain:example.com)"}, true},
    };
    for (const auto& c : cases) {
        auto tooling = toolingAt("http://127.0.0.1:1/mcp");
        tooling.extraAllowedTools = c.patterns;
        EXPECT_EQ(tooling.allowsNetwork(), c.expected) << ::testing::PrintToString(c.patterns);
    }
}

TEST(PromptWithContextTest, ContextGoesBetweenMarkersBeforeTheText)
{
    EXPECT_EQ(promptWithContext({"Make it blue", std::nullopt}), "Make it blue");
    EXPECT_EQ(promptWithContext({"Make it blue", ""}), "Make it blue");
    EXPECT_EQ(promptWithContext({"Make it blue", "Scene s1 at 2.5s"}),
              "<editor-context>\nScene s1 at 2.5s\n</editor-context>\n\nMake it blue");
}

TEST(AgentErrorTest, DescriptionsAreTheUsersText)
{
    EXPECT_EQ(AgentError::notInstalled("Codex").description(), "Codex is not installed");
    EXPECT_EQ(AgentError::unsupported("Not here").description(), "Not here");
    EXPECT_EQ(AgentError::turnInProgress().description(), "The agent is still working on the previous message");
    EXPECT_EQ(AgentError::lineTooLong(std::size_t{16} << 20), "The agent wrote a line longer than 16 MB; it was left out");
}

TEST(AgentEventTest, EqualityAndHashingFollowCaseAndMembers)
{
    const std::vector<AgentEvent> distinct = {
        AgentEvent::sessionStarted("a"),      AgentEvent::sessionStarted("a", "opus"),
        AgentEvent::text("a"),                AgentEvent::toolUse("Bash", "a"),
        AgentEvent::fileChanged("a"),         AgentEvent::turnComplete(),
        AgentEvent::turnComplete(5, 0.25),    AgentEvent::error("a"),
    };
    std::unordered_set<AgentEvent, AgentEventHash> set(distinct.begin(), distinct.end());
    EXPECT_EQ(set.size(), distinct.size());
    for (const auto& event : distinct)
        EXPECT_TRUE(set.contains(event));
    EXPECT_NE(AgentEvent::text("a"), AgentEvent::error("a"));
    EXPECT_EQ(AgentEvent::turnComplete(5, 0.25), AgentEvent::turnComplete(5, 0.25));
}

} // namespace
} // namespace zoetra
