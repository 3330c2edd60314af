#pragma once

#include <cstddef>
#include <string_view>

// How much of a long text one chat row lays out: a page at a time, so that an
// agent's reply of forty megabytes costs the window what a page costs, and
// the row's "Show more" adds the next page.
namespace zoetra::chatTextPage {

/// The bytes of text one press shows: as much as a reply still styled on a worker.
inline constexpr std::size_t pageBytes = 32'000;

/// The first `length` bytes of the UTF-8 `text`, cut back to a whole
/// character; all of it when it is not longer.
inline std::string_view head(std::string_view text, std::size_t length)
{
    if (text.size() <= length)
        return text;
    // Continuation bytes (10xxxxxx) belong to the character before them.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

} // namespace zoetra::chatTextPage
