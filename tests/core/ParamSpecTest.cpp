#include "kit/core/documents/ParamSpec.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using Kind = ParamSpec::Kind;

JSONValue json(std::string_view text)
{
    return JSONValue::decode(text);
}

TEST(ParamSpec, humanizeSplitsWordsAtSeparatorsAndCapitals)
{
    const std::pair<const char*, const char*> cases[] = {
        {"fontSize", "Font size"},
        {"stagger_ms", "Stagger ms"},
        {"background-color", "Background color"},
        {"lineHeight", "Line height"},
        {"URLValue", "U r l value"},
        {"x2", "X2"},
        {"a\r\nB", "A\r\n b"},
        {"", ""},
        {"__", ""},
        {" -_a", "A"},
        {"already Spaced  words", "Already spaced words"},
        {"ÉtéÀLaPlage", "Été à la plage"},      // non-ASCII capitals start words too
        {"straßeName", "Straße name"},          // ß stays; no capital form needed inside
        {"ßtraße", "SStraße"},                  // the first character upper-cases fully
        {"ΣΟΦΙΑ", "Σ ο φ ι α"},                 // Greek capitals
        {"emoji😀Face", "Emoji😀 face"},
        {"e\u0301cole\u0301Ete", "E\u0301cole\u0301 ete"}, // a decomposed letter is one character
    };
    for (const auto& [key, label] : cases)
        EXPECT_EQ(ParamSpec::humanize(key), label) << key;
}

TEST(ParamSpec, inferGroupByKindThenByWordListsInOrder)
{
    struct Case {
        const char* key;
        Kind kind;
        const char* group;
    };
    const Case cases[] = {
        {"anything", Kind::font, "Typography"},
        {"text", Kind::color, "Color"},
        {"size", Kind::easing, "Animation"},
        {"title", Kind::asset, "Image"},
        {"headlineColor", Kind::string, "Text"},
        {"headlineColor", Kind::color, "Color"},
        {"fontName", Kind::string, "Typography"},
        {"titleSize", Kind::number, "Typography"}, // text words only count for strings
        {"arrowLength", Kind::number, "Layout"},   // contains "row"
        {"arrowSize", Kind::number, "Typography"}, // "size" is tried before "row"
        {"uppercase", Kind::boolean, "Typography"},
        {"whiteness", Kind::number, "Animation"}, // contains "hit"
        {"imageFit", Kind::enumeration, "Image"},
        {"LOOP", Kind::boolean, "Animation"}, // keys are lower-cased first
        {"mystery", Kind::number, "Options"},
        {"mystery", Kind::string, "Options"},
        {"", Kind::boolean, "Options"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamSpec::inferGroup(c.key, c.kind), c.group) << c.key << " " << kindName(c.kind);
}

TEST(ParamSpec, kindNamesReadExactly)
{
    const char* names[] = {"string", "number", "boolean", "color", "easing", "enum", "asset", "font"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(paramKindNamed(names[i]), static_cast<Kind>(i));
        EXPECT_EQ(kindName(static_cast<Kind>(i)), names[i]);
    }
    for (const char* name : {"Number", "text", "enumeration", "", " string"})
        EXPECT_EQ(paramKindNamed(name), std::nullopt) << name;
}

TEST(ParamSpec, listSkipsMalformedDeclarationsAndReadsTheRest)
{
    const std::vector<ParamSpec> specs = ParamSpec::list(json(R"([
        {"kind": "number"},
        {"key": 3, "kind": "number"},
        {"key": "noKind"},
        {"key": "wrongCase", "kind": "Text"},
        {},
        "size",
        {"key": "size", "kind": "number", "min": "5", "max": 100, "step": "five", "default": 12,
         "animatable": true, "note": "ignored"},
        {"key": "fontFamily", "kind": "string"},
        {"key": "align", "kind": "enum", "options": ["left", 1, "right", null], "animatable": "true"},
        {"key": "caption", "kind": "string", "label": "", "group": ""},
        {"key": "size", "kind": "number", "min": true, "max": null, "group": "Mine", "label": "Size!"}
    ])"));
    ASSERT_EQ(specs.size(), 5u);

    EXPECT_EQ(specs[0], ParamSpec::make("size", Kind::number, "Size", json("12"), 5, 100, std::nullopt, {}, true));
    EXPECT_EQ(specs[0].group, "Typography");

    EXPECT_EQ(specs[1].kind, Kind::font);
    EXPECT_EQ(specs[1].label, "Font family");
    EXPECT_EQ(specs[1].group, "Typography");
    EXPECT_TRUE(specs[1].defaultValue.isNull());

    EXPECT_EQ(specs[2].options, (std::vector<std::string>{"left", "right"}));
    EXPECT_FALSE(specs[2].animatable);
    EXPECT_EQ(specs[2].group, "Typography");

    EXPECT_EQ(specs[3].label, "");
    EXPECT_EQ(specs[3].group, "");

    EXPECT_EQ(specs[4].min, std::nullopt);
    EXPECT_EQ(specs[4].max, std::nullopt);
    EXPECT_EQ(specs[4].group, "Mine");
    EXPECT_EQ(specs[4].label, "Size!");
}

TEST(ParamSpec, listOfSomethingOtherThanAnArrayIsEmpty)
{
    for (const char* text : {R"({"key": "a", "kind": "number"})", R"("a")", "null", "3"})
        EXPECT_TRUE(ParamSpec::list(json(text)).empty()) << text;
}

TEST(ParamSpec, fontKindOnlyForTheExactFontWords)
{
    const std::vector<ParamSpec> specs = ParamSpec::list(json(R"([
        {"key": "Typeface", "kind": "string"}, {"key": "FAMILY", "kind": "string"},
        {"key": "font", "kind": "enum"}, {"key": "fontName", "kind": "string"}
    ])"));
    ASSERT_EQ(specs.size(), 4u);
    EXPECT_EQ(specs[0].kind, Kind::font);
    EXPECT_EQ(specs[1].kind, Kind::font);
    EXPECT_EQ(specs[2].kind, Kind::enumeration);
    EXPECT_EQ(specs[3].kind, Kind::string);
    EXPECT_EQ(specs[3].group, "Typography");
}

TEST(ParamSpec, memberwiseGroupIsInferredOnlyWhenNoneIsGiven)
{
    EXPECT_EQ(ParamSpec::make("delay", Kind::number, "Delay").group, "Animation");
    EXPECT_EQ(ParamSpec::make("delay", Kind::number, "Delay", {}, {}, {}, {}, {}, false, "").group, "");
}

} // namespace
} // namespace zoetra
