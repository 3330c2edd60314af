/*
 * Picks a ground, an ink and an accent from a palette, in that order because each choice excludes
 * the swatches taken before it. Each role first tries the swatch whose text holds one of its
 * words, then falls back to a measurement of the colours. The helpers return pointers into the
 * palette, null when nothing fits, and `LookColors::of` turns them into colour values or defaults.
 */
#include "kit/core/documents/LookColors.hpp"

#include "kit/core/text/Contrast.hpp"
#include "kit/core/text/TextCase.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace zoetra {
namespace {

using Swatch = ArtDirection::Swatch;
using Palette = std::vector<Swatch>;

// The words must be lower case, as they are compared with lower-cased text. Their order has no
// effect.
constexpr std::array<std::string_view, 4> lookBackgroundWords{"background", "canvas", "paper", "night"};
constexpr std::array<std::string_view, 5> lookInkWords{"ink", "text", "type", "title", "white"};
constexpr std::array<std::string_view, 3> lookAccentWords{"accent", "brand", "highlight"};

/// The first swatch whose name and usage (lower-cased, one space between)
/// contain any of the words; none when no swatch does.
template <std::size_t count>
const Swatch* findLookSwatch(const Palette& palette, const std::array<std::string_view, count>& words)
{
    // Palette order decides: an earlier swatch holding any of the words wins over a later one
    // holding the first word.
    for (const Swatch& swatch : palette) {
        const std::string text = textcase::lowercased(swatch.name + " " + swatch.usage);
        const bool holds = std::any_of(words.begin(), words.end(),
                                       [&](std::string_view word) { return text.find(word) != std::string::npos; });
        if (holds)
            return &swatch;
    }
    return nullptr;
}

/// True when `swatch` is the same swatch as `role` (all three texts equal):
/// a palette holding a swatch twice excludes both copies.
bool isLookSwatch(const Swatch& swatch, const Swatch* role) { return role && swatch == *role; }

const Swatch* lookBackground(const Palette& palette)
{
    if (const Swatch* named = findLookSwatch(palette, lookBackgroundWords))
        return named;
    const Swatch* lightest = nullptr;
    // Below every luminance, so even an all-black palette yields a swatch. The strict comparison
    // keeps the first of equals.
    double best = -1;
    for (const Swatch& swatch : palette) {
        const double luminance = LookColors::luminance(swatch.hex);
        if (luminance > best) {
            best = luminance;
            lightest = &swatch;
        }
    }
    return lightest;
}

const Swatch* lookInk(const Palette& palette, const Swatch* background, double groundLuminance)
{
    // Only the first match is considered. A swatch named "White paper" can match both ground and
    // ink; once it is the ground, the ink is chosen by distance, without looking for a second
    // named swatch.
    if (const Swatch* named = findLookSwatch(palette, lookInkWords); named && !isLookSwatch(*named, background))
        return named;
    const Swatch* farthest = nullptr;
    double best = -1;
    for (const Swatch& swatch : palette) {
        if (isLookSwatch(swatch, background))
            continue;
        // With a ground of 0.9, swatches of 0.5 and 0.1 differ by 0.4 and 0.8, so the second
        // becomes the ink.
        const double difference = std::abs(LookColors::luminance(swatch.hex) - groundLuminance);
        if (difference > best) {
            best = difference;
            farthest = &swatch;
        }
    }
    return farthest;
}

const Swatch* lookAccent(const Palette& palette, const Swatch* background, const Swatch* ink)
{
    const auto taken = [&](const Swatch& swatch) { return isLookSwatch(swatch, background) || isLookSwatch(swatch, ink); };
    if (const Swatch* named = findLookSwatch(palette, lookAccentWords); named && !taken(*named))
        return named;
    // Takes the first sufficiently saturated swatch, not the most saturated. #C08040 qualifies:
    // (192 − 64) / 192 is about 0.67.
    for (const Swatch& swatch : palette)
        if (!taken(swatch) && LookColors::saturation(swatch.hex) > 0.35)
            return &swatch;
    return nullptr;
}

} // namespace

LookColors LookColors::of(const ArtDirection& art)
{
    const Palette& palette = art.palette;
    const Swatch* background = lookBackground(palette);
    // 1.0 is the luminance of the white used below when the palette is empty, so the default ink
    // then comes out dark.
    const double groundLuminance = background ? luminance(background->hex) : 1.0;
    const Swatch* ink = lookInk(palette, background, groundLuminance);
    const Swatch* accent = lookAccent(palette, background, ink);
    return {
        background ? hexColor::read(background->hex) : hexColor::RGB{1, 1, 1},
        ink ? hexColor::read(ink->hex) : defaultInk(groundLuminance),
        accent ? std::optional(hexColor::read(accent->hex)) : std::nullopt,
    };
}

double LookColors::luminance(std::string_view hex)
{
    const hexColor::RGB color = hexColor::read(hex);
    return 0.2126 * color.red + 0.7152 * color.green + 0.0722 * color.blue;
}

double LookColors::saturation(std::string_view hex)
{
    const hexColor::RGB color = hexColor::read(hex);
    const double largest = std::max({color.red, color.green, color.blue});
    const double smallest = std::min({color.red, color.green, color.blue});
    // Black has a largest component of 0, which would otherwise divide by zero.
    return largest > 0 ? (largest - smallest) / largest : 0.0;
}

hexColor::RGB LookColors::defaultInk(double groundLuminance)
{
    // A luminance of exactly 0.5 gets white.
    return groundLuminance > 0.5 ? contrast::nearBlack : contrast::white;
}

} // namespace zoetra
