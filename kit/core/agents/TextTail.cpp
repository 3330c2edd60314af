#include "kit/core/agents/TextTail.hpp"

namespace zoetra {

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
