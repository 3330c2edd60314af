#include "kit/core/agents/TextTrimming.hpp"

#include <array>

namespace zoetra {
namespace {

// UTF-8 forms of the non-ASCII white space and line-break characters.
constexpr std::array<std::string_view, 19> unicodeSpaces = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
    "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

/// Length of the white-space character at the start of `text`, or 0.
std::size_t leadingSpace(std::string_view text)
{
    if (text.empty())
        return 0;
    if (isAsciiSpace(text.front()))
        return 1;
    for (auto space : unicodeSpaces)
        if (text.starts_with(space))
            return space.size();
    return 0;
}

std::size_t trailingSpace(std::string_view text)
{
    if (text.empty())
        return 0;
    if (isAsciiSpace(text.back()))
        return 1;
    for (auto space : unicodeSpaces)
        if (text.ends_with(space))
            return space.size();
    return 0;
}

} // namespace

std::string trimmedWhitespace(std::string_view text)
{
    while (auto n = leadingSpace(text))
        text.remove_prefix(n);
    while (auto n = trailingSpace(text))
        text.remove_suffix(n);
    return std::string(text);
}

std::string lastCharacters(std::string_view text, std::size_t count)
{
    std::size_t start = text.size();
    for (std::size_t seen = 0; start > 0 && seen < count;) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80)
            ++seen;
    }
    return std::string(text.substr(start));
}

} // namespace zoetra
