#include "kit/core/json/JSONValue.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(JSONValueDuplicateKeys, keepsTheLastMemberUnlessTheFirstIsAsked)
{
    const char* text = R"({"a": 1, "b": {"c": "x", "c": "y"}, "a": 2, "e\u0301": 3, "é": 4})";
    const JSONValue last = JSONValue::decode(text);
    EXPECT_EQ(last, JSONValue::decode(R"({"a": 2, "b": {"c": "y"}, "é": 4})"));
    const JSONValue first = JSONValue::decode(text, JSONValue::DuplicateKeys::keepFirst);
    EXPECT_EQ(first, JSONValue::decode(R"({"a": 1, "b": {"c": "x"}, "é": 3})"));
}

} // namespace
} // namespace zoetra
