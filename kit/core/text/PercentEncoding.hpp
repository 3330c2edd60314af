#pragma once

#include <string>
#include <string_view>

namespace zoetra {

/// Percent-encodes every byte but letters, digits, the other unreserved
/// characters of RFC 3986 ("-._~") and the characters of `alsoKept`; bytes
/// above 0x7F (UTF-8) are encoded one by one.
std::string percentEncoded(std::string_view text, std::string_view alsoKept = {});

} // namespace zoetra
