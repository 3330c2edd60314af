#include "kit/core/text/Contrast.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using hexColor::read;
using hexColor::written;

TEST(Contrast, ratiosFollowTheRelativeLuminances)
{
    const struct {
        const char *a, *b;
        double ratio;
    } cases[] = {
        {"#000000", "#ffffff", 21}, {"#ffffff", "#000000", 21}, {"#777777", "#777777", 1},
        {"#767676", "#ffffff", 4.54}, {"#111111", "#0f1020", 1.0}, {"#ffffff", "#0f1020", 18.83},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(contrast::ratio(read(c.a), read(c.b)), c.ratio, 0.05) << c.a << " on " << c.b;
}

TEST(Contrast, theReadableInkIsThePreferredOneWhenItReadsElseTheStrongerOfBlackAndWhite)
{
    const struct {
        const char* ground;
        std::optional<const char*> preferred;
        const char* ink;
    } cases[] = {
        {"#0f1020", "#111111", "#ffffff"},   // the built-in default on the sample's night: white
        {"#0f1020", "#f2c94c", "#f2c94c"},   // a light brand ink reads there
        {"#0f1020", std::nullopt, "#ffffff"},
        {"#ffffff", std::nullopt, "#0f0f10"},
        {"#ffffff", "#ffffff", "#0f0f10"},   // white on white: never
        {"#ffffff", "#767676", "#767676"},   // just readable
        {"#ffffff", "#777777", "#0f0f10"},   // just not
        {"#808080", std::nullopt, "#0f0f10"},
    };
    for (const auto& c : cases) {
        const auto preferred = c.preferred ? std::optional(read(*c.preferred)) : std::nullopt;
        EXPECT_EQ(written(contrast::readableInk(read(c.ground), preferred)), c.ink)
            << c.preferred.value_or("none") << " on " << c.ground;
    }
}

} // namespace
} // namespace zoetra
