#pragma once

#include "kit/core/documents/ArtDirection.hpp"
#include "kit/core/text/HexColor.hpp"

#include <optional>
#include <string_view>

namespace zoetra {

/// The three colours an art direction's palette plays in a frame: the ground,
/// the ink of text on it and, when the palette offers one, an accent. Swatches
/// are found by words in their name and usage ("background", "ink",
/// "accent"…, as plain substrings: "Pink" holds "ink"), else by luminance
/// (the lightest is the ground, the farthest from it the ink) and saturation
/// (the first colour above 0.35 is the accent).
///
///   LookColors::of(art).background      // the "Canvas" swatch, or the lightest
struct LookColors {
    hexColor::RGB background;
    hexColor::RGB ink;
    std::optional<hexColor::RGB> accent;

    friend bool operator==(const LookColors&, const LookColors&) = default;

    /// Computed afresh from the palette; an empty palette gives a white ground
    /// with the brand's ink and no accent.
    static LookColors of(const ArtDirection& art);

    /// 0.2126 R + 0.7152 G + 0.0722 B on the sRGB components as they are (no
    /// linearisation); text that is not hexadecimal reads as black.
    static double luminance(std::string_view hex);
    /// (largest − smallest) / largest of the components; 0 for black.
    static double saturation(std::string_view hex);

    /// Ink on a ground whose palette names no ink: the brand's near-black
    /// #0F0F10 on a light ground (luminance above 0.5), white otherwise.
    static hexColor::RGB defaultInk(double groundLuminance);
};

} // namespace zoetra
