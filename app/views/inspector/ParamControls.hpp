#pragma once

#include "app/views/inspector/ScrubNumbers.hpp"
#include "kit/core/documents/ParamSpec.hpp"

#include <optional>
#include <string>
#include <vector>

// Which control edits each parameter of a layer, and what it is given, as
// plain functions: the kind chooses the control; a value of an unexpected
// JSON case shows a fixed fallback; a number's step, range, display style
// and caption symbol come from the parameter's declaration.
//
//   const auto control = paramControls::controlFor(spec, model.layerEdits().value(spec, layerId));
//   if (control.control == paramControls::Control::numberField) ... control.numberField.step ...
namespace zoetra::paramControls {

enum class Control {
    textArea,
    weightPicker,
    numberField,
    toggle,
    colorField,
    easingPicker,
    optionPicker,
    assetField,
    fontPicker,
};

/// How a number field is set up for a declared parameter.
struct NumberField {
    double step = 1;
    std::optional<scrubNumbers::Range> range; ///< none: any number
    scrubNumbers::Style style = scrubNumbers::Style::number;
    std::string icon; ///< the symbol captioning the field

    friend bool operator==(const NumberField& a, const NumberField& b)
    {
        const bool sameRange = a.range.has_value() == b.range.has_value() &&
                               (!a.range || (a.range->lower == b.range->lower && a.range->upper == b.range->upper));
        return a.step == b.step && sameRange && a.style == b.style && a.icon == b.icon;
    }
};

/// The control of one parameter and what it shows. Only the member of the
/// control's kind is meaningful: `text` for text-like controls, `number`
/// for the weight picker and the number field, `on` for the switch.
struct ParamControl {
    Control control = Control::textArea;
    /// Whether the control sits under a caption with the parameter's label: not
    /// the "text" parameter's bare text area, not a switch (which carries its label).
    bool captioned = true;
    std::string text;
    double number = 0;
    bool on = false;
    NumberField numberField;

    friend bool operator==(const ParamControl&, const ParamControl&) = default;
};

/// The control for the declared parameter `spec` showing `value` (the stored
/// value or the declared default).
ParamControl controlFor(const ParamSpec& spec, const JSONValue& value);

/// True for weights: a key containing "weight" in any case, with a max of at least 800.
bool usesWeightPicker(const ParamSpec& spec);

/// A number parameter's field: its own step, else 1 for a span (max, or 100, less
/// min, or 0) above 20 and 0.01 otherwise; the range only when both bounds
/// are given in order; seconds for a label with "(s)".
NumberField numberField(const ParamSpec& spec);

/// The symbol that captions a number field, from the label and the words of the key.
std::string icon(const ParamSpec& spec);

/// A group's specs split in display order: full-width rows (string, easing,
/// enum, asset, font) first, then the two-column grid (number, boolean, color).
struct Layout {
    std::vector<ParamSpec> fullWidth;
    std::vector<ParamSpec> compact;
};
Layout layout(const std::vector<ParamSpec>& specs);

} // namespace zoetra::paramControls
