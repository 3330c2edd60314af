#pragma once

#include <QByteArray>

#include <cstdint>

namespace zoetra {

/// What an SVG becomes once the browser has expanded every `use`: each `use`
/// draws a copy of the element it names, with everything inside it, and a copy
/// may hold further `use` elements. A few kilobytes of nested `use` can so
/// make a billion shapes, which no page can draw.
/// Reads the markup `SvgSanitizer` writes, where a reference is an `href` of
/// the form "#id" and the first element with an id is the one it names.
struct SvgUseExpansion {
    /// How deeply `use` copies may nest, and how many elements the expanded
    /// drawing may hold: far beyond a logo's needs, far below what stalls a page.
    static constexpr int deepestNesting = 8;
    static constexpr std::uint64_t mostElements = 50'000;

    /// Elements of the expanded drawing (capped at `mostElements` + 1), and the
    /// deepest nesting of `use` copies in it.
    std::uint64_t elements = 0;
    int nesting = 0;
    /// A `use` that names itself or an element around it, which never ends.
    bool circular = false;

    /// The expansion of well-formed markup; of nothing when it does not parse.
    static SvgUseExpansion of(const QByteArray& svg);

    /// Whether a page can draw it: no circle, within both bounds.
    bool isDrawable() const { return !circular && nesting <= deepestNesting && elements <= mostElements; }
};

} // namespace zoetra
