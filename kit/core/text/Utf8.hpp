#pragma once

#include <string>
#include <string_view>

namespace zoetra::utf8 {

/// Returns `bytes` as valid UTF-8: every ill-formed sequence (stray continuation
/// bytes, truncated sequences, overlong forms, surrogates, values above U+10FFFF)
/// becomes U+FFFD, one replacement per maximal ill-formed subpart, as the
/// Unicode standard recommends.
std::string repaired(std::string_view bytes);

/// True when `bytes` is well-formed UTF-8.
bool isValid(std::string_view bytes);

} // namespace zoetra::utf8
