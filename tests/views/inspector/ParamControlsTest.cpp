/*
 * Pins down how a parameter's spec decides the way it is edited, without creating any control. The
 * spec's kind, key, label and bounds select the control, its number settings, its icon and its
 * place in the group, and the stored value adds what the control shows at first. Values of the
 * wrong type are part of the contract: each kind has its own fallback. The tests build their specs
 * through one helper and vary just the part that the rule in question reads.
 */
#include "app/views/inspector/ParamControls.hpp"

#include <gtest/gtest.h>

namespace zoetra::paramControlsTest {
namespace {

using paramControls::Control;
using Kind = ParamSpec::Kind;
using scrubNumbers::Range;
using scrubNumbers::Style;

// The bounds come before the label and default here, unlike in ParamSpec::make, so that short
// calls can stop after the kind or the bounds. Leaving a bound out means the spec has none, which
// differs from a bound of 0.
ParamSpec spec(std::string key, Kind kind, std::optional<double> min = {}, std::optional<double> max = {},
               std::string label = "Label", JSONValue defaultValue = {})
{
    return ParamSpec::make(std::move(key), kind, std::move(label), std::move(defaultValue), min, max);
}

// Text and colours accept just text, booleans accept just a boolean, and numbers also accept text
// that reads as one, so "12.5" becomes 12.5 while the text "true" leaves a toggle off. Anything
// else falls back by kind: empty text, 0, weight 400, black, "linear" or the first option.
TEST(ParamControls, eachKindGetsItsControlAndReadsOnlyTheCaseItExpects)
{
    ParamSpec options = spec("align", Kind::enumeration);
    // Options are set afterwards because the helper does not take them.
    options.options = {"left", "center"};
    struct Case {
        const char* name;
        ParamSpec spec;
        JSONValue value;
        Control control;
        std::string text = {};
        double number = 0;
        bool on = false;
        // Cases that leave this out expect a caption. The exceptions are the string parameter with
        // the key "text", which stands bare, and toggles.
        bool captioned = true;
    };
    const Case cases[] = {
        {"the text parameter bare", spec("text", Kind::string), "Hello", Control::textArea, "Hello", 0, false, false},
        {"another string captioned", spec("subtitle", Kind::string), "Sub", Control::textArea, "Sub"},
        {"a number in a string parameter", spec("subtitle", Kind::string), 3.0, Control::textArea, ""},
        {"a number", spec("count", Kind::number), 12.0, Control::numberField, "", 12},
        {"a numeric text", spec("count", Kind::number), "12.5", Control::numberField, "", 12.5},
        {"an unreadable number", spec("count", Kind::number), true, Control::numberField, "", 0},
        {"a weight", spec("fontWeight", Kind::number, 100, 900), 700.0, Control::weightPicker, "", 700},
        {"an unreadable weight", spec("fontWeight", Kind::number, 100, 900), "bold", Control::weightPicker, "", 400},
        {"a boolean", spec("loop", Kind::boolean), true, Control::toggle, "", 0, true, false},
        {"a boolean stored as text", spec("loop", Kind::boolean), "true", Control::toggle, "", 0, false, false},
        {"a colour", spec("fill", Kind::color), "#ff8800", Control::colorField, "#ff8800"},
        {"a colour with a number default", spec("fill", Kind::color), 5.0, Control::colorField, "#000000"},
        {"an easing", spec("ease", Kind::easing), "easeOut", Control::easingPicker, "easeOut"},
        {"an easing of no text", spec("ease", Kind::easing), nullptr, Control::easingPicker, "linear"},
        {"an option", options, "center", Control::optionPicker, "center"},
        {"an option of no text", options, 1.0, Control::optionPicker, "left"},
        {"an enum without options", spec("mode", Kind::enumeration), nullptr, Control::optionPicker, ""},
        {"an image", spec("src", Kind::asset), "assets/a.png", Control::assetField, "assets/a.png"},
        {"an image of no text", spec("src", Kind::asset), false, Control::assetField, ""},
        {"a font", spec("font", Kind::font), "Inter", Control::fontPicker, "Inter"},
        {"a font of no text", spec("font", Kind::font), nullptr, Control::fontPicker, ""},
    };
    for (const Case& c : cases) {
        // Adds the case's name to each failure below, since the bare values would not tell which
        // row failed.
        SCOPED_TRACE(c.name);
        const auto made = paramControls::controlFor(c.spec, c.value);
        EXPECT_EQ(made.control, c.control);
        EXPECT_EQ(made.text, c.text);
        EXPECT_EQ(made.number, c.number);
        EXPECT_EQ(made.on, c.on);
        EXPECT_EQ(made.captioned, c.captioned);
    }
}

// A step in the spec wins. Otherwise a span of more than 20 gives 1 and a smaller one 0.01, so 0
// to 21 steps by 1 but 0 to 20 by 0.01. With no bounds at all the step is 1. A range needs both
// bounds in ascending order; a single bound or a reversed pair gives none, though the step is
// still 0.01 in those cases.
TEST(ParamControls, numberFieldsTakeTheirStepRangeAndStyleFromTheSpec)
{
    struct Case {
        const char* name;
        ParamSpec spec;
        double step;
        std::optional<Range> range;
        Style style = Style::number;
    };
    ParamSpec stepped = spec("count", Kind::number, 0, 10);
    // Without this, the span of 10 would give 0.01, so the case shows that the spec's own step
    // comes first.
    stepped.step = 5;
    const Case cases[] = {
        {"no bounds", spec("count", Kind::number), 1, std::nullopt},
        {"0 to 1", spec("count", Kind::number, 0, 1), 0.01, Range{0, 1}},
        {"0 to 20 is not above 20", spec("count", Kind::number, 0, 20), 0.01, Range{0, 20}},
        {"0 to 21", spec("count", Kind::number, 0, 21), 1, Range{0, 21}},
        {"min above max", spec("count", Kind::number, 10, 2), 0.01, std::nullopt},
        {"only a max of 10", spec("count", Kind::number, std::nullopt, 10), 0.01, std::nullopt},
        {"only a min of 90", spec("count", Kind::number, 90), 0.01, std::nullopt},
        {"its own step", stepped, 5, Range{0, 10}},
        {"seconds", spec("size", Kind::number, 0, 5, "Hold (s)"), 0.01, Range{0, 5}, Style::seconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto field = paramControls::numberField(c.spec);
        EXPECT_EQ(field.step, c.step);
        // Stops the test before the bounds of an empty range are read.
        ASSERT_EQ(field.range.has_value(), c.range.has_value());
        if (c.range) {
            EXPECT_EQ(field.range->lower, c.range->lower);
            EXPECT_EQ(field.range->upper, c.range->upper);
        }
        EXPECT_EQ(field.style, c.style);
    }
}

// Both conditions are needed: a key that names a weight, in any case of letters, and a maximum of
// at least 800. A missing maximum counts as not reaching it, and "fontSize" up to 900 stays a
// number field.
TEST(ParamControls, onlyAWeightDeclaredUpToAtLeast800GetsTheWeightPicker)
{
    struct Case {
        const char* key;
        std::optional<double> max;
        bool weightPicker;
    };
    const Case cases[] = {
        {"fontWeight", 900, true},   {"FONTWEIGHT", 800, true}, {"weight", 1000, true},
        {"fontWeight", 700, false},  {"fontWeight", {}, false}, {"fontSize", 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " up to " + (c.max ? std::to_string(*c.max) : "no max"));
        EXPECT_EQ(paramControls::usesWeightPicker(spec(c.key, Kind::number, 100, c.max)), c.weightPicker);
        // The second check makes sure controlFor() follows the same rule, so the two cannot drift
        // apart.
        EXPECT_EQ(paramControls::controlFor(spec(c.key, Kind::number, 100, c.max), 400.0).control,
                  c.weightPicker ? Control::weightPicker : Control::numberField);
    }
}

// The order of the rules matters where a key contains several words. "sizeWidth" takes the size
// icon, "lineHeight" the line icon before the height one, "rowGap" the gap icon, and "blurRadius"
// the radius icon. A label marked "(s)" comes before the key, so "size" labelled "Hold (s)" gets
// the timer. Case is ignored, and a key with no known word, such as "count", gets the sliders.
TEST(ParamControls, iconsFollowTheFirstMatchingWordOfTheKey)
{
    struct Case {
        const char* key;
        const char* label;
        const char* symbol;
    };
    const Case cases[] = {
        {"size", "Hold (s)", "timer"},
        {"entranceDelay", "Delay", "timer"},
        {"staggerMs", "Stagger", "timer"},
        {"sizeWidth", "Size", "textformat.size"},
        {"letterSpacing", "Tracking", "character.cursor.ibeam"},
        {"lineHeight", "Line height", "text.line.first.and.arrowtriangle.forward"},
        {"boxWidth", "Width", "arrow.left.and.right"},
        {"height", "Height", "arrow.up.and.down"},
        {"cornerRadius", "Corner radius", "square.dashed"},
        {"rowGap", "Row gap", "rectangle.split.3x1"},
        {"rows", "Rows", "rectangle.split.1x2"},
        {"opacity", "Opacity", "circle.lefthalf.filled"},
        {"ALPHA", "Alpha", "circle.lefthalf.filled"},
        {"rotation", "Rotation", "rotate.right"},
        {"blurRadius", "Blur", "square.dashed"},
        {"blur", "Blur", "drop"},
        {"zoom", "Zoom", "arrow.up.left.and.arrow.down.right"},
        {"count", "Count", "slider.horizontal.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paramControls::icon(spec(c.key, Kind::number, {}, {}, c.label)), c.symbol) << c.key;
}

// Strings, fonts, easings, enumerations and assets take a full row; numbers, booleans and colours
// are compact. Each list keeps the order of the input, so "size", "loop" and "fill" stay in that
// order although wider parameters stood between them.
TEST(ParamControls, groupsPutFullWidthRowsFirstAndPairTheRest)
{
    const std::vector<ParamSpec> mixed{spec("size", Kind::number), spec("text", Kind::string),
                                       spec("loop", Kind::boolean), spec("font", Kind::font),
                                       spec("fill", Kind::color),  spec("ease", Kind::easing),
                                       spec("mode", Kind::enumeration), spec("src", Kind::asset)};
    // Reduces the specs to their keys, which are enough to show both membership and order.
    const auto keys = [](const std::vector<ParamSpec>& specs) {
        std::vector<std::string> keys;
        for (const ParamSpec& spec : specs)
            keys.push_back(spec.key);
        return keys;
    };
    const auto split = paramControls::layout(mixed);
    EXPECT_EQ(keys(split.fullWidth), (std::vector<std::string>{"text", "font", "ease", "mode", "src"}));
    EXPECT_EQ(keys(split.compact), (std::vector<std::string>{"size", "loop", "fill"}));

    EXPECT_TRUE(paramControls::layout({spec("text", Kind::string), spec("font", Kind::font)}).compact.empty());
    EXPECT_TRUE(paramControls::layout({spec("size", Kind::number), spec("fill", Kind::color)}).fullWidth.empty());
}

} // namespace
} // namespace zoetra::paramControlsTest
