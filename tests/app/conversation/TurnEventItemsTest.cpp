/*
 * Turns agent events into chat items one at a time and checks the kind and text of each, or that
 * the event gives none. A tool event whose summary is an absolute path shows just its last
 * component, and the second test checks lastPathComponent by itself on slashes and empty input.
 * The tests share no state.
 */
#include "app/conversation/PathComponent.hpp"
#include "app/conversation/TurnEventItems.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using Kind = ChatItem::Kind;

TEST(TurnEventItems, eachEventGivesItsItem)
{
    // An empty kind means that the event must give no item; the text is then not looked at.
    struct Case {
        const char* name;
        AgentEvent event;
        std::optional<Kind> kind;
        std::string text;
    };
    // Durations are rounded to whole seconds with halves going up: 499 ms gives 0s, 500 ms gives
    // 1s and 12,500 ms gives 13s. A summary that contains a slash but does not begin with one is
    // kept whole.
    const Case cases[] = {
        {"text", AgentEvent::text("Done."), Kind::assistant, "Done."},
        {"absolute path", AgentEvent::toolUse("Edit", "/p/scenes/a/x.tsx"), Kind::tool, "Edit \xC2\xB7 x.tsx"},
        {"other summary", AgentEvent::toolUse("Bash", "npm run build /tmp"), Kind::tool,
         "Bash \xC2\xB7 npm run build /tmp"},
        {"empty summary", AgentEvent::toolUse("Read", ""), Kind::tool, "Read \xC2\xB7 "},
        {"folder", AgentEvent::toolUse("Glob", "/p/scenes/"), Kind::tool, "Glob \xC2\xB7 scenes"},
        {"the root", AgentEvent::toolUse("Glob", "/"), Kind::tool, "Glob \xC2\xB7 /"},
        {"duration and cost", AgentEvent::turnComplete(12'500, 0.0512), Kind::status, "13s \xC2\xB7 $0.05"},
        {"499 ms", AgentEvent::turnComplete(499), Kind::status, "0s"},
        {"500 ms", AgentEvent::turnComplete(500), Kind::status, "1s"},
        {"1500 ms", AgentEvent::turnComplete(1500), Kind::status, "2s"},
        {"cost alone", AgentEvent::turnComplete(std::nullopt, 1.5), Kind::status, "$1.50"},
        {"bare completion", AgentEvent::turnComplete(), std::nullopt, ""},
        {"error", AgentEvent::error("Stopped"), Kind::error, "Stopped"},
        {"session started", AgentEvent::sessionStarted("abc", "opus"), std::nullopt, ""},
        {"file changed", AgentEvent::fileChanged("/p/scenes/a/x.tsx"), std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ChatItem> item = chatItemFor(c.event);
        // Stops the test when one side has an item and the other has none, so past the check below
        // both can be dereferenced.
        ASSERT_EQ(item.has_value(), c.kind.has_value());
        if (!item)
            continue;
        EXPECT_EQ(item->kind, *c.kind);
        EXPECT_EQ(item->text, c.text);
        EXPECT_EQ(item->layer, std::nullopt);
        EXPECT_EQ(item->id.size(), 36u);
    }
    EXPECT_NE(chatItemFor(AgentEvent::text("a"))->id, chatItemFor(AgentEvent::text("a"))->id) << "fresh ids";
}

TEST(TurnEventItems, theLastPathComponentFollowsLinuxRules)
{
    // Trailing slashes are ignored, however many there are. A path of nothing but slashes gives
    // "/", and an empty path stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"/p/scenes/a/x.tsx", "x.tsx"}, {"/p/scenes/a/", "a"}, {"/p/scenes//", "scenes"}, {"/", "/"},
        {"///", "/"},                   {"x.tsx", "x.tsx"},    {"a/b", "b"},               {"", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(lastPathComponent(path), expected) << path;
}

} // namespace
} // namespace zoetra
