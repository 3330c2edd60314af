#include "app/views/history/HistoryControlsPlan.hpp"
#include "app/views/history/RelativeDate.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;
using historyControlsPlan::Mark;

const Clock::time_point noon = Clock::time_point(std::chrono::sys_days(std::chrono::year(2026) / 12 / 15)) + 12h;

TEST(RelativeDate, namesTheLargestWholeUnitInFullWords)
{
    struct Case {
        std::chrono::seconds before; ///< how long before now; negative: ahead of now
        const char* text;
    };
    constexpr std::chrono::seconds day = 24h;
    const Case cases[] = {
        {0s, "now"},
        {1s, "1 second ago"},
        {59s, "59 seconds ago"},
        {60s, "1 minute ago"},
        {5min + 59s, "5 minutes ago"},
        {59min + 59s, "59 minutes ago"},
        {1h, "1 hour ago"},
        {23h + 59min, "23 hours ago"},
        {day, "yesterday"},
        {2 * day - 1s, "yesterday"},
        {2 * day, "2 days ago"},
        {7 * day - 1s, "6 days ago"},
        {7 * day, "last week"},
        {14 * day, "2 weeks ago"},
        {29 * day, "4 weeks ago"},
        {30 * day, "last month"},
        {60 * day, "2 months ago"},
        {364 * day, "11 months ago"},
        {365 * day, "last year"},
        {730 * day, "2 years ago"},
        {-5min, "in 5 minutes"},
        {-day, "tomorrow"},
        {-7 * day, "next week"},
    };
    for (const auto& [before, text] : cases)
        EXPECT_EQ(relativeDate::describe(noon - before, noon), text) << before.count() << " s";
}

/// `count` versions, newest first, made 1 minute apart by the agent and the user in turn.
VersionHistory::Position versions(int count, int current)
{
    VersionHistory::Position position;
    for (int index = 0; index < count; ++index)
        position.versions.push_back({"v" + std::to_string(index), "Version " + std::to_string(index),
                                     std::chrono::time_point_cast<std::chrono::seconds>(noon - index * 1min),
                                     index % 2 ? Checkpoint::Source::user : Checkpoint::Source::agent, "project"});
    position.current = current;
    return position;
}

TEST(HistoryControlsPlan, enablesTheControlsFromTheHistoryAndTheScopesTurn)
{
    struct Case {
        const char* name;
        std::optional<VersionHistory::Position> history;
        bool canUndo, canRedo, busy;
        bool undo, redo, menu;
        std::size_t count;
    };
    const Case cases[] = {
        {"no history", std::nullopt, false, false, false, false, false, false, 0},
        {"one version", versions(1, 0), false, false, false, false, false, false, 1},
        {"two versions at the newest", versions(2, 0), true, false, false, true, false, true, 2},
        {"after an undo", versions(3, 1), true, true, false, true, true, true, 3},
        {"while the scope's turn runs", versions(3, 1), false, false, true, false, false, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = historyControlsPlan::plan({c.history, c.canUndo, c.canRedo, c.busy, noon});
        EXPECT_EQ(made.undoEnabled, c.undo);
        EXPECT_EQ(made.redoEnabled, c.redo);
        EXPECT_EQ(made.menuEnabled, c.menu);
        EXPECT_EQ(made.count, c.count);
    }
}

TEST(HistoryControlsPlan, listsTheFortyNewestWithTheirMarksAndTheCurrentOneDisabled)
{
    const auto made = historyControlsPlan::plan({versions(55, 2), true, true, false, noon});
    EXPECT_EQ(made.count, 55u);
    ASSERT_EQ(made.entries.size(), 40u);
    EXPECT_EQ(made.entries.front().checkpoint.id, "v0");
    EXPECT_EQ(made.entries.back().checkpoint.id, "v39");
    EXPECT_EQ(made.entries[0].mark, Mark::agent);
    EXPECT_EQ(made.entries[1].mark, Mark::user);
    EXPECT_EQ(made.entries[2].mark, Mark::current); // an agent's version, but the one the files are at
    EXPECT_EQ(made.entries[3].mark, Mark::user);
    for (std::size_t index = 0; index < made.entries.size(); ++index)
        EXPECT_EQ(made.entries[index].enabled, index != 2) << index;
    EXPECT_EQ(made.entries[0].when, "now");
    EXPECT_EQ(made.entries[5].when, "5 minutes ago");

    const char* symbols[] = {historyControlsPlan::symbol(Mark::current), historyControlsPlan::symbol(Mark::agent),
                             historyControlsPlan::symbol(Mark::user)};
    EXPECT_STREQ(symbols[0], "checkmark");
    EXPECT_STREQ(symbols[1], "sparkles");
    EXPECT_STREQ(symbols[2], "pencil");
}

} // namespace
} // namespace zoetra
