#pragma once

#include "kit/core/documents/ArtDirection.hpp"
#include "kit/core/website/RawPage.hpp"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Turns what the page probe measured into an art direction's named palette and
// text styles. Pure and deterministic: the same measurements always give the
// same result.
namespace zoetra::WebsitePalette {

struct RGB {
    double red = 0, green = 0, blue = 0;
    friend bool operator==(const RGB&, const RGB&) = default;
};

/// "#RRGGBB" (up to eight hexadecimal digits after the first character) as
/// components 0–255; black for anything unreadable.
RGB rgb(std::string_view hex);

/// Between 0 and 7 swatches: background, ink, body text, accent, then secondary
/// text, surfaces and brand colours while there is room, each name used once.
/// The browser's own colours are no brand's: its link blues never count, nor its
/// black text on a page that paints no background.
std::vector<ArtDirection::Swatch> palette(const std::vector<RawColor>& colors,
                                          const std::optional<std::string>& headlineInk,
                                          const std::optional<std::string>& bodyInk);

/// The swatches with every name used once: a repeated name gets " 2", " 3", …
/// ("Surface", "Surface 2").
std::vector<ArtDirection::Swatch> uniqueNames(std::vector<ArtDirection::Swatch> swatches);

/// Between 0 and 4 text styles: headlines, subheads, body and buttons.
std::vector<ArtDirection::TextStyle> typography(const std::map<std::string, RawType>& type);

/// The font name to use for a CSS font-family list.
std::string fontFamily(std::string_view cssFamilies);

} // namespace zoetra::WebsitePalette
