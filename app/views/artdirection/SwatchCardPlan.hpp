#pragma once

#include <optional>
#include <string>
#include <string_view>

// What committing the swatch card's hexadecimal draft does: a draft of "#"
// (added when missing) and three or six hexadecimal digits is stored in upper
// case unless the stored value already reads the same; anything else stores
// nothing and puts the stored value, upper-cased, back in the field.
//
//   swatchCard::commitHex(" c7ff3d", "#000000")   // store "#C7FF3D"
//   swatchCard::commitHex("#12345", "#c7ff3d")    // store nothing, draft "#C7FF3D"
namespace zoetra::swatchCard {

struct HexCommit {
    /// The hexadecimal text to store in the swatch, or none.
    std::optional<std::string> store;
    /// What the field shows afterwards.
    std::string draft;
    friend bool operator==(const HexCommit&, const HexCommit&) = default;
};

HexCommit commitHex(std::string_view draft, std::string_view stored);

/// The field's text for a stored value: upper-cased, whatever it holds.
std::string shownHex(std::string_view stored);

} // namespace zoetra::swatchCard
