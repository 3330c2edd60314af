#include "kit/core/json/OrderedJSON.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_set>

namespace zoetra::orderedJSONTest {
namespace {

const std::string replacement = "\xEF\xBF\xBD";
const std::string eAcute = "\xC3\xA9";
const std::string eCombining = "e\xCC\x81";

std::string repeated(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// --- Writing -----------------------------------------------------------------

TEST(OrderedJSONLayout, writesTheWorkedExample)
{
    const OrderedJSON document = OrderedJSON::parse(
        R"({"title":"Intro","size":{"w":640,"h":360},"tags":["a/b","x\ty"],)"
        R"("cells":{"grid":[[1,2],[3,4]]},"rows":[{"a":1,"b":2,"c":3,"d":4,"e":5}]})");
    EXPECT_EQ(document.formatted(),
              "{\n"
              "  \"title\": \"Intro\",\n"
              "  \"size\": { \"w\": 640, \"h\": 360 },\n"
              "  \"tags\": [\"a/b\", \"x\\ty\"],\n"
              "  \"cells\": {\n"
              "    \"grid\": [[1, 2], [3, 4]]\n"
              "  },\n"
              "  \"rows\": [{ \"a\": 1, \"b\": 2, \"c\": 3, \"d\": 4, \"e\": 5 }]\n"
              "}\n");
    EXPECT_EQ(OrderedJSON::parse(R"({"title":"Intro","size":{"w":640,"h":360}})").formatted(),
              "{ \"title\": \"Intro\", \"size\": { \"w\": 640, \"h\": 360 } }\n");
}

TEST(OrderedJSONLayout, writesEachShape)
{
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"scalars at the top", R"("a\"b\\c")", "\"a\\\"b\\\\c\"\n"},
        {"empty containers", R"({"a":[],"b":{}})", "{ \"a\": [], \"b\": {} }\n"},
        {"an empty container two levels down has no one-line form", R"({"c":[[]],"d":[{}]})",
         "{\n  \"c\": [[]],\n  \"d\": [{}]\n}\n"},
        {"three levels have no one-line form", "[[[1]]]", "[\n  [[1]]\n]\n"},
        {"empty containers three levels down count too", "[[[]]]", "[\n  [[]]\n]\n"},
        {"five members expand at the top", R"({"a":1,"b":2,"c":3,"d":4,"e":5})",
         "{\n  \"a\": 1,\n  \"b\": 2,\n  \"c\": 3,\n  \"d\": 4,\n  \"e\": 5\n}\n"},
        {"five members expand when rendered at level 1", R"([{"a":1,"b":2,"c":3,"d":4,"e":5},[[1]]])",
         "[\n  {\n    \"a\": 1,\n    \"b\": 2,\n    \"c\": 3,\n    \"d\": 4,\n    \"e\": 5\n  },\n  [[1]]\n]\n"},
        {"five members may sit inside a one-line container", R"({"o":{"a":1,"b":2,"c":3,"d":4,"e":5}})",
         "{ \"o\": { \"a\": 1, \"b\": 2, \"c\": 3, \"d\": 4, \"e\": 5 } }\n"},
        {"duplicate keys are kept", R"({"a":1,"a":2})", "{ \"a\": 1, \"a\": 2 }\n"},
        {"numbers", "[2.0, -0, 0.5, -2.25, 0.1, 1e3, 123456789012345, 1e15, 1e-7, 1.5e300]",
         "[2, 0, 0.5, -2.25, 0.1, 1000, 123456789012345, 1e+15, 1e-07, 1.5e+300]\n"},
        {"string escapes", "\"\\b\\f\\n\\r\\t/\\/\\u007f\\u0000 q\"", "\"\\u0008\\u000c\\n\\r\\t//\x7f\\u0000 q\"\n"},
        {"non-ASCII written raw", "\"\\u00e9\\ud83d\\ude00\"", "\"" + eAcute + "\xF0\x9F\x98\x80\"\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderedJSON::parse(c.input).formatted(), c.expected) << c.name;
}

TEST(OrderedJSONLayout, inlineTestCountsTheLevelAndGraphemeClusters)
{
    const auto arrayOf = [](const std::string& text) { return OrderedJSON::array({text}); };
    // Level 0: the one-line form ["xx…"] is 4 + n characters long.
    EXPECT_EQ(arrayOf(std::string(92, 'x')).formatted(), "[\"" + std::string(92, 'x') + "\"]\n");
    EXPECT_EQ(arrayOf(std::string(93, 'x')).formatted(), "[\n  \"" + std::string(93, 'x') + "\"\n]\n");

    // Level 1: the member's value must fit in 95; the key and indentation do not count.
    const auto inFiveMembers = [&](const std::string& text) {
        return OrderedJSON::object({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"k", arrayOf(text)}}).formatted();
    };
    const std::string head = "{\n  \"a\": 1,\n  \"b\": 2,\n  \"c\": 3,\n  \"d\": 4,\n";
    EXPECT_EQ(inFiveMembers(std::string(91, 'x')), head + "  \"k\": [\"" + std::string(91, 'x') + "\"]\n}\n");
    EXPECT_EQ(inFiveMembers(std::string(92, 'x')), head + "  \"k\": [\n    \"" + std::string(92, 'x') + "\"\n  ]\n}\n");

    // Grapheme clusters, not bytes: 92 decomposed "é" are 276 bytes but 92 characters.
    EXPECT_EQ(arrayOf(repeated(eCombining, 92)).formatted(), "[\"" + repeated(eCombining, 92) + "\"]\n");
    EXPECT_EQ(arrayOf(repeated(eCombining, 93)).formatted(), "[\n  \"" + repeated(eCombining, 93) + "\"\n]\n");
}

TEST(OrderedJSONLayout, longArraysExpandAndKeepTheirNestedOneLiners)
{
    OrderedJSON::Array many;
    for (int i = 0; i < 40; ++i)
        many.push_back(i % 10);
    const std::string text = OrderedJSON::array({OrderedJSON(many), OrderedJSON::array({1, 2})}).formatted();
    EXPECT_EQ(text.substr(0, 12), "[\n  [\n    0,");
    EXPECT_NE(text.find("\n  ],\n  [1, 2]\n]\n"), std::string::npos);
}

TEST(OrderedJSONLayout, neverWritesTextItCannotRead)
{
    const OrderedJSON document = OrderedJSON::array({std::numeric_limits<double>::infinity(), std::nan(""), 1});
    EXPECT_EQ(document.formatted(), "[null, null, 1]\n");
    const OrderedJSON invalidUtf8 = OrderedJSON::object({{"k\xFF", "a\xC3"}});
    EXPECT_EQ(invalidUtf8.formatted(), "{ \"k" + replacement + "\": \"a" + replacement + "\" }\n");
}

// --- Reading -----------------------------------------------------------------

TEST(OrderedJSONParse, readsNumbersAndTheDeepestNestingItWrites)
{
    const std::pair<const char*, double> numbers[] = {{"1E+2", 100}, {"-0", 0}, {"1e-400", 0}, {"-2.5e-3", -0.0025}, {"0.5", 0.5}};
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(OrderedJSON::parse(text).asNumber(), value) << text;
    EXPECT_TRUE(std::signbit(OrderedJSON::parse("-0").asNumber()));
    const std::string maximalDepth = std::string(512, '[') + std::string(512, ']');
    const OrderedJSON deepest = OrderedJSON::parse(maximalDepth);
    EXPECT_EQ(OrderedJSON::parse(deepest.formatted()), deepest);
}

TEST(OrderedJSONParse, decodesEscapesAndSurrogatePairs)
{
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"escaped and raw e-acute", "\"\\u00e9" + eAcute + "\\u00E9\"", repeated(eAcute, 3)},
        {"surrogate pair", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {"short escapes", R"("\b\f\n\r\t\"\\\/")", "\b\f\n\r\t\"\\/"},
        {"escaped NUL", R"("a\u0000b")", std::string("a\0b", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderedJSON::parse(c.input).asString(), c.expected) << c.name;
}

// --- Model -------------------------------------------------------------------

TEST(OrderedJSONModel, subscriptKeepsPositionsAndDuplicates)
{
    OrderedJSON document = OrderedJSON::parse(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(document["a"], OrderedJSON(1));

    document.set("a", 10);
    document.set("c", 4);
    EXPECT_EQ(document.formatted(), "{ \"a\": 10, \"b\": 2, \"a\": 3, \"c\": 4 }\n");

    document.remove("a");
    EXPECT_EQ(document.formatted(), "{ \"b\": 2, \"a\": 3, \"c\": 4 }\n");
    const OrderedJSON before = document;
    document.remove("missing");
    EXPECT_EQ(document, before);

    OrderedJSON* b = document.find("b");
    ASSERT_NE(b, nullptr);
    *b = OrderedJSON::array({1});
    b->asArray().push_back("x");
    EXPECT_EQ(document.formatted(), "{ \"b\": [1, \"x\"], \"a\": 3, \"c\": 4 }\n");
    EXPECT_EQ(before.formatted(), "{ \"b\": 2, \"a\": 3, \"c\": 4 }\n");
}

TEST(OrderedJSONModel, subscriptDoesNothingOnOtherKinds)
{
    for (OrderedJSON value : {OrderedJSON::array({1}), OrderedJSON("s"), OrderedJSON(), OrderedJSON(2), OrderedJSON(false)}) {
        const OrderedJSON before = value;
        EXPECT_EQ(value["a"], std::nullopt);
        value.set("a", 1);
        value.remove("a");
        EXPECT_EQ(value, before);
    }
}

TEST(OrderedJSONModel, equalityIsOrderedStructuralAndCanonical)
{
    EXPECT_EQ(OrderedJSON::parse(R"({"a":1,"b":[true,null]})"), OrderedJSON::parse(R"({ "a" : 1.0 , "b" : [ true , null ] })"));
    EXPECT_NE(OrderedJSON::parse(R"({"a":1,"b":2})"), OrderedJSON::parse(R"({"b":2,"a":1})"));
    EXPECT_EQ(OrderedJSON(0.0), OrderedJSON(-0.0));
    EXPECT_EQ(OrderedJSON(0.0).hash(), OrderedJSON(-0.0).hash());
    EXPECT_NE(OrderedJSON(1), OrderedJSON("1"));
    EXPECT_NE(OrderedJSON(), OrderedJSON(false));

    const OrderedJSON composed = OrderedJSON::object({{"caf" + eAcute, eAcute}});
    const OrderedJSON decomposed = OrderedJSON::object({{"caf" + eCombining, eCombining}});
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(composed.hash(), decomposed.hash());
    EXPECT_EQ(decomposed["caf" + eAcute], OrderedJSON(eAcute));
    EXPECT_NE(OrderedJSON("e"), OrderedJSON(eAcute));

    std::unordered_set<OrderedJSON> set{composed};
    EXPECT_TRUE(set.count(decomposed));
}

TEST(OrderedJSONModel, convertsUnorderedValuesWithKeysInCodePointOrder)
{
    const JSONValue value = JSONValue::object({
        {"b", JSONValue::array({1, "x", nullptr})}, {"a", true}, {"B", JSONValue::object({{"z", 1}, {"y", 2}})}, {eAcute, 0},
    });
    EXPECT_EQ(OrderedJSON(value).formatted(),
              "{ \"B\": { \"y\": 2, \"z\": 1 }, \"a\": true, \"b\": [1, \"x\", null], \"" + eAcute + "\": 0 }\n");
}

struct Card {
    std::string title;
    std::optional<double> seconds;
    std::string encoded() const
    {
        return "{\"title\":\"" + title + "\"" + (seconds ? ",\"seconds\":" + std::to_string(static_cast<int>(*seconds)) : "") + "}";
    }
};

TEST(OrderedJSONModel, encodingKeepsTheEncodersMemberOrderAndPassesItsErrorsOn)
{
    EXPECT_EQ(OrderedJSON::encoding(Card{"Opening", 3}).formatted(), "{ \"title\": \"Opening\", \"seconds\": 3 }\n");
    EXPECT_EQ(OrderedJSON::encoding(Card{"Opening", std::nullopt}).formatted(), "{ \"title\": \"Opening\" }\n");
    EXPECT_THROW(OrderedJSON::encoding(JSONValue::array({std::nan("")})), JSONValue::EncodeError);
}

TEST(OrderedJSONModel, typedAccessors)
{
    const OrderedJSON document = OrderedJSON::parse(R"({"s":"x","n":2,"b":true,"a":[1]})");
    EXPECT_EQ(document["s"]->stringValue(), "x");
    EXPECT_EQ(document["n"]->stringValue(), std::nullopt);
    EXPECT_EQ(document["n"]->doubleValue(), 2.0);
    EXPECT_EQ(document["s"]->doubleValue(), std::nullopt);
    EXPECT_EQ(document["b"]->boolValue(), true);
    EXPECT_EQ(document["a"]->arrayValue(), OrderedJSON::Array{1});
    EXPECT_EQ(document.arrayValue(), std::nullopt);
    std::vector<std::string> keys;
    for (const auto& [key, value] : document.asObject())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"s", "n", "b", "a"}));
    try {
        (void)document.asArray();
        FAIL();
    } catch (const OrderedJSON::TypeError& error) {
        EXPECT_EQ(error.description(), "Expected an array but found an object.");
    }
}

// --- Round trip --------------------------------------------------------------

std::string readFixture(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(OrderedJSONRoundTrip, formattedTextParsesBackToTheSameDocument)
{
    const std::filesystem::path folder = std::filesystem::path(ZOETRA_TEST_SOURCE_DIR) / "core/fixtures/json";
    int documents = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const OrderedJSON document = OrderedJSON::parse(readFixture(entry.path()));
        const std::string text = document.formatted();
        const OrderedJSON reread = OrderedJSON::parse(text);
        EXPECT_EQ(reread, document) << entry.path();
        EXPECT_EQ(reread.formatted(), text) << entry.path();
        ++documents;
    }
    EXPECT_GE(documents, 5);
}

TEST(OrderedJSONRoundTrip, aFileInTheWritersLayoutIsReproducedByteForByte)
{
    const std::string timeline = readFixture(std::filesystem::path(ZOETRA_TEST_SOURCE_DIR) / "core/fixtures/json/timeline.json");
    EXPECT_EQ(OrderedJSON::parse(timeline).formatted(), timeline);
    EXPECT_NE(OrderedJSON::parse("{\"a\": 1.50}").formatted(), "{\"a\": 1.50}\n");
}

} // namespace
} // namespace zoetra::orderedJSONTest
