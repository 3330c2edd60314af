#include "kit/core/text/PercentEncoding.hpp"

namespace zoetra {

std::string percentEncoded(std::string_view text, std::string_view alsoKept)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    static constexpr std::string_view unreservedMarks = "-._~";
    std::string result;
    for (unsigned char c : text) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                          || unreservedMarks.find(static_cast<char>(c)) != std::string_view::npos
                          || alsoKept.find(static_cast<char>(c)) != std::string_view::npos;
        if (kept) {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += hex[c >> 4];
            result += hex[c & 15];
        }
    }
    return result;
}

} // namespace zoetra
