#pragma once

#include <optional>
#include <string>
#include <string_view>

// Number <-> text conversions that never consult the C locale. Qt switches the
// process locale to the user's, so printf-style and stream conversions could
// write "1,5" into a JSON file; every number the program writes or reads as
// text goes through these instead.
namespace zoetra::numbers {

/// The shortest text that reads back as the same double ("0.1", "1e+21", "-0").
/// Non-finite values have no text form: callers must check first (returns "nan"/"inf").
std::string shortest(double value);

/// Fixed notation with `decimals` digits after the point, like "%.Nf" in the C locale.
std::string fixed(double value, int decimals);

/// The decimal text of a whole number.
std::string integer(long long value);

/// A count with its noun in the form for it: "1 phrase", "0 phrases", "2 phrases".
std::string counted(long long count, std::string_view one, std::string_view many);

/// Parses the whole text as a finite double (leading '+' and spaces refused);
/// nothing on any leftover character, overflow or an empty text.
std::optional<double> parseDouble(std::string_view text);

/// Parses the whole text as a decimal whole number; nothing on leftovers or overflow.
std::optional<long long> parseInteger(std::string_view text);

} // namespace zoetra::numbers
