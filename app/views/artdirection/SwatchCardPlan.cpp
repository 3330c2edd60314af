#include "app/views/artdirection/SwatchCardPlan.hpp"

#include "kit/core/text/TextCase.hpp"

#include <algorithm>

namespace zoetra::swatchCard {
namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string_view trimmedOfSpacesAndTabs(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string shownHex(std::string_view stored) { return textcase::uppercased(stored); }

HexCommit commitHex(std::string_view draft, std::string_view stored)
{
    std::string text(trimmedOfSpacesAndTabs(draft));
    if (!text.starts_with('#'))
        text.insert(text.begin(), '#');
    const std::string_view digits = std::string_view(text).substr(1);
    const bool wellFormed = (digits.size() == 3 || digits.size() == 6) &&
                            std::all_of(digits.begin(), digits.end(), isHexDigit);
    if (!wellFormed)
        return {std::nullopt, shownHex(stored)};
    const std::string upper = textcase::uppercased(text);
    if (upper == shownHex(stored))
        return {std::nullopt, std::string(draft)};
    return {upper, upper};
}

} // namespace zoetra::swatchCard
