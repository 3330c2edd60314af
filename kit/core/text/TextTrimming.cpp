#include "kit/core/text/TextTrimming.hpp"

#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace zoetra {
namespace {

bool isWhiteSpace(UChar32 c) { return u_isUWhiteSpace(c) || c == 0x85; }

bool isSpaceOrTab(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

template <typename Predicate>
std::string trimmedEnds(std::string_view text, Predicate isTrimmed)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t begin = 0, end = length;
    while (begin < end) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (!isTrimmed(c))
            break;
        begin = next;
    }
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, 0, previous, c);
        if (!isTrimmed(c))
            break;
        end = previous;
    }
    return std::string(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
}

} // namespace

std::string trimmingWhitespace(std::string_view text) { return trimmedEnds(text, isWhiteSpace); }

std::string trimmingSpacesAndTabs(std::string_view text) { return trimmedEnds(text, isSpaceOrTab); }

std::optional<std::string> nonEmpty(std::string_view text)
{
    std::string trimmed = trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

} // namespace zoetra
