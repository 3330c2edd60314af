#pragma once

#include <cstddef>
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

/// The length of the well-formed sequence starting at byte `at` (1 to 4), or
/// the length of the maximal ill-formed subpart there as a negative number.
int sequenceLength(std::string_view bytes, std::size_t at);

} // namespace zoetra::utf8
