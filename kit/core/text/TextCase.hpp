#pragma once

#include <string>
#include <string_view>
#include <vector>

// Unicode-correct case mapping of UTF-8 text, independent of any locale (the
// root locale's full mappings: "ß" upper-cases to "SS", "Σ" lower-cases to "ς"
// at the end of a word). Ill-formed UTF-8 is repaired first.
namespace zoetra::textcase {

/// The text with every character lower-cased.
std::string lowercased(std::string_view text);

/// The text with every character upper-cased.
std::string uppercased(std::string_view text);

/// True when `character` (one user-perceived character) counts as a capital:
/// an upper-case letter, or more generally one that upper-casing leaves
/// unchanged and lower-casing changes.
bool isUppercase(std::string_view character);

/// The text's user-perceived characters (extended grapheme clusters), in order.
std::vector<std::string> characters(std::string_view text);

} // namespace zoetra::textcase
