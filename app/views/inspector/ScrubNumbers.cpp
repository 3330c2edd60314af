#include "app/views/inspector/ScrubNumbers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace zoetra::scrubNumbers {
namespace {

std::optional<double> clampedToScrubRange(double value, std::optional<Range> range)
{
    if (range)
        value = std::min(range->upper, std::max(range->lower, value));
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string fixed(double value, int decimals)
{
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, written.ptr);
}

std::string notFinite(double value)
{
    if (std::isnan(value))
        return "NaN";
    return value > 0 ? "∞" : "-∞";
}

/// `value` rounded half away from zero, in plain digits; a rounded value
/// outside the 64-bit range keeps all its digits.
std::string whole(double value)
{
    if (!std::isfinite(value))
        return notFinite(value);
    const double rounded = std::round(value);
    // 2^63 is exactly representable; every double below it in magnitude fits.
    constexpr double limit = 9223372036854775808.0;
    if (rounded >= -limit && rounded < limit)
        return std::to_string(static_cast<std::int64_t>(rounded));
    return fixed(rounded, 0);
}

std::string decimals(double value, int count)
{
    return std::isfinite(value) ? fixed(value, count) : notFinite(value);
}

/// An optional "-", digits and at most one "." with a digit beside it.
bool readsAsDecimal(std::string_view text)
{
    if (text.starts_with('-'))
        text.remove_prefix(1);
    const auto point = text.find('.');
    const std::string_view before = text.substr(0, point);
    const std::string_view after = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto allDigits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return allDigits(before) && allDigits(after) && (!before.empty() || !after.empty());
}

} // namespace

std::optional<double> scrubbed(double start, double dx, bool shift, double step, std::optional<Range> range)
{
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(start) || !std::isfinite(dx))
        return std::nullopt;
    const double raw = start + dx * 0.5 * step * (shift ? 10 : 1);
    return clampedToScrubRange(step * std::round(raw / step), range);
}

std::string format(double value, Style style, double step)
{
    switch (style) {
    case Style::percent:
        return whole(value * 100) + "%";
    case Style::degrees:
        return whole(value) + "°";
    case Style::seconds:
        return decimals(value, 2) + "s";
    case Style::number:
    case Style::pixels:
        break;
    }
    if (step >= 1)
        return whole(value);
    if (step >= 0.1)
        return decimals(value, 1);
    if (step >= 0.01)
        return decimals(value, 2);
    return decimals(value, 3);
}

std::optional<double> committed(std::string_view draft, Style style, std::optional<Range> range)
{
    std::string kept;
    for (char c : draft) {
        if (c == ',')
            c = '.';
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            kept += c;
    }
    if (!readsAsDecimal(kept))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(kept.data(), kept.data() + kept.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != kept.data() + kept.size())
        return std::nullopt;
    if (style == Style::percent)
        value /= 100;
    return clampedToScrubRange(value, range);
}

} // namespace zoetra::scrubNumbers
