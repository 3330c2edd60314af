#include "kit/core/text/HexColor.hpp"

#include "kit/core/text/TextTrimming.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace zoetra::hexColor {
namespace {

/// The whole text as an unsigned 64-bit hexadecimal number, after one optional
/// plus sign; nothing for empty text, another character (a minus sign or a
/// second plus included) or an overflow.
std::optional<std::uint64_t> hexNumber(std::string_view digits)
{
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+' || digits.front() == '-')
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

double component(std::uint64_t number, int shift) { return static_cast<double>((number >> shift) & 0xff) / 255.0; }

void appendHexByte(std::string& text, double component)
{
    constexpr char digits[] = "0123456789abcdef";
    const auto byte = static_cast<int>(std::clamp(std::round(component * 255.0), 0.0, 255.0));
    text += digits[byte >> 4];
    text += digits[byte & 0xf];
}

} // namespace

RGB read(std::string_view text)
{
    std::string digits = trimmingSpacesAndTabs(text);
    std::erase(digits, '#');
    // Three digits are the short form; a plus sign counts as a character, so
    // "+abc" is the number abc, and "+ff" (no three digits) is blue.
    if (digits.size() == 3 && !digits.starts_with('+'))
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    const std::uint64_t number = hexNumber(digits).value_or(0);
    return {component(number, 16), component(number, 8), component(number, 0)};
}

std::string written(const RGB& color)
{
    std::string text = "#";
    appendHexByte(text, color.red);
    appendHexByte(text, color.green);
    appendHexByte(text, color.blue);
    return text;
}

} // namespace zoetra::hexColor
