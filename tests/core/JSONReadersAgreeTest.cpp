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

std::string refused(int offset, const std::string& reason)
{
    return "Invalid JSON at byte " + std::to_string(offset) + ": " + reason;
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
    {"\"a\x01z\"", refused(2, "unexpected character")},
    {"\"\tx\"", refused(1, "unexpected character")},
    {"\"a\nb\"", refused(2, "unexpected character")},
    {R"("\x41")", refused(1, "bad escape")},
    {R"("\q")", refused(1, "bad escape")},
    {"01", refused(0, "unexpected character")},
    {"007", refused(0, "unexpected character")},
    {"+1", refused(0, "unexpected character")},
    {"1.", refused(0, "unexpected character")},
    {"[1.]", refused(1, "unexpected character")},
    {".5", refused(0, "unexpected character")},
    {R"("\ud800")", refused(3, "bad \\u escape")},
    {R"("\udc00")", refused(3, "bad \\u escape")},
    {R"("\ud83dx")", refused(3, "bad \\u escape")},
    {R"("\ud83d\u0041")", refused(3, "bad \\u escape")},
    {R"("\ud83d\ud83d\ude00")", refused(3, "bad \\u escape")},
    {"\"a\xFF" "b\"", refused(2, "unexpected character")},
    {"\"\xC0\xAF\"", refused(1, "unexpected character")},         // overlong "/"
    {"\"\xE0\x80\xAF\"", refused(1, "unexpected character")},     // overlong "/" in three bytes
    {"\"\xED\xA0\x80\"", refused(1, "unexpected character")},     // an encoded surrogate
    {"\"\xF4\x90\x80\x80\"", refused(1, "unexpected character")}, // beyond U+10FFFF
    {"\"\xE2\x82\\u00e9\"", refused(1, "unexpected character")},
    {"{\"k\xFF\": 1}", refused(3, "unexpected character")},
    // Text JSONValue used to accept
    {"{\"a\":1}\0garbage"s, refused(7, "unexpected trailing content")},
    {"{\"a\":1} \0"s, refused(8, "unexpected trailing content")},
    {"[1,\0]"s, refused(3, "unexpected character")},
    {"\xEF\xBB\xBF{}", refused(0, "unexpected character")},
    {"\xEF\xBB{}", refused(0, "unexpected character")},
    // Refused by both before and after
    {"", refused(0, "unexpected end")},
    {" \t\r\n", refused(4, "unexpected end")},
    {"\f{}", refused(0, "unexpected character")},
    {"-", refused(0, "unexpected character")},
    {"1e", refused(0, "unexpected character")},
    {"[1e]", refused(1, "unexpected character")},
    {"1e+", refused(0, "unexpected character")},
    {"-a", refused(0, "unexpected character")},
    {"1-2", refused(0, "unexpected character")},
    {"--1", refused(0, "unexpected character")},
    {"1e999", refused(0, "unexpected character")},
    {"[-1e999]", refused(1, "unexpected character")},
    {"[1,]", refused(3, "unexpected character")},
    {"[1,", refused(3, "unexpected end")},
    {"[1", refused(2, "unterminated array")},
    {"[1 2]", refused(3, R"(expected "]")")},
    {"]", refused(0, "unexpected character")},
    {R"({"a":1,})", refused(7, R"(expected """)")},
    {R"({"a":1 "b":2})", refused(7, R"(expected "}")")},
    {R"({"a" 1})", refused(5, R"(expected ":")")},
    {R"({"a":})", refused(5, "unexpected character")},
    {R"({"a":1)", refused(6, "unterminated object")},
    {"{", refused(1, R"(expected """)")},
    {"{,}", refused(1, R"(expected """)")},
    {"{a:1}", refused(1, R"(expected """)")},
    {"{} x", refused(3, "unexpected trailing content")},
    {"1 2", refused(2, "unexpected trailing content")},
    {"truex", refused(4, "unexpected trailing content")},
    {"[truex]", refused(5, R"(expected "]")")},
    {"tru", refused(0, "expected true")},
    {"[fals]", refused(1, "expected false")},
    {"nul", refused(0, "expected null")},
    {"\"abc", refused(4, "unterminated string")},
    {"\"a\\", refused(3, "bad escape")},
    {"\"\xC3", refused(2, "unterminated string")},
    {R"("\u12")", refused(3, "bad \\u escape")},
    {R"("\u12G4")", refused(3, "bad \\u escape")},
    {R"("\u12)", refused(3, "bad \\u escape")},
    {R"("\ud83d\uZZZZ")", refused(9, "bad \\u escape")},
    {R"("\ud83d)", refused(3, "bad \\u escape")},
    {std::string(513, '[') + std::string(513, ']'), refused(512, "it nests more than 512 levels deep")},
    {"{\"a\":" + std::string(512, '[') + std::string(512, ']') + "}", refused(516, "it nests more than 512 levels deep")},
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
        EXPECT_EQ(error.reason(), R"(expected ":")");
        EXPECT_EQ(error.offset(), 5);
    }
}

} // namespace
} // namespace zoetra
