/*
 * Turns a parameter's declaration and current value into a plain description of its control,
 * without creating a widget. `controlFor` switches on the declared kind and fills in the value;
 * for a number it either picks the weight picker or takes the setup from `numberField`, which in
 * turn asks `icon`. The value never affects which control is chosen, so a widget built for a spec
 * still fits when its value changes. `layout` is separate and sorts specs by kind alone.
 */
#include "app/views/inspector/ParamControls.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace zoetra::paramControls {
namespace {

std::string paramLowerCaseKey(std::string_view key)
{
    std::string lower(key);
    // `std::tolower` is undefined for negative values other than EOF, so each byte passes through
    // `unsigned char`.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

bool paramKeyContainsAny(const std::string& lowerKey, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return lowerKey.find(word) != std::string::npos; });
}

bool paramLabelsSeconds(const ParamSpec& spec) { return spec.label.find("(s)") != std::string::npos; }

std::string paramTextOr(const JSONValue& value, std::string fallback)
{
    return value.isString() ? value.asString() : std::move(fallback);
}

} // namespace

bool usesWeightPicker(const ParamSpec& spec)
{
    // A key such as "strokeWeight" with a max of 20, or with no max at all, stays a plain number
    // field.
    return paramLowerCaseKey(spec.key).find("weight") != std::string::npos && spec.max && *spec.max >= 800;
}

NumberField numberField(const ParamSpec& spec)
{
    const double span = spec.max.value_or(100) - spec.min.value_or(0);
    NumberField field;
    // Bounds of 0 and 1 give a span of 1 and a step of 0.01; 0 to 100, or no bounds at all, gives
    // a step of 1. A span of exactly 20 still gets 0.01, and a min of 90 without a max counts as
    // 100 - 90 = 10, so 0.01 too.
    field.step = spec.step.value_or(span > 20 ? 1 : 0.01);
    if (spec.min && spec.max && *spec.min <= *spec.max)
        field.range = scrubNumbers::Range{*spec.min, *spec.max};
    field.style = paramLabelsSeconds(spec) ? scrubNumbers::Style::seconds : scrubNumbers::Style::number;
    field.icon = icon(spec);
    return field;
}

std::string icon(const ParamSpec& spec)
{
    struct Rule {
        std::initializer_list<std::string_view> words;
        const char* symbol;
    };
    // The first matching rule wins, so order matters: "lineHeight" must meet "lineheight" before
    // "height", and "letterSpacing" must meet "letter" before "spacing". The words are in lower
    // case because the key is lowered before the search.
    static const std::array<Rule, 12> rules{{
        {{"size"}, "textformat.size"},
        {{"tracking", "letter"}, "character.cursor.ibeam"},
        {{"lineheight", "leading"}, "text.line.first.and.arrowtriangle.forward"},
        {{"width"}, "arrow.left.and.right"},
        {{"height"}, "arrow.up.and.down"},
        {{"radius", "corner"}, "square.dashed"},
        {{"gap", "spacing", "padding", "column"}, "rectangle.split.3x1"},
        {{"row"}, "rectangle.split.1x2"},
        {{"opacity", "alpha"}, "circle.lefthalf.filled"},
        {{"angle", "rotation"}, "rotate.right"},
        {{"blur"}, "drop"},
        {{"scale", "zoom"}, "arrow.up.left.and.arrow.down.right"},
    }};
    const std::string key = paramLowerCaseKey(spec.key);
    // Timing is tested before the table, so "exitScale" gets the timer and not the symbol for
    // "scale".
    if (paramLabelsSeconds(spec) || paramKeyContainsAny(key, {"entrance", "exit", "duration", "delay", "stagger", "cascade"}))
        return "timer";
    for (const Rule& rule : rules)
        if (paramKeyContainsAny(key, rule.words))
            return rule.symbol;
    return "slider.horizontal.3";
}

ParamControl controlFor(const ParamSpec& spec, const JSONValue& value)
{
    ParamControl control;
    switch (spec.kind) {
    case ParamSpec::Kind::string:
        control.control = Control::textArea;
        control.captioned = spec.key != "text";
        control.text = paramTextOr(value, "");
        break;
    case ParamSpec::Kind::number:
        if (usesWeightPicker(spec)) {
            control.control = Control::weightPicker;
            control.number = value.doubleValue().value_or(400);
        } else {
            control.control = Control::numberField;
            control.number = value.doubleValue().value_or(0);
            control.numberField = numberField(spec);
        }
        break;
    case ParamSpec::Kind::boolean:
        control.control = Control::toggle;
        control.captioned = false;
        // `asBool` is reached only for a JSON boolean; a number or a string shows as off.
        control.on = value.isBool() && value.asBool();
        break;
    case ParamSpec::Kind::color:
        control.control = Control::colorField;
        control.text = paramTextOr(value, "#000000");
        break;
    case ParamSpec::Kind::easing:
        control.control = Control::easingPicker;
        control.text = paramTextOr(value, "linear");
        break;
    case ParamSpec::Kind::enumeration:
        control.control = Control::optionPicker;
        // An enumeration without options falls back to empty text, since `front` needs a non-empty
        // list.
        control.text = paramTextOr(value, spec.options.empty() ? "" : spec.options.front());
        break;
    case ParamSpec::Kind::asset:
        control.control = Control::assetField;
        control.text = paramTextOr(value, "");
        break;
    case ParamSpec::Kind::font:
        control.control = Control::fontPicker;
        control.text = paramTextOr(value, "");
        break;
    }
    return control;
}

Layout layout(const std::vector<ParamSpec>& specs)
{
    Layout split;
    for (const ParamSpec& spec : specs) {
        // Weight pickers land in the grid too, because their kind is number.
        const bool compact = spec.kind == ParamSpec::Kind::number || spec.kind == ParamSpec::Kind::boolean ||
                             spec.kind == ParamSpec::Kind::color;
        (compact ? split.compact : split.fullWidth).push_back(spec);
    }
    return split;
}

} // namespace zoetra::paramControls
