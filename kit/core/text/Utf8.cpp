#include "kit/core/text/Utf8.hpp"

#include <cstdint>

namespace zoetra::utf8 {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

} // namespace

int sequenceLength(std::string_view bytes, std::size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80)
        return 1;
    int length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (at + i >= bytes.size())
            return -i;
        const uint8_t next = byte(at + i);
        const bool inRange = i == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
        if (!inRange)
            return -i;
    }
    return length;
}

std::string repaired(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        const int length = sequenceLength(bytes, at);
        if (length > 0) {
            out.append(bytes.substr(at, static_cast<size_t>(length)));
            at += static_cast<size_t>(length);
        } else {
            out.append(replacement);
            at += static_cast<size_t>(-length);
        }
    }
    return out;
}

bool isValid(std::string_view bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        const int length = sequenceLength(bytes, at);
        if (length < 0)
            return false;
        at += static_cast<size_t>(length);
    }
    return true;
}

} // namespace zoetra::utf8
