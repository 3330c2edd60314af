/*
 * Puts the distance between two moments into words by walking a table of units from years down to
 * seconds and stopping at the first that fits.
 */
#include "app/views/history/RelativeDate.hpp"

#include "kit/core/text/Numbers.hpp"

#include <array>
#include <cstdlib>

namespace zoetra::relativeDate {
namespace {

/// One unit of the description: its length, its word, and the named forms of one unit back and ahead.
struct DateUnit {
    long long seconds;
    const char* word;
    const char* oneBack;  ///< "yesterday"; none for units said with the number
    const char* oneAhead; ///< "tomorrow"
};

constexpr long long minute = 60;
constexpr long long hour = 60 * minute;
constexpr long long day = 24 * hour;
constexpr long long month = 30 * day;
constexpr long long year = 365 * day;

/// Largest first.
constexpr std::array<DateUnit, 7> dateUnits{{
    {year, "year", "last year", "next year"},
    {month, "month", "last month", "next month"},
    {7 * day, "week", "last week", "next week"},
    {day, "day", "yesterday", "tomorrow"},
    {hour, "hour", nullptr, nullptr},
    {minute, "minute", nullptr, nullptr},
    {1, "second", nullptr, nullptr},
}};

} // namespace

std::string describe(std::chrono::system_clock::time_point date, std::chrono::system_clock::time_point now)
{
    // The cast drops fractions toward zero, so 0.9 s either way counts as 0.
    const long long elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - date).count();
    const long long distance = std::llabs(elapsed);
    const bool ahead = elapsed < 0;
    for (const DateUnit& unit : dateUnits) {
        // The table's order decides the result: 10 days skips year and month, then gives 10 / 7 =
        // 1, "last week".
        if (distance < unit.seconds)
            continue;
        long long count = distance / unit.seconds;
        // 360 to 364 days are short of a year yet divide into 12 months, so they are held at 11.
        if (unit.seconds == month && count > 11)
            count = 11;
        if (count == 1 && unit.oneBack)
            return ahead ? unit.oneAhead : unit.oneBack;
        const std::string amount = numbers::integer(count) + " " + unit.word + (count == 1 ? "" : "s");
        return ahead ? "in " + amount : amount + " ago";
    }
    // Reached just for a distance of 0, because one second already fits the last unit.
    return "now";
}

} // namespace zoetra::relativeDate
