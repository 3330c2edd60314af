#include "kit/core/json/JSONValue.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace zoetra {
namespace {

const std::string eAcute = "\xC3\xA9";         // é, one code point
const std::string eCombining = "e\xCC\x81";    // e + combining acute accent

TEST(JSONValue, decodesEveryKindIntoTheMatchingCase)
{
    const JSONValue value = JSONValue::decode(R"({"a": 1, "b": [true, null, "x"], "c": {"d": -2.5e1}})");
    ASSERT_TRUE(value.isObject());
    EXPECT_EQ(value["a"], JSONValue(1.0));
    const auto b = value["b"]->arrayValue();
    ASSERT_TRUE(b);
    ASSERT_EQ(b->size(), 3u);
    EXPECT_EQ((*b)[0].kind(), JSONValue::Kind::Bool);
    EXPECT_TRUE((*b)[1].isNull());
    EXPECT_EQ((*b)[2].stringValue(), "x");
    EXPECT_EQ(value.find("c")->find("d")->asNumber(), -25.0);

    const JSONValue reordered = JSONValue::decode(R"({"c": {"d": -25}, "b": [true, null, "x"], "a": 1.0})");
    EXPECT_EQ(value, reordered);
    EXPECT_EQ(value.hash(), reordered.hash());
}

TEST(JSONValue, decodeRefusesWhatIsNotJSON)
{
    const char* const inputs[] = {"", "{", "[1,]", "{\"a\" 1}", "tru", "1 2", "\"abc", "1e999", "-1e999", "[\"\\ud83d\"]"};
    for (const char* input : inputs)
        EXPECT_THROW(JSONValue::decode(input), JSONValue::DecodeError) << input;
    const std::string allowed = std::string(512, '[') + std::string(512, ']');
    EXPECT_NO_THROW(JSONValue::decode(allowed));
}

TEST(JSONValue, equalityIsStructural)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(JSONValue(1), JSONValue(1.0));
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    EXPECT_EQ(JSONValue(0.0).hash(), JSONValue(-0.0).hash());
    EXPECT_NE(JSONValue(nan), JSONValue(nan));
    EXPECT_NE(JSONValue(1), JSONValue("1"));
    EXPECT_NE(JSONValue(1), JSONValue(true));
    EXPECT_NE(JSONValue(0), JSONValue(false));
    EXPECT_NE(JSONValue(), JSONValue(false));
    EXPECT_NE(JSONValue::array({1, 2}), JSONValue::array({2, 1}));
    EXPECT_EQ(JSONValue::object({{"a", 1}, {"b", 2}}), JSONValue::object({{"b", 2}, {"a", 1}}));
    EXPECT_NE(JSONValue::object({{"a", 1}}), JSONValue::object({{"a", 1}, {"b", 2}}));
}

TEST(JSONValue, textComparesByCanonicalEquivalence)
{
    EXPECT_EQ(JSONValue(eAcute), JSONValue(eCombining));
    EXPECT_EQ(JSONValue(eAcute).hash(), JSONValue(eCombining).hash());
    EXPECT_NE(JSONValue("e"), JSONValue(eAcute));

    const JSONValue composedKey = JSONValue::object({{"caf" + eAcute, 1}});
    const JSONValue decomposedKey = JSONValue::decode("{\"caf" + eCombining + "\": 1}");
    EXPECT_EQ(composedKey, decomposedKey);
    EXPECT_EQ(composedKey.hash(), decomposedKey.hash());
    EXPECT_EQ(decomposedKey["caf" + eAcute], JSONValue(1));
    EXPECT_EQ(composedKey["caf" + eCombining], JSONValue(1));
}

TEST(JSONValue, servesAsSetMember)
{
    std::unordered_set<JSONValue> set{JSONValue::object({{"a", 1}}), JSONValue("x"), JSONValue(2)};
    EXPECT_TRUE(set.count(JSONValue::decode(R"({"a": 1.0})")));
    EXPECT_TRUE(set.count(JSONValue(2.0)));
    EXPECT_FALSE(set.count(JSONValue("2")));
}

TEST(JSONValue, copiesAreIndependent)
{
    JSONValue original = JSONValue::object({{"list", JSONValue::array({1})}});
    JSONValue copy = original;
    copy.find("list")->asArray().push_back(2);
    copy.set("extra", true);
    EXPECT_EQ(original, JSONValue::object({{"list", JSONValue::array({1})}}));
    EXPECT_NE(original, copy);
}

TEST(JSONValue, accessorsAnswerOnlyForTheirOwnKind)
{
    EXPECT_EQ(JSONValue("x").stringValue(), "x");
    EXPECT_EQ(JSONValue(7).stringValue(), std::nullopt);
    EXPECT_EQ(JSONValue(true).boolValue(), true);
    EXPECT_EQ(JSONValue(1).boolValue(), std::nullopt);
    EXPECT_EQ(JSONValue("true").boolValue(), std::nullopt);
    EXPECT_EQ(JSONValue(7).doubleValue(), 7.0);
    EXPECT_EQ(JSONValue(true).doubleValue(), std::nullopt);
    EXPECT_EQ(JSONValue().doubleValue(), std::nullopt);
    EXPECT_EQ(JSONValue("x").arrayValue(), std::nullopt);
    EXPECT_EQ(JSONValue::array({1}).arrayValue(), JSONValue::Array{1});

    try {
        (void)JSONValue("x").asNumber();
        FAIL();
    } catch (const JSONValue::TypeError& error) {
        EXPECT_EQ(error.description(), "Expected a number but found a string.");
    }
    EXPECT_THROW((void)JSONValue(1).asObject(), JSONValue::TypeError);
}

TEST(JSONValue, doubleValueReadsTheWholeTextAsOneNumeral)
{
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"2.5", 2.5}, {"12", 12.0}, {"-0.5", -0.5}, {"1e3", 1000.0}, {".5", 0.5}, {"+4", 4.0},
        {"0x10", 16.0}, {"1E-2", 0.01},
        {" 2.5", std::nullopt}, {"2.5 ", std::nullopt}, {"", std::nullopt}, {"2,5", std::nullopt},
        {"abc", std::nullopt}, {"1e", std::nullopt}, {"--1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JSONValue(c.text).doubleValue(), c.expected) << c.text;
    EXPECT_TRUE(std::isinf(*JSONValue("inf").doubleValue()));
    EXPECT_TRUE(std::isnan(*JSONValue("nan").doubleValue()));
}

TEST(JSONValue, memberAccessReadsAndWritesOnlyObjects)
{
    JSONValue object = JSONValue::object({{"a", 1}});
    object.set("b", "x");
    object.set("a", 2);
    EXPECT_EQ(object, JSONValue::object({{"a", 2}, {"b", "x"}}));
    object.set("missing", std::nullopt);
    EXPECT_EQ(object, JSONValue::object({{"a", 2}, {"b", "x"}}));
    object.remove("a");
    EXPECT_EQ(object, JSONValue::object({{"b", "x"}}));
    EXPECT_EQ(object["a"], std::nullopt);

    for (JSONValue other : {JSONValue::array({1}), JSONValue("s"), JSONValue(), JSONValue(3)}) {
        const JSONValue before = other;
        EXPECT_EQ(other["a"], std::nullopt);
        EXPECT_EQ(other.find("a"), nullptr);
        other.set("a", 1);
        EXPECT_EQ(other.kind(), before.kind());
        if (!before.isNull()) {
            EXPECT_EQ(other, before);
        }
    }
}

TEST(JSONValue, encodesCompactlyAndRefusesNonFiniteNumbers)
{
    const JSONValue value = JSONValue::object({
        {"b", JSONValue::array({true, nullptr, 2.0, 0.1, -0.0})},
        {"a", "tab\there \"q\" /\x01"},
    });
    EXPECT_EQ(value.encoded(), R"({"a":"tab\there \"q\" /\u0001","b":[true,null,2,0.1,0]})");
    EXPECT_EQ(JSONValue::decode(value.encoded()), value);
    EXPECT_THROW(JSONValue::array({std::numeric_limits<double>::infinity()}).encoded(), JSONValue::EncodeError);
    EXPECT_THROW(JSONValue(std::nan("")).encoded(), JSONValue::EncodeError);
}

} // namespace
} // namespace zoetra
