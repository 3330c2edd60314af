#include "app/views/kit/ColorText.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(ColorText, readsLikeTheDocumentsAndWritesSixLowerCaseDigits)
{
    EXPECT_EQ(colorText::color(" #0F0F10\t"), QColor(15, 15, 16));
    EXPECT_EQ(colorText::color("+ff"), QColor(0, 0, 255)) << "a plus sign, then the blue byte";
    EXPECT_EQ(colorText::color("red"), QColor(0, 0, 0)) << "Qt would read a colour name";
    EXPECT_EQ(colorText::color("#ffffff\n"), QColor(0, 0, 0));
    EXPECT_EQ(colorText::hex(QColor(15, 15, 16)), "#0f0f10");
    EXPECT_EQ(colorText::hex(QColor(255, 0, 0, 10)), "#ff0000") << "opacity dropped";
    EXPECT_EQ(colorText::hex(QColor::fromHsvF(0, 1, 1)), "#ff0000") << "other colour models convert to RGB";
    EXPECT_EQ(colorText::hex(QColor::fromRgbF(0.5f, 0, 0)), "#800000");
    EXPECT_EQ(colorText::hex(QColor()), "#000000") << "no RGB components";
    EXPECT_EQ(colorText::hex(colorText::color("#AbCdEf")), "#abcdef");
}

} // namespace
} // namespace zoetra
