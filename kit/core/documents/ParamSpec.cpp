#include "kit/core/documents/ParamSpec.hpp"

#include "kit/core/json/HashCombine.hpp"
#include "kit/core/text/TextCase.hpp"

#include <algorithm>
#include <initializer_list>

namespace zoetra {
namespace {

constexpr std::array<std::string_view, 8> kindNames = {"string", "number", "boolean", "color",
                                                       "easing", "enum",   "asset",   "font"};

using Words = std::initializer_list<std::string_view>;

const Words textWords = {"text", "title", "label", "caption", "copy", "headline", "subtitle", "word"};
const Words typographyWords = {"font", "size", "weight", "tracking", "letter", "lineheight", "leading", "align", "case"};
const Words imageWords = {"src", "image", "fit"};
const Words layoutWords = {"width", "height", "radius", "corner", "gap", "padding", "margin",
                           "cell", "column", "row", "count", "shape", "spacing"};
const Words animationWords = {"entrance", "exit", "stagger", "duration", "delay", "speed", "cascade", "bounce",
                              "spring", "stiffness", "damping", "intensity", "amount", "hit", "moment", "cue",
                              "beat", "motion", "anim", "loop", "pulse", "kick"};

bool containsAny(std::string_view text, Words words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return text.find(word) != std::string_view::npos; });
}

bool isFontKey(std::string_view key)
{
    const std::string lower = textcase::lowercased(key);
    return lower == "font" || lower == "fontfamily" || lower == "family" || lower == "typeface";
}

std::optional<double> numberMember(const JSONValue& element, std::string_view key)
{
    const JSONValue* value = element.find(key);
    return value ? value->doubleValue() : std::nullopt;
}

std::optional<ParamSpec> specFrom(const JSONValue& element)
{
    if (!element.isObject() || element.asObject().empty())
        return std::nullopt;
    const JSONValue* keyValue = element.find("key");
    const JSONValue* kindValue = element.find("kind");
    if (!keyValue || !keyValue->isString() || !kindValue || !kindValue->isString())
        return std::nullopt;
    std::optional<ParamSpec::Kind> kind = paramKindNamed(*kindValue->stringValue());
    if (!kind)
        return std::nullopt;
    ParamSpec spec;
    spec.key = *keyValue->stringValue();
    spec.kind = (*kind == ParamSpec::Kind::string && isFontKey(spec.key)) ? ParamSpec::Kind::font : *kind;
    const JSONValue* label = element.find("label");
    spec.label = label && label->isString() ? *label->stringValue() : ParamSpec::humanize(spec.key);
    if (const JSONValue* fallback = element.find("default"))
        spec.defaultValue = *fallback;
    spec.min = numberMember(element, "min");
    spec.max = numberMember(element, "max");
    spec.step = numberMember(element, "step");
    if (const JSONValue* options = element.find("options"); options && options->isArray())
        for (const JSONValue& option : options->asArray())
            if (option.isString())
                spec.options.push_back(*option.stringValue());
    const JSONValue* animatable = element.find("animatable");
    spec.animatable = animatable && animatable->boolValue().value_or(false);
    const JSONValue* group = element.find("group");
    spec.group = group && group->isString() ? *group->stringValue() : ParamSpec::inferGroup(spec.key, spec.kind);
    return spec;
}

} // namespace

const std::array<std::string_view, 7> ParamSpec::groupOrder = {"Text",   "Typography", "Color",  "Image",
                                                               "Layout", "Animation",  "Options"};

std::string_view kindName(ParamSpec::Kind kind)
{
    return kindNames[static_cast<std::size_t>(kind)];
}

std::optional<ParamSpec::Kind> paramKindNamed(std::string_view name)
{
    const auto found = std::find(kindNames.begin(), kindNames.end(), name);
    if (found == kindNames.end())
        return std::nullopt;
    return static_cast<ParamSpec::Kind>(found - kindNames.begin());
}

ParamSpec ParamSpec::make(std::string key, Kind kind, std::string label, JSONValue defaultValue,
                          std::optional<double> min, std::optional<double> max, std::optional<double> step,
                          std::vector<std::string> options, bool animatable, std::optional<std::string> group)
{
    std::string section = group ? std::move(*group) : inferGroup(key, kind);
    return ParamSpec{std::move(key), kind,    std::move(label),   std::move(defaultValue), min,
                     max,            step,    std::move(options), animatable,              std::move(section)};
}

std::vector<ParamSpec> ParamSpec::list(const JSONValue& declarations)
{
    std::vector<ParamSpec> specs;
    if (!declarations.isArray())
        return specs;
    for (const JSONValue& element : declarations.asArray())
        if (std::optional<ParamSpec> spec = specFrom(element))
            specs.push_back(std::move(*spec));
    return specs;
}

std::string ParamSpec::inferGroup(std::string_view key, Kind kind)
{
    switch (kind) {
    case Kind::font:
        return "Typography";
    case Kind::color:
        return "Color";
    case Kind::easing:
        return "Animation";
    case Kind::asset:
        return "Image";
    case Kind::string:
    case Kind::number:
    case Kind::boolean:
    case Kind::enumeration:
        break;
    }
    const std::string lower = textcase::lowercased(key);
    if (kind == Kind::string && containsAny(lower, textWords))
        return "Text";
    if (containsAny(lower, typographyWords))
        return "Typography";
    if (containsAny(lower, imageWords))
        return "Image";
    if (containsAny(lower, layoutWords))
        return "Layout";
    if (containsAny(lower, animationWords))
        return "Animation";
    return "Options";
}

std::string ParamSpec::humanize(std::string_view key)
{
    std::vector<std::string> words;
    std::string current;
    const auto finishWord = [&] {
        if (!current.empty())
            words.push_back(std::move(current));
        current.clear();
    };
    for (const std::string& character : textcase::characters(key)) {
        if (character == "_" || character == "-" || character == " ") {
            finishWord();
            continue;
        }
        if (textcase::isUppercase(character))
            finishWord();
        current += character;
    }
    finishWord();
    std::string joined;
    for (const std::string& word : words)
        joined += (joined.empty() ? "" : " ") + word;
    const std::vector<std::string> letters = textcase::characters(textcase::lowercased(joined));
    std::string result;
    for (std::size_t i = 0; i < letters.size(); ++i)
        result += i == 0 ? textcase::uppercased(letters[i]) : letters[i];
    return result;
}

} // namespace zoetra

std::size_t std::hash<zoetra::ParamSpec>::operator()(const zoetra::ParamSpec& spec) const noexcept
{
    std::size_t seed = 0;
    zoetra::hashCombine(seed, spec.key);
    zoetra::hashCombine(seed, static_cast<int>(spec.kind));
    zoetra::hashCombine(seed, spec.label);
    zoetra::hashCombine(seed, spec.defaultValue);
    for (const std::optional<double>& bound : {spec.min, spec.max, spec.step})
        zoetra::hashCombine(seed, bound);
    for (const std::string& option : spec.options)
        zoetra::hashCombine(seed, option);
    zoetra::hashCombine(seed, spec.animatable);
    zoetra::hashCombine(seed, spec.group);
    return seed;
}
