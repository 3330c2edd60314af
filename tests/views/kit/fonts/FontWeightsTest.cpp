#include "app/views/kit/fonts/FontWeights.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace zoetra {
namespace {

TEST(FontWeights, namesTheNearestRowWithTiesToTheLighter)
{
    struct Case {
        double css;
        const char* name;
    };
    const Case cases[] = {
        {0, "Thin"},       {100, "Thin"},     {150, "Thin"},      {151, "Extra Light"}, {400, "Regular"},
        {450, "Regular"},  {451, "Medium"},   {600, "Semibold"},  {850, "Heavy"},       {900, "Black"},
        {1000, "Black"},   {-50, "Thin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fontWeights::name(c.css), c.name) << c.css;
}

TEST(FontWeights, drawsCssWeightsWithTiesToTheHeavier)
{
    struct Case {
        double css;
        QFont::Weight weight;
    };
    const Case cases[] = {
        {0, QFont::Thin},          {100, QFont::Thin},       {149, QFont::Thin},
        {150, QFont::ExtraLight},  {200, QFont::ExtraLight}, {249, QFont::ExtraLight},
        {250, QFont::Light},       {349, QFont::Light},      {350, QFont::Normal},
        {449, QFont::Normal},      {450, QFont::Medium},     {549, QFont::Medium},
        {550, QFont::DemiBold},    {650, QFont::Bold},       {749, QFont::Bold},
        {750, QFont::ExtraBold},   {849, QFont::ExtraBold},  {850, QFont::Black},
        {1000, QFont::Black},      {std::numeric_limits<double>::quiet_NaN(), QFont::Black},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fontWeights::qtWeight(c.css), c.weight) << c.css;
}

} // namespace
} // namespace zoetra
