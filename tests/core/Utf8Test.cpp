#include "kit/core/text/Utf8.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD

struct RepairCase {
    const char* name;
    std::string input;
    std::string expected;
};

TEST(Utf8, repairReplacesEachMaximalIllFormedSubpart)
{
    const RepairCase cases[] = {
        {"ascii", "plain", "plain"},
        {"two-byte", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"four-byte", "\xF0\x9F\x8E\xAC", "\xF0\x9F\x8E\xAC"},
        {"stray continuation", "a\x80z", "a" + R + "z"},
        {"truncated at end", "a\xE2\x82", "a" + R},
        {"truncated before ascii", "\xE2\x82z", R + "z"},
        {"overlong", "\xC0\xAF", R + R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"invalid lead", "\xFF", R},
        {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::repaired(c.input), c.expected) << c.name;
        EXPECT_TRUE(utf8::isValid(utf8::repaired(c.input))) << c.name;
        EXPECT_EQ(utf8::isValid(c.input), c.input == c.expected) << c.name;
    }
}

} // namespace
} // namespace zoetra
