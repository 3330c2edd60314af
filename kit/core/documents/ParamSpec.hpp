#pragma once

#include "kit/core/json/JSONValue.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra {

/// One parameter that a layer type (a web component written by the agent)
/// declares: its key under the layer's "props", the kind of value and control,
/// label, default, numeric range, options, whether it animates, and the
/// inspector section it belongs to. The key is its identity in lists and views.
struct ParamSpec {
    enum class Kind { string, number, boolean, color, easing, enumeration, asset, font };

    std::string key;
    Kind kind = Kind::string;
    std::string label;
    JSONValue defaultValue; ///< null when none is declared
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> step;
    std::vector<std::string> options; ///< an enum's choices, in declared order
    bool animatable = false;
    std::string group; ///< the inspector section, usually one of `groupOrder`

    /// The memberwise form. Without a group, the group is `inferGroup(key, kind)`;
    /// a given group, even an empty one, is used unchanged.
    static ParamSpec make(std::string key, Kind kind, std::string label, JSONValue defaultValue = {},
                          std::optional<double> min = {}, std::optional<double> max = {},
                          std::optional<double> step = {}, std::vector<std::string> options = {},
                          bool animatable = false, std::optional<std::string> group = {});

    /// The parameters one layer type declares, in declared order. Tolerant: an
    /// element that is not an object with a string "key" and a "kind" naming one of
    /// the kinds exactly is dropped; the others are kept, duplicates included.
    static std::vector<ParamSpec> list(const JSONValue& declarations);

    /// The inspector section of a parameter that names none, from its kind and the
    /// words its lower-cased key contains.
    static std::string inferGroup(std::string_view key, Kind kind);

    /// A readable label from a key: words split at "_", "-", " " and before every
    /// capital, lower-cased, joined by spaces, first character upper-cased
    /// ("fontSize" → "Font size", "URLValue" → "U r l value").
    static std::string humanize(std::string_view key);

    /// The inspector's sections, in order.
    static const std::array<std::string_view, 7> groupOrder;

    friend bool operator==(const ParamSpec&, const ParamSpec&) = default;
};

/// The text form of a kind: "string", "number", "boolean", "color", "easing",
/// "enum", "asset", "font".
std::string_view kindName(ParamSpec::Kind kind);

/// The kind a text names, compared exactly and case-sensitively; nothing otherwise.
std::optional<ParamSpec::Kind> paramKindNamed(std::string_view name);

} // namespace zoetra

template <>
struct std::hash<zoetra::ParamSpec> {
    std::size_t operator()(const zoetra::ParamSpec& spec) const noexcept;
};
