/*
 * Checks the inspector's decisions as plain function calls, without building a widget. For number
 * fields the tests follow a value through a drag, through formatting to shown text, and back from
 * typed text to a number. Colour text, the choice between a row and a menu of options, easing
 * curves and asset paths are covered the same way, with inputs set against expected results. Input
 * that a rule refuses comes back as an empty optional, so the tables hold both accepted and
 * refused cases. The tests share two constants for non-finite numbers, and just the asset tests
 * need a fixture.
 */
#include "app/views/inspector/ColorFieldText.hpp"
#include "app/views/inspector/EasingCurve.hpp"
#include "app/views/inspector/OptionPickerRule.hpp"
#include "app/views/inspector/ProjectAssets.hpp"
#include "app/views/inspector/ScrubNumbers.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include "tests/testing/Files.hpp"
#include "tests/testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zoetra {
namespace {

using scrubNumbers::Range;
using scrubNumbers::Style;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The result is start + dx * step / 2, with ten times that movement under Shift, rounded to a
// multiple of the step and then held to the range. For 0.37, one point and a step of 0.1 that is
// 0.37 + 0.05 = 0.42, which rounds to 0.4. The rounding applies even when dx is 0, so a start of
// 0.5 with step 1 becomes 1.
TEST(ScrubNumbers, aDragMovesHalfAStepPerPointToAWholeMultipleOfTheStepWithinTheRange)
{
    struct Case {
        const char* what;
        // dx is the whole distance from where the drag began, not the movement since the last
        // event. That is why a drag that went far past the bound leaves it at once on the way
        // back: 5 - 8 / 2 = 1, whatever came before.
        double start, dx;
        bool shift;
        double step;
        std::optional<Range> range;
        double expected;
    };
    const Case cases[] = {
        {"raw 0.42 rounds to the step", 0.37, 1, false, 0.1, {}, 0.4},
        {"two points make one step", 5, 2, false, 1, {}, 6},
        {"Shift: one point makes five steps", 5, 1, true, 1, {}, 10},
        {"left is negative", 5, -4, false, 1, {}, 3},
        {"far left stops at the bound", 5, -100, false, 1, Range{0, 10}, 0},
        {"ten points left already reaches it", 5, -10, false, 1, Range{0, 10}, 0},
        {"back to 8 points left leaves it at once", 5, -8, false, 1, Range{0, 10}, 1},
        {"far right stops at the upper bound", 5, 100, false, 1, Range{0, 10}, 10},
        {"a start between steps lands on a multiple", 0.5, 0, false, 1, {}, 1},
        {"halves away from zero below zero too", -0.5, 0, false, 1, {}, -1},
    };
    for (const Case& c : cases) {
        const std::optional<double> value = scrubNumbers::scrubbed(c.start, c.dx, c.shift, c.step, c.range);
        // The optional must hold a value before the next line dereferences it, so this check ends
        // the test instead of continuing.
        ASSERT_TRUE(value) << c.what;
        // Multiples of a step such as 0.1 have no exact binary form, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(*value, c.expected, 1e-12) << c.what;
    }
}

// An empty result means the drag leaves the stored number alone. A range does not rescue a NaN
// start, since clamping cannot turn it into a number. The last case starts from finite arguments,
// but 1e10 points under Shift at a step of 1e300 move by 5e310, beyond what a double can hold.
TEST(ScrubNumbers, aDragSetsNothingThatIsNotFinite)
{
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"step 0", scrubNumbers::scrubbed(1, 10, false, 0, {})},
        {"negative step", scrubNumbers::scrubbed(1, 10, false, -1, {})},
        {"step NaN", scrubNumbers::scrubbed(1, 10, false, notANumber, {})},
        {"infinite step", scrubNumbers::scrubbed(1, 10, false, infinity, {})},
        {"start NaN", scrubNumbers::scrubbed(notANumber, 10, false, 1, Range{0, 10})},
        {"infinite start", scrubNumbers::scrubbed(infinity, 10, false, 1, {})},
        {"overflowing step product", scrubNumbers::scrubbed(1e308, 1e10, true, 1e300, {})},
    };
    for (const auto& [what, value] : cases)
        EXPECT_FALSE(value) << what;
}

// Percent multiplies by 100 and rounds halves away from zero, so 0.125 gives 12.5 and then 13%.
// Seconds show two decimals even at a step of 0.1, while a plain number takes as many decimals as
// its step needs: none for 1, one for 0.1, two for 0.05, three for 0.005. A value that rounds to
// zero loses its minus sign. 1e20 does not fit a 64-bit integer, so the digits cannot come from a
// cast to one.
TEST(ScrubNumbers, formatsByStyleAndStepWithoutTheLocale)
{
    struct Case {
        double value;
        Style style;
        double step;
        const char* text;
    };
    const Case cases[] = {
        {0.5, Style::percent, 0.01, "50%"},
        {0.125, Style::percent, 0.01, "13%"},
        {44.5, Style::degrees, 1, "45°"},
        {-44.5, Style::degrees, 1, "-45°"},
        {1.5, Style::seconds, 0.1, "1.50s"},
        {10.4, Style::number, 1, "10"},
        {-0.4, Style::number, 1, "0"},
        {1234567, Style::pixels, 1, "1234567"},
        {0.4, Style::number, 0.1, "0.4"},
        {1.2, Style::number, 0.05, "1.20"},
        {1.2344, Style::number, 0.005, "1.234"},
        {2, Style::number, 0.01, "2.00"},
        // What only a hand-written document can hold.
        {1e20, Style::number, 1, "100000000000000000000"},
        {-1e19, Style::degrees, 1, "-10000000000000000000°"},
        {infinity, Style::percent, 0.01, "∞%"},
        {-infinity, Style::number, 1, "-∞"},
        {notANumber, Style::seconds, 0.1, "NaNs"},
        {notANumber, Style::number, 0.1, "NaN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrubNumbers::format(c.value, c.style, c.step), c.text) << c.value;
}

TEST(ScrubNumbers, typedTextCommitsTheNumberItReadsAsOrNothing)
{
    // Four hundred nines exceed the largest double, about 1.8e308. The string is declared ahead of
    // the table because the table keeps just a pointer to its characters.
    const std::string tooLarge(400, '9');
    struct Case {
        const char* typed;
        Style style;
        std::optional<Range> range;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"75", Style::percent, Range{0, 1}, 0.75},
        {"75%", Style::percent, Range{0, 1}, 0.75},
        {"150", Style::percent, Range{0, 1}, 1},
        {"-30°", Style::degrees, Range{-360, 360}, -30},
        {"2,25", Style::seconds, {}, 2.25},
        {"1 000", Style::number, {}, 1000},
        {"1e3", Style::number, {}, 13},
        {".5", Style::number, {}, 0.5},
        {"5.", Style::number, {}, 5},
        {"-0.25", Style::number, Range{0, 1}, 0},
        {"1,000.5", Style::number, {}, std::nullopt},
        {"abc", Style::number, {}, std::nullopt},
        {"-", Style::number, {}, std::nullopt},
        {".", Style::number, {}, std::nullopt},
        {"", Style::number, {}, std::nullopt},
        {"1-2", Style::number, {}, std::nullopt},
        {"--1", Style::number, {}, std::nullopt},
        {tooLarge.c_str(), Style::number, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> value = scrubNumbers::committed(c.typed, c.style, c.range);
        // Comparing presence first covers the refused cases and guards the dereferences below.
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << '"' << c.typed << '"';
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.expected) << '"' << c.typed << '"';
        }
    }
}

// Formatting loses digits, and reading the text back cannot restore them: 0.125 shows as 13% and
// returns as 0.13. The style has to be the same both ways, or the percentage would not be divided
// by 100 again.
TEST(ScrubNumbers, theShownTextCommitsAsTheRoundedValue)
{
    // Focusing a field and leaving it commits what it shows.
    const std::tuple<double, Style, double, double> cases[] = {
        {10.4, Style::number, 1, 10},
        {0.125, Style::percent, 0.01, 0.13},
        {1.234, Style::seconds, 0.1, 1.23},
    };
    for (const auto& [value, style, step, expected] : cases) {
        const std::optional<double> back = scrubNumbers::committed(scrubNumbers::format(value, style, step), style, {});
        ASSERT_TRUE(back);
        EXPECT_DOUBLE_EQ(*back, expected);
    }
}

// Spaces and a leading hash are ignored, then the count of digits decides. Three digits stay
// three, so "F80" is stored as "#f80" and not widened to six. Four digits are refused, as is a
// "0x" prefix, because x is not a hex digit.
TEST(ColorFieldText, keepsExactlyThreeOrSixHexDigitsInLowerCase)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"#FF8800", "#ff8800"},  {"ff 88 00", "#ff8800"}, {"F80", "#f80"},         {"FF88", std::nullopt},
        {"0xFF8800", std::nullopt}, {"", std::nullopt},    {"GG8800", std::nullopt}, {" #aBc ", "#abc"},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(colorFieldText::committed(typed), expected) << typed;
}

TEST(ColorFieldText, showsTheStoredTextUpperCasedWithoutHash)
{
    EXPECT_EQ(colorFieldText::shown("#ff8800"), "FF8800");
    EXPECT_EQ(colorFieldText::shown("#f80"), "F80");
    // Showing does not validate: a stored colour name appears in capitals, although committed()
    // would refuse that text.
    EXPECT_EQ(colorFieldText::shown("red"), "RED");
}

// One option without a symbol is enough to force the menu, as "start" does beside "left". Symbols
// are looked up by exact case, so "Left" has none. An empty list counts as a row because no option
// in it breaks the rule.
TEST(OptionPickerRule, aRowForAtMostFourOptionsThatAllHaveSymbolsElseAMenu)
{
    const std::pair<QStringList, bool> cases[] = {
        {{"left", "center", "right"}, true},
        {{"left", "center", "right", "justify"}, true},
        {{"left", "center", "right", "justify", "top"}, false},
        {{"left", "start"}, false},
        {{"Left"}, false},
        {{}, true},
    };
    for (const auto& [options, row] : cases)
        EXPECT_EQ(optionPickerRule::showsRow(options), row) << options.join(',').toStdString();
}

// Ties two tables together: an option mapped to a symbol that the icon set lacks would fail here.
// The symbol's name need not equal the option's, as "ellipse" shows.
TEST(OptionPickerRule, everyOptionSymbolHasAnIcon)
{
    for (const char* option :
         {"left", "center", "right", "justify", "top", "middle", "bottom", "rectangle", "ellipse", "contain", "cover"}) {
        const std::optional<QString> symbol = optionPickerRule::symbol(option);
        ASSERT_TRUE(symbol) << option;
        EXPECT_TRUE(symbols::has(*symbol)) << symbol->toStdString();
    }
    EXPECT_EQ(optionPickerRule::symbol("ellipse"), "circle");
}

TEST(EasingCurve, everyCurveStartsAtExactlyZeroAndEndsAtExactlyOne)
{
    for (const std::string_view name : easingCurve::named) {
        // The start of easeOutBack may carry a rounding error, so that name has only the 1e-15
        // check below. At the end it must be exactly 1 like the others.
        if (name != "easeOutBack") {
            EXPECT_EQ(easingCurve::value(name, 0), 0) << name;
        }
        EXPECT_NEAR(easingCurve::value(name, 0), 0, 1e-15) << name;
        EXPECT_EQ(easingCurve::value(name, 1), 1) << name;
    }
}

// Expected values follow from the formulas: easeInOutQuad at 0.25 is 2 * 0.0625 = 0.125, and
// easeOutCubic at 0.5 is 1 - 0.125 = 0.875. Unknown names fall back to linear, and names are
// matched by exact case, so "EaseInQuad" gives 0.5 where the real curve would give 0.25.
TEST(EasingCurve, valuesInsideTheCurves)
{
    const std::tuple<const char*, double, double, double> cases[] = {
        {"easeInOutQuad", 0.5, 0.5, 0},
        {"easeInOutExpo", 0.5, 0.5, 0},
        {"easeInOutCubic", 0.5, 0.5, 0},
        {"easeInOutQuad", 0.25, 0.125, 1e-15},
        {"easeOutCubic", 0.5, 0.875, 1e-15},
        {"easeOutBack", 0.58, 1.100, 0.001},
        {"standard", 0.5, 0.878, 0.001},
        {"emphasized", 0.5, 0.950, 0.001},
        // Nothing is clamped.
        {"linear", 1.5, 1.5, 0},
        {"easeInQuad", -1, 1, 0},
        {"springy", 0.3, 0.3, 0},
        {"EaseInQuad", 0.5, 0.5, 0},
    };
    for (const auto& [name, t, expected, tolerance] : cases)
        EXPECT_NEAR(easingCurve::value(name, t), expected, tolerance) << name << " at " << t;
}

TEST(EasingCurve, easeOutBackPeaksNearAboutFiftyEightHundredths)
{
    double peak = 0;
    double peakAt = 0;
    for (int step = 0; step <= 1000; ++step) {
        // Dividing the counter each time keeps rounding errors from adding up over the 1001
        // samples.
        const double t = step / 1000.0;
        if (easingCurve::value("easeOutBack", t) > peak) {
            peak = easingCurve::value("easeOutBack", t);
            peakAt = t;
        }
    }
    EXPECT_NEAR(peak, 1.100, 0.001);
    EXPECT_NEAR(peakAt, 0.58, 0.01);
}

TEST(EasingCurve, titlesFromTheTableElseHumanized)
{
    EXPECT_EQ(easingCurve::title("easeInQuad"), "Quad In");
    EXPECT_EQ(easingCurve::title("easeInOutExpo"), "Expo In-Out");
    EXPECT_EQ(easingCurve::title("springy"), "Springy");
    EXPECT_EQ(easingCurve::title("bounceOut"), "Bounce out");
    EXPECT_EQ(easingCurve::offered.size(), 14u);
    // A name left out of the offered list still has a title and a value, as the checks on
    // easeInQuad above show.
    EXPECT_EQ(std::count(easingCurve::offered.begin(), easingCurve::offered.end(), "easeInQuad"), 0);
}

class ProjectAssetsFolder : public ::testing::Test {
protected:
    // The project sits one level below the temporary folder, so a path that climbs out by one step
    // still points inside that folder.
    std::filesystem::path root() const { return project_.path() / "project"; }
    test::TemporaryFolder project_;
};

// The test creates no files, so the answer depends on the path's text and not on what exists. A
// path is refused when it is absolute or has an empty, "." or ".." component, even where it would
// still end inside the root, as "assets/./logo.png" does. A trailing slash counts as an empty last
// component.
TEST_F(ProjectAssetsFolder, readsOnlyPathsWhoseEveryComponentIsSafe)
{
    EXPECT_EQ(projectAssets::file(root(), "assets/logo.png"), root() / "assets" / "logo.png");
    EXPECT_EQ(projectAssets::file(root(), "logo.png"), root() / "logo.png");
    for (const char* unsafe : {"", "../secret.png", "assets/../../secret.png", "/etc/passwd", "assets//logo.png",
                               "assets/./logo.png", "assets/"})
        EXPECT_EQ(projectAssets::file(root(), unsafe), std::nullopt) << unsafe;
}

} // namespace
} // namespace zoetra
