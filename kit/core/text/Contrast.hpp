#pragma once

#include "kit/core/text/HexColor.hpp"

#include <optional>

// How well one colour reads on another, by the WCAG contrast ratio of their
// relative luminances (sRGB linearised): 1 for equal colours, 21 for black on
// white. Text reads at a ratio of 4.5 or more.
//
//   contrast::ratio(hexColor::read("#111111"), hexColor::read("#0f1020"))  // ≈ 1.0: unreadable
//   contrast::readableInk(hexColor::read("#0f1020"), brandInk)               // brandInk, or white
namespace zoetra::contrast {

/// The least ratio at which text reads on its ground.
inline constexpr double readable = 4.5;

/// The brand's near-black #0F0F10, its ink on a light ground, and white, its ink on a dark one.
inline constexpr hexColor::RGB nearBlack{15 / 255.0, 15 / 255.0, 16 / 255.0};
inline constexpr hexColor::RGB white{1, 1, 1};

/// The WCAG relative luminance: 0 for black, 1 for white.
double relativeLuminance(const hexColor::RGB& colour);

/// (L1 + 0.05) / (L2 + 0.05) of the lighter over the darker; 1…21.
double ratio(const hexColor::RGB& a, const hexColor::RGB& b);

/// Whether text in `ink` reads on `ground`.
bool reads(const hexColor::RGB& ink, const hexColor::RGB& ground);

/// A colour for text on `ground`: `preferred` when it reads there, else the
/// brand's near-black #0F0F10 or white, whichever contrasts more.
hexColor::RGB readableInk(const hexColor::RGB& ground, const std::optional<hexColor::RGB>& preferred);

} // namespace zoetra::contrast
