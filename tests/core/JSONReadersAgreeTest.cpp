// Both JSON readers read strict JSON alike: every text one accepts the other
// accepts with the same values, and every text one refuses the other refuses
// with the same description.

#include "kit/core/json/JSONValue.hpp"
#include "kit/core/json/OrderedJSON.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::string_literals;

/// The verdict of a reader: empty when it accepted the text, else its description.
template <class Read>
std::string verdict(Read read)
{
    try {
        read();
        return "";
    } catch (const Error& error) {
        return error.description();
    }
}

std::string orderedVerdict(const std::string& text)
{
    return verdict([&] { OrderedJSON::parse(text); });
}

std::string unorderedVerdict(const std::string& text)
{
    return verdict([&] { JSONValue::decode(text); });
}

std::string refused(const std::string& reason)
{
    return "The JSON could not be read: " + reason + ".";
}

const std::string accepted;

struct Case {
    std::string input;
    std::string verdict;
};

const Case cases[] = {
    // Accepted
    {R"({"a": [1, "x", true, false, null], "b": {}})", accepted},
    {" \t\r\n[]\n", accepted},
    {"-0", accepted},
    {"1E+2", accepted},
    {"-2.5e-3", accepted},
    {"1e-400", accepted},
    {"123456789012345678901234567890", accepted},
    {R"("\u0000")", accepted},
    {R"("\ud83d\ude00")", accepted},
    {R"("\"\\\/\b\f\n\r\t\u00e9\u00E9")", accepted},
    {"\"\xC3\xA9\xF0\x9F\x98\x80\"", accepted},
    {"\"\x7F\"", accepted},
    {R"({"a":1,"a":2})", accepted},
    {std::string(512, '[') + std::string(512, ']'), accepted},
    // Text the editors used to accept
    {"\"a\x01z\"", refused("a control character that is not escaped at byte 2")},
    {"\"\tx\"", refused("a control character that is not escaped at byte 1")},
    {"\"a\nb\"", refused("a control character that is not escaped at byte 2")},
    {R"("\x41")", refused("an unknown escape at byte 1")},
    {R"("\q")", refused("an unknown escape at byte 1")},
    {"01", refused("unexpected text at byte 1")},
    {"007", refused("unexpected text at byte 1")},
    {"+1", refused("unexpected text at byte 0")},
    {"1.", refused("the text ends early at byte 2")},
    {"[1.]", refused("unexpected text at byte 3")},
    {".5", refused("unexpected text at byte 0")},
    {R"("\ud800")", refused("a lone surrogate at byte 1")},
    {R"("\udc00")", refused("a lone surrogate at byte 1")},
    {R"("\ud83dx")", refused("a lone surrogate at byte 1")},
    {R"("\ud83d\u0041")", refused("a lone surrogate at byte 1")},
    {R"("\ud83d\ud83d\ude00")", refused("a lone surrogate at byte 1")},
    {"\"a\xFF" "b\"", refused("invalid UTF-8 at byte 2")},
    {"\"\xC0\xAF\"", refused("invalid UTF-8 at byte 1")},         // overlong "/"
    {"\"\xE0\x80\xAF\"", refused("invalid UTF-8 at byte 1")},     // overlong "/" in three bytes
    {"\"\xED\xA0\x80\"", refused("invalid UTF-8 at byte 1")},     // an encoded surrogate
    {"\"\xF4\x90\x80\x80\"", refused("invalid UTF-8 at byte 1")}, // beyond U+10FFFF
    {"\"\xE2\x82\\u00e9\"", refused("invalid UTF-8 at byte 1")},
    {"{\"k\xFF\": 1}", refused("invalid UTF-8 at byte 3")},
    // Text JSONValue used to accept
    {"{\"a\":1}\0garbage"s, refused("unexpected text at byte 7")},
    {"{\"a\":1} \0"s, refused("unexpected text at byte 8")},
    {"[1,\0]"s, refused("unexpected text at byte 3")},
    {"\xEF\xBB\xBF{}", refused("unexpected text at byte 0")},
    {"\xEF\xBB{}", refused("unexpected text at byte 0")},
    // Refused by both before and after
    {"", refused("the text ends early at byte 0")},
    {" \t\r\n", refused("the text ends early at byte 4")},
    {"\f{}", refused("unexpected text at byte 0")},
    {"-", refused("the text ends early at byte 1")},
    {"1e", refused("the text ends early at byte 2")},
    {"[1e]", refused("unexpected text at byte 3")},
    {"1e+", refused("the text ends early at byte 3")},
    {"-a", refused("unexpected text at byte 1")},
    {"1-2", refused("unexpected text at byte 1")},
    {"--1", refused("unexpected text at byte 1")},
    {"1e999", refused("a number is too large at byte 0")},
    {"[-1e999]", refused("a number is too large at byte 1")},
    {"[1,]", refused("unexpected text at byte 3")},
    {"[1,", refused("the text ends early at byte 3")},
    {"[1", refused("the text ends early at byte 2")},
    {"[1 2]", refused("unexpected text at byte 3")},
    {"]", refused("unexpected text at byte 0")},
    {R"({"a":1,})", refused("unexpected text at byte 7")},
    {R"({"a":1 "b":2})", refused("unexpected text at byte 7")},
    {R"({"a" 1})", refused("unexpected text at byte 5")},
    {R"({"a":})", refused("unexpected text at byte 5")},
    {R"({"a":1)", refused("the text ends early at byte 6")},
    {"{", refused("the text ends early at byte 1")},
    {"{,}", refused("unexpected text at byte 1")},
    {"{a:1}", refused("unexpected text at byte 1")},
    {"{} x", refused("unexpected text at byte 3")},
    {"1 2", refused("unexpected text at byte 2")},
    {"truex", refused("unexpected text at byte 4")},
    {"[truex]", refused("unexpected text at byte 5")},
    {"tru", refused("the text ends early at byte 3")},
    {"[fals]", refused("unexpected text at byte 5")},
    {"nul", refused("the text ends early at byte 3")},
    {"\"abc", refused("the text ends early at byte 4")},
    {"\"a\\", refused("the text ends early at byte 3")},
    {"\"\xC3", refused("the text ends early at byte 2")},
    {R"("\u12")", refused("unexpected text at byte 5")},
    {R"("\u12G4")", refused("unexpected text at byte 5")},
    {R"("\ud83d\uZZZZ")", refused("unexpected text at byte 9")},
    {R"("\ud83d)", refused("the text ends early at byte 7")},
    {std::string(513, '[') + std::string(513, ']'), refused("it nests more than 512 levels deep at byte 512")},
    {"{\"a\":" + std::string(512, '[') + std::string(512, ']') + "}", refused("it nests more than 512 levels deep at byte 516")},
};

TEST(JSONReaders, giveTheSameVerdictOnEveryText)
{
    for (const Case& c : cases) {
        EXPECT_EQ(orderedVerdict(c.input), c.verdict) << "OrderedJSON: " << c.input;
        EXPECT_EQ(unorderedVerdict(c.input), c.verdict) << "JSONValue: " << c.input;
    }
}

TEST(JSONReaders, readTheSameValues)
{
    for (const Case& c : cases) {
        if (!c.verdict.empty())
            continue;
        // Through the ordered writer, so that a repeated key keeps the same (last) member in both.
        EXPECT_EQ(JSONValue::decode(OrderedJSON::parse(c.input).formatted()), JSONValue::decode(c.input)) << c.input;
    }
    EXPECT_EQ(OrderedJSON::parse(R"("\u0000")").asString(), "\0"s);
    EXPECT_EQ(JSONValue::decode(R"("\u0000")").asString(), "\0"s);
}

TEST(JSONReaders, aRefusalKeepsItsReasonAndOffsetApart)
{
    try {
        OrderedJSON::parse(R"({"a" 1})");
        FAIL();
    } catch (const OrderedJSON::ParseError& error) {
        EXPECT_EQ(error.reason(), "unexpected text");
        EXPECT_EQ(error.offset(), 5);
    }
}

} // namespace
} // namespace zoetra
