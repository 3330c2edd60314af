#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

// Unicode text rules that go beyond byte comparison, for UTF-8 strings:
// canonical equivalence (two spellings of "é" are the same text), a hash that
// agrees with it, and the number of user-perceived characters.
//
//   unicode::canonicallyEqual("\u00e9", "e\u0301")   // true
//   unicode::graphemeCount("e\u0301x")               // 2
U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace zoetra::unicode {

/// True when the text is pure ASCII (which is always in normal form C).
bool isAscii(std::string_view text) noexcept;

/// The text in Unicode normalization form C. Invalid UTF-8 is repaired first.
std::string nfc(std::string_view text);

/// True when both texts have the same normal form C.
bool canonicallyEqual(std::string_view a, std::string_view b);

/// A hash of the text's normal form C: canonically equal texts hash equally.
std::size_t canonicalHash(std::string_view text);

/// The number of extended grapheme clusters (user-perceived characters).
std::size_t graphemeCount(std::string_view text);

/// Counts grapheme clusters of many texts, setting up the segmentation rules
/// once (graphemeCount pays for that on every non-ASCII call).
class GraphemeCounter {
public:
    GraphemeCounter();
    ~GraphemeCounter();
    GraphemeCounter(const GraphemeCounter&) = delete;
    GraphemeCounter& operator=(const GraphemeCounter&) = delete;

    std::size_t count(std::string_view text);

private:
    std::unique_ptr<icu::BreakIterator> characters_;
};

} // namespace zoetra::unicode
