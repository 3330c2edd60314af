#include "kit/core/text/Numbers.hpp"

#include <QCoreApplication>
#include <clocale>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

struct FormatCase {
    double value;
    std::string shortest;
    std::string fixed2;
};

const FormatCase formatCases[] = {
    {0.1, "0.1", "0.10"},
    {1.5, "1.5", "1.50"},
    {-0.0, "-0", "-0.00"},
    {120, "120", "120.00"},
    {1e21, "1e+21", "1000000000000000000000.00"},
    {0.30000000000000004, "0.30000000000000004", "0.30"},
    {2.675, "2.675", "2.67"}, // 2.675 is 2.67499999... in binary
    {5e-324, "5e-324", "0.00"},
};

// The process locale is switched the way Qt switches it for a German user; the
// texts must not change.
class LocaleFreeNumbers : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_NE(QCoreApplication::instance(), nullptr);
        previous_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, GetParam()))
            GTEST_SKIP() << "locale " << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

private:
    std::string previous_;
};

TEST_P(LocaleFreeNumbers, formatAndParseIgnoreTheProcessLocale)
{
    for (const auto& c : formatCases) {
        EXPECT_EQ(numbers::shortest(c.value), c.shortest);
        EXPECT_EQ(numbers::fixed(c.value, 2), c.fixed2);
        if (c.value != 0) {
            EXPECT_EQ(numbers::parseDouble(c.shortest), c.value) << c.shortest;
        }
    }
    EXPECT_EQ(numbers::integer(-1234567), "-1234567");
    EXPECT_EQ(numbers::parseDouble("1.5"), 1.5);
    EXPECT_EQ(numbers::parseDouble("1,5"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleFreeNumbers, ::testing::Values("C", "de_DE.UTF-8"));

TEST(Numbers, strictParsingRefusesPartialOverflowingAndNonFiniteText)
{
    for (const char* bad : {"", " 1", "1 ", "1x", "+1", "1e999", "-1e999", "inf", "nan", "0x10", "."})
        EXPECT_EQ(numbers::parseDouble(bad), std::nullopt) << '"' << bad << '"';
    for (const char* bad : {"", "1.0", "99999999999999999999", " 3", "3 "})
        EXPECT_EQ(numbers::parseInteger(bad), std::nullopt) << '"' << bad << '"';
    EXPECT_EQ(numbers::parseDouble("-2.5e3"), -2500.0);
    EXPECT_EQ(numbers::parseInteger("-42"), -42);
}

TEST(Numbers, aCountTakesTheSingularOnlyForOne)
{
    const std::pair<long long, const char*> cases[] = {{0, "0 phrases"}, {1, "1 phrase"}, {2, "2 phrases"},
                                                       {-1, "-1 phrases"}, {11, "11 phrases"}, {1001, "1001 phrases"}};
    for (const auto& [count, expected] : cases)
        EXPECT_EQ(numbers::counted(count, "phrase", "phrases"), expected) << count;
}

} // namespace
} // namespace zoetra
