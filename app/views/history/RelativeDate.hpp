#pragma once

#include <chrono>
#include <string>

namespace zoetra::relativeDate {

/// `date` as seen from `now`, in named form with full unit words: "now",
/// "42 seconds ago", "5 minutes ago", "1 hour ago", "yesterday", "3 days ago",
/// "last week", "2 weeks ago", "last month", "last year", and "in 5 minutes",
/// "tomorrow", "next week" for dates ahead of `now` (a clock set back). The
/// unit is the largest one that fits at least once into the whole seconds
/// between the two: a minute is 60 s, an hour 60 minutes, a day 24 hours, a
/// week 7 days, a month 30 days (at most 11 of them) and a year 365 days.
std::string describe(std::chrono::system_clock::time_point date, std::chrono::system_clock::time_point now);

} // namespace zoetra::relativeDate
