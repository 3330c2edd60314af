#include "kit/core/chat/ChatSegment.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace zoetra::chatSegmentTest {
namespace {

using Kind = ChatItem::Kind;

/// A log whose items have the kinds spelled in `kinds` ("user assistant tool")
/// and whose ids are their positions ("0", "1", ...).
std::vector<ChatItem> logOf(const std::string& kinds)
{
    static const std::map<std::string, Kind> byName = {
        {"user", Kind::user}, {"assistant", Kind::assistant}, {"tool", Kind::tool},
        {"error", Kind::error}, {"status", Kind::status},
    };
    std::vector<ChatItem> log;
    std::istringstream words(kinds);
    for (std::string word; words >> word;) {
        const std::string id = std::to_string(log.size());
        log.push_back({.id = id, .kind = byName.at(word), .text = word + " " + id});
    }
    return log;
}

/// The segments by item ids, an activity in brackets: "0 [1 2 3] 4 5".
std::string shape(const std::vector<ChatSegment>& segments)
{
    std::string text;
    for (const ChatSegment& segment : segments) {
        if (!text.empty())
            text += " ";
        if (const auto* item = segment.as<ChatItem>()) {
            text += item->id;
            continue;
        }
        const auto& activity = *segment.as<ChatSegment::Activity>();
        text += "[";
        for (const ChatItem& step : activity.items)
            text += (step.id == activity.items.front().id ? "" : " ") + step.id;
        text += "]";
    }
    return text;
}

struct GroupCase {
    const char* what;
    const char* log;
    const char* segments;
};

TEST(ChatSegment, foldsToolStepsAndTheNarrationBetweenThemIntoActivities)
{
    const GroupCase cases[] = {
        {"a turn: narration joins the steps, the answer stays a message",
         "user assistant tool tool assistant status", "0 [1 2 3] 4 5"},
        {"an error parts two runs", "user tool tool error tool status", "0 [1 2] 3 [4] 5"},
        {"nothing", "", ""},
        {"only steps", "tool tool tool", "[0 1 2]"},
        {"narration before an error and a step still counts as a step",
         "user assistant error tool status", "0 [1] 2 [3] 4"},
        {"several narrations in a row all join", "user assistant assistant tool assistant", "0 [1 2 3] 4"},
        {"a user message stops the search", "assistant user tool", "0 1 [2]"},
        {"a status item stops the search", "assistant status tool", "0 1 [2]"},
        {"a reply without steps is a message", "user assistant status user assistant tool",
         "0 1 2 3 [4 5]"},
        {"each turn has its own activities", "user tool assistant status user tool status",
         "0 [1] 2 3 4 [5] 6"},
        {"errors stay messages", "error error", "0 1"},
    };
    for (const GroupCase& c : cases)
        EXPECT_EQ(shape(ChatSegment::group(logOf(c.log))), c.segments) << c.what;
}

TEST(ChatSegment, narrationInAnActivityIsAStepWhileTheLogKeepsItsKinds)
{
    std::vector<ChatItem> log = logOf("user assistant tool assistant status");
    log[0].layer = "Title";
    const std::vector<ChatItem> before = log;
    const std::vector<ChatSegment> segments = ChatSegment::group(log);

    EXPECT_EQ(log, before);
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(segments[0], ChatSegment(before[0])); // the layer survives
    ChatItem narration = before[1];
    narration.kind = Kind::tool;
    EXPECT_EQ(segments[1], ChatSegment(ChatSegment::Activity{"1", {narration, before[2]}}));
    EXPECT_EQ(segments[2].as<ChatItem>()->kind, Kind::assistant);
}

TEST(ChatSegment, anActivityKeepsItsIdWhileStepsJoinIt)
{
    std::vector<ChatItem> log = logOf("user tool");
    const std::string first = ChatSegment::group(log).back().id();
    log = logOf("user tool assistant tool tool");
    const std::vector<ChatSegment> later = ChatSegment::group(log);
    EXPECT_EQ(first, "1");
    EXPECT_EQ(later.back().id(), first);
    EXPECT_EQ(later.front().id(), "0");
}

} // namespace
} // namespace zoetra::chatSegmentTest
