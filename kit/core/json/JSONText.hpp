#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The pieces of JSON text that both JSON models write the same way.
namespace zoetra::jsontext {

/// The deepest nesting of arrays and objects that the readers accept. Deeper
/// input is refused so that no recursive step (reading, comparing, writing,
/// destroying) can run out of stack.
inline constexpr int maximumDepth = 512;

/// The description of a text that is not JSON, the same from both readers:
/// "Invalid JSON at byte <offset>: <reason>".
std::string unreadable(std::string_view reason, std::int64_t offset);

/// Appends `text` as a JSON string: tab, line feed, carriage return, quote and
/// backslash as their short escapes, other control characters as \u00xx (lower
/// case), everything else (slash, DEL, non-ASCII) unchanged. Invalid UTF-8 is
/// repaired to U+FFFD first, so the output is always valid UTF-8.
void appendQuoted(std::string& out, std::string_view text);

/// Appends a number: integral values below 10^15 in magnitude as plain integers
/// (-0 as 0), other finite values as the shortest text that reads back as the
/// same double. JSON has no form for infinities and NaN: they are written as
/// null, so the output is always readable JSON.
void appendNumber(std::string& out, double value);

} // namespace zoetra::jsontext
