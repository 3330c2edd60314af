#include "kit/core/documents/LookColors.hpp"

#include <gtest/gtest.h>

namespace zoetra::lookColorsTest {
namespace {

using hexColor::RGB;
using Swatch = ArtDirection::Swatch;

RGB bytes(int red, int green, int blue) { return {red / 255.0, green / 255.0, blue / 255.0}; }

const RGB white = bytes(255, 255, 255);
const RGB brandInk = bytes(15, 15, 16);
const RGB black = bytes(0, 0, 0);

ArtDirection paletteOf(std::vector<Swatch> swatches)
{
    ArtDirection art;
    art.palette = std::move(swatches);
    return art;
}

struct LookCase {
    const char* name;
    std::vector<Swatch> palette;
    LookColors expected;
};

TEST(LookColors, resolvesTheGroundInkAndAccentOfAPalette)
{
    const LookCase cases[] = {
        {"an empty palette: white ground, the brand's ink, no accent", {}, {white, brandInk, std::nullopt}},
        {"one dark swatch is the ground whatever its name, with white ink",
         {{"Ink", "#112233", ""}},
         {bytes(0x11, 0x22, 0x33), white, std::nullopt}},
        {"one light swatch takes the brand's ink", {{"Lime", "#C7FF3D", ""}}, {bytes(199, 255, 61), brandInk, std::nullopt}},
        {"a ground of luminance exactly 0.5 takes white ink", {{"Sky", "#2F8FD3", ""}}, {bytes(47, 143, 211), white, std::nullopt}},
        {"of equal lightest swatches without a word the first is the ground",
         {{"Chalk", "#FFFFFF", ""}, {"Snow", "#fff", ""}, {"Coal", "#202020", ""}},
         {white, bytes(32, 32, 32), std::nullopt}},
        {"words win over luminance; night and white",
         {{"Night", "#101820", ""}, {"White", "#F0F0F0", ""}},
         {bytes(0x10, 0x18, 0x20), bytes(0xF0, 0xF0, 0xF0), std::nullopt}},
        {"words are looked for in the usage too, lower-cased",
         {{"Lime", "#C7FF3D", ""}, {"A", "#FAFAFA", "Main CANVAS"}, {"B", "#333333", "Body TEXT"}},
         {bytes(250, 250, 250), bytes(51, 51, 51), bytes(199, 255, 61)}},
        {"Pink holds ink; Pink accent found as ink leaves the accent to saturation",
         {{"Paper", "#FFFFFF", ""}, {"Pink accent", "#FF69B4", ""}, {"Lime", "#C7FF3D", ""}},
         {white, bytes(255, 105, 180), bytes(199, 255, 61)}},
        {"an accent word wins over an earlier saturated colour",
         {{"Paper", "#FFFFFF", ""}, {"Lime", "#C7FF3D", ""}, {"Brand red", "#E03030", ""}, {"Ink", "#000", ""}},
         {white, black, bytes(0xE0, 0x30, 0x30)}},
        {"Text on paper is the ground, so the ink falls back to the farthest luminance",
         {{"Text on paper", "#FFFFFF", ""}, {"Ink", "#444444", ""}, {"Deep", "#000000", ""}},
         {white, black, std::nullopt}},
        {"the later Ink swatch is the ink when it is the farthest",
         {{"Text on paper", "#FFFFFF", ""}, {"Mid", "#888888", ""}, {"Ink", "#000000", ""}},
         {white, black, std::nullopt}},
        {"a swatch held twice is excluded twice: no ink of the ground's copy",
         {{"Paper", "#FFFFFF", ""}, {"Paper", "#FFFFFF", ""}},
         {white, brandInk, std::nullopt}},
        {"saturation exactly 0.35 is no accent",
         {{"Paper", "#FFFFFF", ""}, {"Ink", "#000000", ""}, {"Dusty", "#A06868", ""}},
         {white, black, std::nullopt}},
        {"#C7FF3D is an accent by saturation",
         {{"Paper", "#FFFFFF", ""}, {"Ink", "#000000", ""}, {"Dusty", "#A06868", ""}, {"Lime", "#C7FF3D", ""}},
         {white, black, bytes(199, 255, 61)}},
        {"a text that is not hexadecimal reads as black",
         {{"Paper", "#FFFFFF", ""}, {"Ink", "charcoal", ""}},
         {white, black, std::nullopt}},
    };
    for (const LookCase& c : cases)
        EXPECT_EQ(LookColors::of(paletteOf(c.palette)), c.expected) << c.name;
}

TEST(LookColors, measuresLuminanceAndSaturationOnTheComponentsAsTheyAre)
{
    EXPECT_DOUBLE_EQ(LookColors::luminance("#FFFFFF"), 1.0);
    EXPECT_DOUBLE_EQ(LookColors::luminance("#2F8FD3"), 0.5);
    EXPECT_NEAR(LookColors::luminance("#808080"), 128 / 255.0, 1e-12) << "no linearisation";
    EXPECT_DOUBLE_EQ(LookColors::luminance(" 00ff00 "), 0.7152);
    EXPECT_DOUBLE_EQ(LookColors::saturation("#A06868"), 0.35);
    EXPECT_NEAR(LookColors::saturation("#C7FF3D"), 194 / 255.0, 1e-12);
    for (const char* notHex : {"charcoal", "", "#12G"}) {
        EXPECT_EQ(LookColors::luminance(notHex), 0.0) << notHex;
        EXPECT_EQ(LookColors::saturation(notHex), 0.0) << notHex;
    }
}

} // namespace
} // namespace zoetra::lookColorsTest
