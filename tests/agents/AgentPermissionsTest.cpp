/*
 * Checks how three switches and a list of remembered keys decide what an agent may do. The same
 * state gives two answers: allowedTools(), a list of patterns, and allows(), a yes or no for one
 * key. A key is a tool name, alone or followed by a colon and a word, so Bash:git becomes the
 * pattern Bash(git:*). Setters save to the store and raise revision(); a new object reads the
 * store back and counts from 0.
 */
#include "kit/agents/AgentPermissions.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using Patterns = std::vector<std::string>;

TEST(AgentPermissionsTest, FreshStoreAllowsWebAccessOnly)
{
    InMemorySettingsStore store;
    AgentPermissions permissions(store);
    EXPECT_TRUE(permissions.webAccess());
    EXPECT_FALSE(permissions.anyCommand());
    EXPECT_FALSE(permissions.approveEverything());
    // curl is not pre-approved by pattern: uploads and writes must reach the approval tool.
    EXPECT_EQ(permissions.allowedTools(), (Patterns{"WebFetch", "WebSearch"}));
    // Bash:curl passes here through web access although the pattern list above leaves it out, so
    // the two answers can differ.
    for (const char* key : {"WebFetch", "Bash:curl", "WebSearch"})
        EXPECT_TRUE(permissions.allows(key)) << key;
    for (const char* key : {"Bash:ls", "Edit"})
        EXPECT_FALSE(permissions.allows(key)) << key;
    EXPECT_EQ(permissions.revision(), 0);
}

TEST(AgentPermissionsTest, PatternsFollowTheSwitchesAndRules)
{
    struct Case {
        bool web, any, everything;
        Patterns remembered, expected;
    };
    // A key is split at its first colon: a:b:c gives a(b:c:*). With an empty side, as in :git or
    // Bash:, it stays as it is. A remembered WebFetch is not listed twice when web access already
    // adds it.
    const Case cases[] = {
        {true, true, true, {"Bash:git", "Read"},
         {"WebFetch", "WebSearch", "Bash", "Edit", "Write", "MultiEdit", "NotebookEdit", "Bash(git:*)", "Read"}},
        {true, false, false, {"WebFetch"}, {"WebFetch", "WebSearch"}},
        {false, true, false, {}, {"Bash"}},
        {false, false, false, {":git", "Bash:", "a:b:c"}, {":git", "Bash:", "a(b:c:*)"}},
        {false, false, false, {"mcp__zoetra__render_frame", "Bash:npm"}, {"mcp__zoetra__render_frame", "Bash(npm:*)"}},
        // Keys that would add or widen rules never become patterns.
        {false, false, false, {"x),WebFetch,Bash(y", "Bash:rm -rf", "Bash:*", "Edit Write", "Bash:a,b"}, {}},
    };
    for (const auto& c : cases) {
        InMemorySettingsStore store;
        AgentPermissions permissions(store);
        permissions.setWebAccess(c.web);
        permissions.setAnyCommand(c.any);
        permissions.setApproveEverything(c.everything);
        permissions.setRemembered(c.remembered);
        EXPECT_EQ(permissions.allowedTools(), c.expected) << ::testing::PrintToString(c.remembered);
    }
}

TEST(AgentPermissionsTest, ApprovalWithoutAsking)
{
    InMemorySettingsStore store;
    AgentPermissions permissions(store);
    permissions.setWebAccess(false);
    permissions.setAnyCommand(true);
    // The switch covers the whole Bash tool, including BashOutput, and not only keys with a
    // command word.
    for (const char* key : {"Bash", "Bash:ls", "BashOutput"})
        EXPECT_TRUE(permissions.allows(key)) << key;
    EXPECT_FALSE(permissions.allows("WebFetch"));
    permissions.remember("x),WebFetch,Bash(y");
    EXPECT_TRUE(permissions.allows("x),WebFetch,Bash(y")); // exact key only
    EXPECT_FALSE(permissions.allows("WebFetch"));
    permissions.setApproveEverything(true);
    EXPECT_TRUE(permissions.allows("anything at all"));
}

TEST(AgentPermissionsTest, EverySaveCountsAndPersists)
{
    InMemorySettingsStore store;
    AgentPermissions permissions(store);
    int revisions = 0, switches = 0;
    QObject::connect(&permissions, &AgentPermissions::revisionChanged, [&] { ++revisions; });
    QObject::connect(&permissions, &AgentPermissions::webAccessChanged, [&] { ++switches; });
    permissions.setWebAccess(true); // unchanged: still saved, not announced
    EXPECT_EQ(permissions.revision(), 1);
    EXPECT_EQ(switches, 0);
    permissions.remember("Bash:git");
    permissions.remember("Bash:git");
    EXPECT_EQ(permissions.revision(), 2);
    // Forgetting a key that was not remembered still saves and counts, unlike remembering the same
    // key twice. The total is 1 for the first switch, 2 for git, 3 here and 4 for the last switch.
    permissions.forget("Read");
    EXPECT_EQ(permissions.revision(), 3);
    permissions.setWebAccess(false);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(revisions, 4);
    EXPECT_EQ(store.boolean("permissions.webAccess"), false);
    EXPECT_EQ(store.stringList("permissions.remembered"), Patterns{"Bash:git"});

    AgentPermissions reread(store);
    EXPECT_FALSE(reread.webAccess());
    EXPECT_EQ(reread.remembered(), Patterns{"Bash:git"});
    EXPECT_EQ(reread.revision(), 0);
}

TEST(AgentPermissionsTest, WrongTypesReadAsDefaults)
{
    InMemorySettingsStore store;
    // A value of another type is not converted: the text no does not turn web access off, and 1.0
    // does not turn commands on.
    store.set("permissions.webAccess", std::string("no"));
    store.set("permissions.anyCommand", 1.0);
    store.set("permissions.remembered", std::string("Bash:git"));
    AgentPermissions permissions(store);
    EXPECT_TRUE(permissions.webAccess());
    EXPECT_FALSE(permissions.anyCommand());
    EXPECT_TRUE(permissions.remembered().empty());
}

TEST(AgentPermissionsTest, DescribeShowsToolAndWord)
{
    // The two bytes are the middle dot in UTF-8. The space after them also ends the hex escape,
    // which would otherwise take in a following letter such as b.
    EXPECT_EQ(AgentPermissions::describe("Bash:git"), "Bash \xC2\xB7 git");
    EXPECT_EQ(AgentPermissions::describe("a:b:c"), "a \xC2\xB7 b:c");
    EXPECT_EQ(AgentPermissions::describe(":git"), ":git");
    EXPECT_EQ(AgentPermissions::describe("Read"), "Read");
}

} // namespace
} // namespace zoetra
