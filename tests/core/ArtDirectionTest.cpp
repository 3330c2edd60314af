#include "kit/core/documents/ArtDirection.hpp"
#include "kit/core/documents/StylePreset.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(ArtDirection, emptyObjectDecodesEmptyAndWritesEveryKeyButLogo)
{
    const ArtDirection empty = ArtDirection::parse("{}");
    EXPECT_EQ(empty, ArtDirection{});
    EXPECT_EQ(empty.encoded(), "{\n  \"cuts\": \"\",\n  \"layout\": \"\",\n  \"mood\": \"\",\n  \"motion\": \"\",\n"
                               "  \"notes\": [],\n  \"palette\": [],\n  \"typography\": []\n}\n");
}

TEST(ArtDirection, elementDefaultsAndLogoRules)
{
    const ArtDirection direction = ArtDirection::parse(
        R"({"palette":[{}],"typography":[{"role":"Headlines","font":"Inter","weight":"Extra Bold"}],
            "logo":{"notes":"top left"},"notes":[{}],"unknown":[1,2]})");
    ASSERT_EQ(direction.palette.size(), 1u);
    EXPECT_EQ(direction.palette[0], (ArtDirection::Swatch{"", "#000000", ""}));
    ASSERT_EQ(direction.typography.size(), 1u);
    EXPECT_EQ(direction.typography[0], (ArtDirection::TextStyle{"Headlines", "Inter", 800, "", "", ""}));
    EXPECT_EQ(direction.logo, (ArtDirection::Logo{std::nullopt, "top left"}));
    EXPECT_EQ(direction.notes, (std::vector<ArtDirection::Note>{{"", ""}}));

    const std::string bytes = direction.encoded();
    EXPECT_NE(bytes.find("\"logo\": {\n    \"notes\": \"top left\"\n  }"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\"hex\": \"#000000\""), std::string::npos);
    EXPECT_EQ(ArtDirection::parse(bytes), direction);
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "\n}\n");

    const ArtDirection withFile = ArtDirection::parse(R"({"logo":{"file":"assets/logo.svg"}})");
    EXPECT_NE(withFile.encoded().find("\"file\": \"assets/logo.svg\""), std::string::npos) << "slash unescaped";
}

TEST(ArtDirection, weightNeverFailsAndIsAlwaysFinite)
{
    const std::pair<const char*, double> cases[] = {
        {R"("700")", 700},   {"700", 700},         {R"("bold")", 700},       {R"("Semi Bold")", 600},
        {R"("SemiBold")", 600}, {R"("extra-bold")", 400}, {R"("ultra")", 400}, {"true", 400},
        {"null", 400},       {"[300]", 400},       {"{}", 400},               {"350.5", 350.5},
        {"-5", -5},          {R"("inf")", 400},    {R"("nan")", 400},         {R"("1e999")", 400},
        {R"("  BLACK ")", 900},
    };
    for (const auto& [weight, expected] : cases) {
        const ArtDirection direction = ArtDirection::parse(std::string(R"({"typography":[{"weight":)") + weight + "}]}");
        EXPECT_EQ(direction.typography.at(0).weight, expected) << weight;
        EXPECT_NO_THROW(direction.encoded()) << weight;
    }
    EXPECT_EQ(ArtDirection::parse(R"({"typography":[{}]})").typography.at(0).weight, 400);
}

TEST(ArtDirection, membersOfTheWrongKindFailTheWholeDocument)
{
    for (const char* bad : {R"({"mood":3})", R"({"palette":{}})", R"({"palette":[{"name":1}]})",
                            R"({"typography":[{"size":48}]})", R"({"typography":[{"tracking":0.1}]})",
                            R"({"logo":"assets/logo.svg"})", R"({"notes":[3]})", "[]"})
        EXPECT_THROW(ArtDirection::parse(std::string(bad)), Error) << bad;
    EXPECT_THROW(ArtDirection::parse(std::string("{")), Error);
}

TEST(ArtDirection, loadIsAbsentWithoutAFileAndRoundTripsSave)
{
    test::TemporaryFolder project;
    EXPECT_EQ(ArtDirection::load(project.path()), std::nullopt);
    const ArtDirection kinetic = StylePreset::named("kinetic")->artDirection;
    kinetic.save(project.path());
    EXPECT_EQ(ArtDirection::load(project.path()), kinetic);
    test::writeFile(ArtDirection::url(project.path()), R"({"typography":[{"size":48}]})");
    EXPECT_THROW(ArtDirection::load(project.path()), Error);
}

TEST(StylePreset, encodedBytesOfAPresetAreStable)
{
    const ArtDirection minimal = StylePreset::named("minimal")->artDirection;
    EXPECT_EQ(minimal.encoded(), test::readFile(test::fixture("core/fixtures/minimal-art-direction.json")));
    EXPECT_EQ(std::hash<ArtDirection>{}(minimal), std::hash<ArtDirection>{}(ArtDirection::parse(minimal.encoded())));
}

TEST(StylePreset, tableShapeAndLookup)
{
    const auto& all = StylePreset::all();
    ASSERT_EQ(all.size(), 6u);
    const std::pair<const char*, std::pair<size_t, size_t>> shape[] = {
        {"minimal", {3, 2}}, {"kinetic", {3, 1}}, {"playful", {5, 1}},
        {"cinematic", {3, 2}}, {"tech", {3, 2}}, {"editorial", {3, 2}},
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& [id, counts] = shape[i];
        EXPECT_EQ(all[i].id, id);
        EXPECT_EQ(StylePreset::named(id), all[i]);
        EXPECT_EQ(all[i].artDirection.palette.size(), counts.first) << id;
        EXPECT_EQ(all[i].artDirection.typography.size(), counts.second) << id;
        EXPECT_FALSE(all[i].artDirection.logo);
        EXPECT_TRUE(all[i].artDirection.notes.empty());
    }
    EXPECT_EQ(StylePreset::named("Minimal"), std::nullopt);
    EXPECT_EQ(StylePreset::named(""), std::nullopt);
    int emptyUsages = 0;
    const std::optional<StylePreset> playful = StylePreset::named("playful");
    for (const auto& swatch : playful->artDirection.palette)
        emptyUsages += swatch.usage.empty();
    EXPECT_EQ(emptyUsages, 4);
    EXPECT_EQ(all[1].artDirection.mood, "Loud, rhythmic, energetic \u2014 typography is the star.");
    EXPECT_EQ(all[3].artDirection.typography[0].size, "90\u2013130px");
}

} // namespace
} // namespace zoetra
