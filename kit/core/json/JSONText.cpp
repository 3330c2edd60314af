#include "kit/core/json/JSONText.hpp"

#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/Utf8.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace zoetra::jsontext {
namespace {

/// Appends the escaped text; answers whether it holds any non-ASCII byte.
bool appendEscaped(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::size_t plainFrom = 0;
    unsigned char highBits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        highBits |= byte;
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        out.append(text.substr(plainFrom, i - plainFrom));
        plainFrom = i + 1;
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    out.append(text.substr(plainFrom));
    return (highBits & 0x80) != 0;
}

} // namespace

std::string unreadable(std::string_view reason, std::int64_t offset)
{
    return "Invalid JSON at byte " + numbers::integer(static_cast<long long>(offset)) + ": " + std::string(reason);
}

void appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    const std::size_t start = out.size();
    if (appendEscaped(out, text) && !utf8::isValid(text)) {
        out.resize(start);
        appendEscaped(out, utf8::repaired(text));
    }
    out += '"';
}

void appendNumber(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    std::array<char, 64> buffer{};
    std::to_chars_result result;
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<long long>(value));
    else
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

} // namespace zoetra::jsontext
