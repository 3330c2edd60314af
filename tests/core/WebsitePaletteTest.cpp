#include "kit/core/website/WebsitePalette.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {
using namespace WebsitePalette;
using Swatch = ArtDirection::Swatch;

std::vector<std::string> names(const std::vector<Swatch>& swatches)
{
    std::vector<std::string> result;
    for (const auto& s : swatches)
        result.push_back(s.name + " " + s.hex);
    return result;
}

TEST(WebsitePalette, rgbReadsUpToEightHexDigitsElseBlack)
{
    EXPECT_EQ(rgb("#FF8000"), (RGB{255, 128, 0}));
    EXPECT_EQ(rgb("#fff"), (RGB{0, 15, 255})) << "no shorthand expansion";
    EXPECT_EQ(rgb("#12FF8000"), (RGB{255, 128, 0}));
    for (const char* bad : {"", "#", "#GG0000", "#123456789", "#12 345"})
        EXPECT_EQ(rgb(bad), (RGB{})) << bad;
}

struct PaletteCase {
    const char* name;
    std::vector<RawColor> colors;
    std::optional<std::string> headline, body;
    std::vector<std::string> expected;
};

TEST(WebsitePalette, paletteRules)
{
    const PaletteCase cases[] = {
        {"inks only, no background", {}, "#111111", "#555555", {"Ink #111111", "Body text #555555"}},
        {"light grey text fails contrast on white",
         {{"#FFFFFF", "bg", 100}, {"#DDDDDD", "text", 50}, {"#333333", "text", 20}},
         "#000000", std::nullopt,
         {"Background #FFFFFF", "Ink #000000", "Body text #333333"}},
        {"no candidates left: no body text",
         {{"#FFFFFF", "bg", 100}, {"#DDDDDD", "text", 50}}, "#000000", std::nullopt,
         {"Background #FFFFFF", "Ink #000000"}},
        {"near text entries merge; same colour of another kind is skipped",
         {{"#FFFFFF", "bg", 10}, {"#200000", "text", 5}, {"#2A0000", "text", 5}, {"#000000", "text", 8},
          {"#200000", "action", 1}},
         std::nullopt, std::nullopt,
         {"Background #FFFFFF", "Ink #000000", "Body text #200000"}},
        {"body ink equal to ink", {{"#FFFFFF", "bg", 1}}, "#101010", "#101010",
         {"Background #FFFFFF", "Ink #101010"}},
        {"saturated accent too close to the background is passed over",
         {{"#3060F0", "bg", 100}, {"#3366FF", "action", 9}, {"#FF2020", "action", 5}, {"#FFFFFF", "text", 1}},
         std::nullopt, std::nullopt,
         {"Background #3060F0", "Ink #FFFFFF", "Accent #FF2020"}},
        {"first qualifying accent near a chosen swatch: no accent",
         {{"#FFFFFF", "bg", 100}, {"#E00000", "text", 10}, {"#F00000", "action", 9}, {"#00A000", "action", 1}},
         std::nullopt, std::nullopt,
         {"Background #FFFFFF", "Ink #E00000", "Brand colour #00A000"}},
        {"a text colour unreadable on the background is not named for text",
         {{"#FFFFFF", "bg", 100}, {"#000000", "text", 100}, {"#FFFFFF", "text", 60}, {"#767676", "text", 40}},
         std::nullopt, std::nullopt,
         {"Background #FFFFFF", "Ink #000000", "Secondary text #767676"}},
        {"black action never accent or brand",
         {{"#FFFFFF", "bg", 100}, {"#000000", "action", 9}}, std::nullopt, std::nullopt, {"Background #FFFFFF"}},
        {"limits: secondary stops at five, surface at six, brand at seven",
         {{"#FFFFFF", "bg", 100}, {"#F0F0A0", "bg", 50}, {"#A0F0F0", "bg", 40},
          {"#000000", "text", 100}, {"#400000", "text", 90}, {"#004000", "text", 80}, {"#000040", "text", 70},
          {"#404000", "text", 60}, {"#E01010", "action", 9}, {"#10E010", "action", 8}, {"#1010E0", "graphic", 7},
          {"#E010E0", "graphic", 6}},
         std::nullopt, std::nullopt,
         {"Background #FFFFFF", "Ink #000000", "Accent #E01010", "Secondary text #400000", "Secondary text 2 #004000",
          "Surface #F0F0A0", "Brand colour #10E010"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(palette(c.colors, c.headline, c.body)), c.expected) << c.name;
}

TEST(WebsitePalette, theBrowsersOwnColoursAreNoBrands)
{
    const PaletteCase cases[] = {
        {"an unstyled page: black text, link blue as text and as a link's border",
         {{"#000000", "text", 100}, {"#0000EE", "text", 20}, {"#0000EE", "action", 8000}}, "#000000", "#000000", {}},
        {"link colours on a styled page are neither text, accent nor brand",
         {{"#FFFFFF", "bg", 100}, {"#222222", "text", 50}, {"#0000EE", "text", 40}, {"#551A8B", "text", 30},
          {"#0000ee", "action", 8000}, {"#551A8B", "graphic", 5}, {"#E01010", "action", 4}},
         std::nullopt, std::nullopt, {"Background #FFFFFF", "Ink #222222", "Accent #E01010"}},
        {"black text on the page's own background is the page's",
         {{"#FFFFFF", "bg", 100}, {"#000000", "text", 50}}, "#000000", std::nullopt,
         {"Background #FFFFFF", "Ink #000000"}},
        {"a background in link blue is the page's own", {{"#0000EE", "bg", 100}, {"#FFFFFF", "text", 50}},
         std::nullopt, std::nullopt, {"Background #0000EE", "Ink #FFFFFF"}},
        {"without a background, inks of other colours stay", {{"#333333", "text", 10}}, "#101010", std::nullopt,
         {"Ink #101010", "Body text #333333"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(palette(c.colors, c.headline, c.body)), c.expected) << c.name;
}

TEST(WebsitePalette, namesInOnePaletteAreUnique)
{
    const auto named = [](std::vector<std::string> given) {
        std::vector<Swatch> swatches;
        for (auto& name : given)
            swatches.push_back({std::move(name), "#123456", ""});
        std::vector<std::string> result;
        for (const Swatch& s : uniqueNames(std::move(swatches)))
            result.push_back(s.name);
        return result;
    };
    EXPECT_EQ(named({"Surface", "Ink", "Surface", "Surface"}),
              (std::vector<std::string>{"Surface", "Ink", "Surface 2", "Surface 3"}));
    EXPECT_EQ(named({"Brand", "Brand 2", "Brand"}), (std::vector<std::string>{"Brand", "Brand 2", "Brand 3"}));
    EXPECT_EQ(named({}), std::vector<std::string>{});
}

TEST(WebsitePalette, usagesFollowTheRoles)
{
    const auto swatches = palette({{"#FFFFFF", "bg", 1}, {"#FF0000", "action", 1}}, "#000000", std::nullopt);
    ASSERT_EQ(swatches.size(), 3u);
    EXPECT_EQ(swatches[0], (Swatch{"Background", "#FFFFFF", "The page's main canvas"}));
    EXPECT_EQ(swatches[1], (Swatch{"Ink", "#000000", "Headlines"}));
    EXPECT_EQ(swatches[2], (Swatch{"Accent", "#FF0000", "Buttons and highlights"}));
}

TEST(WebsitePalette, fontFamilyNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\"Inter Tight\", sans-serif", "Inter Tight"},
        {"system-ui, Inter", "SF Pro"},
        {"ui-serif", "New York"},
        {"ui-monospace, monospace", "SF Mono"},
        {"-apple-system", "SF Pro"},
        {"Inter, system-ui", "Inter"},
        {"__Inter_d65c78", "Inter"},
        {"__Roboto_Mono_a1b2c3, monospace", "Roboto Mono"},
        {"Inter_Fallback_d65c78", "Inter Fallback"},
        {"'__Inter Fallback_d65c78'", "Inter"},
        {"Inter_ABCDEF", "Inter ABCDEF"},
        {"", ""},
        {" , Serif", ""},
    };
    for (const auto& [css, expected] : cases)
        EXPECT_EQ(fontFamily(css), expected) << css;
}

TEST(WebsitePalette, typographyRoles)
{
    const std::map<std::string, RawType> type = {
        {"display", {"Inter", 700, 64, -0.02, false}},
        {"heading", {"Inter", 700, 40, 0, false}},
        {"body", {"Inter", 700, 15.5, 0, false}},
        {"button", {"Inter", 700, 14, 0.1, true}},
    };
    const auto styles = typography(type);
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0], (ArtDirection::TextStyle{"Headlines", "Inter", 700, "64px on the site", "-0.020em", ""}));
    EXPECT_EQ(styles[1], (ArtDirection::TextStyle{"Body", "Inter", 700, "16px on the site", "0", ""}));

    auto withButton = type;
    withButton["button"].weight = 500;
    const auto four = typography(withButton);
    ASSERT_EQ(four.size(), 3u);
    EXPECT_EQ(four[2], (ArtDirection::TextStyle{"Buttons", "Inter", 500, "14px on the site", "0.100em", "Uppercase."}));
    EXPECT_TRUE(typography({}).empty());
}

} // namespace
} // namespace zoetra
