#include "kit/core/text/HexColor.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using hexColor::RGB;

RGB bytes(int red, int green, int blue) { return {red / 255.0, green / 255.0, blue / 255.0}; }

struct ReadCase {
    const char* name;
    std::string text;
    RGB expected;
};

/// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }


const ReadCase readCases[] = {
    {"sixDigits", "#0F0F10", bytes(15, 15, 16)},
    {"lowerCaseWithoutHash", "0f0f10", bytes(15, 15, 16)},
    {"spacesAround", "  #0F0F10  ", bytes(15, 15, 16)},
    {"tabsAround", "\t#0F0F10\t", bytes(15, 15, 16)},
    {"noBreakSpaceAround", "\xC2\xA0#0F0F10\xE2\x80\x83", bytes(15, 15, 16)},
    {"threeDigits", "#abc", bytes(0xaa, 0xbb, 0xcc)},
    {"threeDigitsWithoutHash", "abc", bytes(0xaa, 0xbb, 0xcc)},
    {"hashesBetweenDigits", "#a#b#c", bytes(0xaa, 0xbb, 0xcc)},
    {"leadingPlusIsNoDigit", "+ff", bytes(0, 0, 0xff)},
    {"leadingPlusMakesFourCharactersNotTheShortForm", "+abc", bytes(0x00, 0x0a, 0xbc)},
    {"hashesAroundAPlusAreRemovedFirst", "#+#abc", bytes(0x00, 0x0a, 0xbc)},
    {"leadingPlusOnSixDigits", "+0000ff", bytes(0, 0, 0xff)},
    {"oneDigit", "f", bytes(0, 0, 0x0f)},
    {"fiveDigitsReadAsANumber", "12345", bytes(0x01, 0x23, 0x45)},
    {"eightDigitsIgnoreTheHighBits", "#11223344", bytes(0x22, 0x33, 0x44)},
    {"sixteenDigitsFit", "ffffffffff123456", bytes(0x12, 0x34, 0x56)},
    {"seventeenDigitsOverflow", "1ffffffffff123456", bytes(0, 0, 0)},
    {"empty", "", bytes(0, 0, 0)},
    {"onlyHash", "#", bytes(0, 0, 0)},
    {"notHexadecimal", "#ggg", bytes(0, 0, 0)},
    {"colourName", "red", bytes(0, 0, 0)},
    {"minusSign", "-1", bytes(0, 0, 0)},
    {"twoPlusSigns", "++ff", bytes(0, 0, 0)},
    {"trailingLineFeed", "#ffffff\n", bytes(0, 0, 0)},
    {"spaceInside", "#ff ffff", bytes(0, 0, 0)},
    {"hexadecimalPrefix", "0xff", bytes(0, 0, 0)},
};

class HexColorRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(HexColorRead, givesTheColourOrBlack)
{
    EXPECT_EQ(hexColor::read(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, HexColorRead, ::testing::ValuesIn(readCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HexColorWrite, isAHashAndSixLowerCaseDigits)
{
    EXPECT_EQ(hexColor::written(hexColor::read("#0F0F10")), "#0f0f10");
    EXPECT_EQ(hexColor::written(hexColor::read("#ABC")), "#aabbcc");
    EXPECT_EQ(hexColor::written(hexColor::read("nonsense")), "#000000");
    EXPECT_EQ(hexColor::written({0.2, 0.47, 0.96}), "#3378f5");
}

TEST(HexColorWrite, roundsHalvesAwayFromZeroAndKeepsWithinAByte)
{
    EXPECT_EQ(hexColor::written({0.5, 0, 0}), "#800000"); // 127.5 rounds up
    EXPECT_EQ(hexColor::written({0.5 - 1e-9, 0, 0}), "#7f0000");
    EXPECT_EQ(hexColor::written({1.2, -0.1, 1}), "#ff00ff");
}

TEST(HexColorWrite, readsBackEverySixDigitText)
{
    for (int value = 0; value < 256; ++value) {
        const RGB color = bytes(value, 255 - value, value / 2);
        EXPECT_EQ(hexColor::read(hexColor::written(color)), color) << value;
    }
}

} // namespace
} // namespace zoetra
