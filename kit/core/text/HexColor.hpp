#pragma once

#include <string>
#include <string_view>

// Colours kept as text in the project's documents: read leniently, written
// always as "#" and six lower-case hexadecimal digits.
//
//   hexColor::read(" #ABC\t")               // {0xaa, 0xbb, 0xcc} / 255
//   hexColor::read("red")                   // black: unreadable text
//   hexColor::written({1, 0.5, 0})          // "#ff8000"
//
// Our own reader on purpose: general colour parsers (Qt's among them) accept
// other texts ("red", "#rgba") that the documents must read as black.
namespace zoetra::hexColor {

/// An opaque sRGB colour; each component in 0…1.
struct RGB {
    double red = 0, green = 0, blue = 0;
    friend bool operator==(const RGB&, const RGB&) = default;
};

/// Never fails: spaces and tabs around the text are dropped, every "#" and one
/// leading "+" are removed, three digits are doubled, and the rest is read as
/// one hexadecimal number whose low 24 bits are red, green and blue.
/// Anything else (empty text, other characters, more than 64 bits) is black.
RGB read(std::string_view text);

/// "#rrggbb": each component times 255, rounded half away from zero, kept
/// within 0…255.
std::string written(const RGB& color);

} // namespace zoetra::hexColor
