#pragma once

#include <optional>
#include <string>
#include <string_view>

// The number field's arithmetic and texts, as plain functions: how a drag on
// its handle turns into a value, how a value is written for each display
// style, and how typed text is read back. Every text is locale-free: "." is
// the decimal separator whatever the desktop's language.
//
//   scrubNumbers::scrubbed(0.37, 1, false, 0.1, {})       // 0.4
//   scrubNumbers::format(-44.5, Style::degrees, 1)         // "-45°"
//   scrubNumbers::committed("75%", Style::percent, {})     // 0.75
namespace zoetra::scrubNumbers {

/// How the value is shown and typed; scrubbing works in the value's own units.
enum class Style { number, percent, degrees, pixels, seconds };

/// Closed bounds of a field's value; `lower` is not above `upper`.
struct Range {
    double lower = 0;
    double upper = 0;
};

/// The value after dragging `dx` points from where a drag began at `start`:
/// half a step per point (ten times that with Shift), rounded to a whole
/// multiple of `step` (halves away from zero), then kept within `range`.
/// None when that would not be a finite number: a step of zero or less, or
/// a start, distance or step that is not finite.
std::optional<double> scrubbed(double start, double dx, bool shift, double step, std::optional<Range> range);

/// The text of `value`: "50%" for 0.5 as a percentage, "45°" for 44.5 degrees,
/// "1.50s" for 1.5 seconds; numbers and pixels as whole numbers for a step of
/// 1 or more, else with 1, 2 or 3 decimals for steps from 0.1, 0.01 and below.
/// Whole numbers beyond the 64-bit range are written out in full digits;
/// values that are not finite show "∞", "-∞" or "NaN".
std::string format(double value, Style style, double step);

/// The value that typed text commits: "," read as ".", every character other
/// than digits, "." and "-" dropped, the rest read as an optional "-",
/// digits and at most one "." (with a digit on one side at least); a
/// percentage divided by 100; kept within `range`. None when the rest does
/// not read so ("", "-", ".", "1.000.5", "1-2") or is too large to be finite.
std::optional<double> committed(std::string_view draft, Style style, std::optional<Range> range);

} // namespace zoetra::scrubNumbers
