#include "kit/web/Base64Decoding.hpp"

#include <array>
#include <cstdint>

namespace zoetra::base64 {

namespace {

/// Marks a character outside the alphabet: no valid sum of table entries sets these bits.
constexpr std::uint32_t invalid = 0xff000000;

/// For each position in a group of four characters, the bits its character's
/// value puts into the group's three bytes (byte n at bits 8n to 8n + 7).
struct Tables {
    std::array<std::array<std::uint32_t, 256>, 4> at{};

    constexpr Tables()
    {
        constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (auto& table : at)
            table.fill(invalid);
        for (std::uint32_t value = 0; value < 64; ++value) {
            const auto character = static_cast<unsigned char>(alphabet[value]);
            at[0][character] = value << 2;
            at[1][character] = (value >> 4) | ((value & 0xf) << 12);
            at[2][character] = ((value >> 2) << 8) | ((value & 0x3) << 22);
            at[3][character] = value << 16;
        }
    }
};

constexpr Tables tables;

} // namespace

bool decodeInPlace(QByteArray& text)
{
    qsizetype end = text.size();
    for (int padding = 0; padding < 2 && end > 0 && text[end - 1] == '='; ++padding)
        --end;
    if (end != text.size() && text.size() % 4 != 0)
        return false;
    const qsizetype rest = end % 4;
    if (rest == 1)
        return false;
    // The bytes of a group land before its characters and after every earlier
    // group's: each group is read whole before its bytes are written.
    auto* in = reinterpret_cast<const unsigned char*>(text.data());
    auto* out = reinterpret_cast<unsigned char*>(text.data());
    std::uint32_t seen = 0;
    for (qsizetype group = 0; group < end / 4; ++group, in += 4, out += 3) {
        const std::uint32_t bytes =
            tables.at[0][in[0]] | tables.at[1][in[1]] | tables.at[2][in[2]] | tables.at[3][in[3]];
        seen |= bytes;
        out[0] = static_cast<unsigned char>(bytes);
        out[1] = static_cast<unsigned char>(bytes >> 8);
        out[2] = static_cast<unsigned char>(bytes >> 16);
    }
    if (rest > 0) {
        std::uint32_t bytes = 0;
        for (qsizetype i = 0; i < rest; ++i)
            bytes |= tables.at[i][in[i]];
        seen |= bytes;
        for (qsizetype i = 0; i + 1 < rest; ++i)
            *out++ = static_cast<unsigned char>(bytes >> (8 * i));
    }
    if (seen & invalid)
        return false;
    text.truncate(reinterpret_cast<char*>(out) - text.data());
    return true;
}

} // namespace zoetra::base64
