#pragma once

#include "kit/core/json/JSONValue.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

// Reading agent output and stored agent settings, where the text may not be
// JSON and any member may be missing or of another kind than expected.
namespace zoetra::json_members {

/// The JSON object `text` holds; none when it is not JSON or not an object.
inline std::optional<JSONValue> decodedObject(std::string_view text)
{
    try {
        JSONValue value = JSONValue::decode(text);
        return value.isObject() ? std::optional(std::move(value)) : std::nullopt;
    } catch (const JSONValue::DecodeError&) {
        return std::nullopt;
    }
}

/// The member `name` when it is a string.
inline std::optional<std::string> text(const JSONValue& object, std::string_view name)
{
    const JSONValue* value = object.find(name);
    return value ? value->stringValue() : std::nullopt;
}

/// The member `name` when it is a number.
inline std::optional<double> number(const JSONValue& object, std::string_view name)
{
    const JSONValue* value = object.find(name);
    return value && value->isNumber() ? std::optional(value->asNumber()) : std::nullopt;
}

/// The member `name` when it is a whole number within the range of `long long`.
inline std::optional<long long> integer(const JSONValue& object, std::string_view name)
{
    const auto value = number(object, name);
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!value || std::trunc(*value) != *value || *value < -limit || *value >= limit)
        return std::nullopt;
    return static_cast<long long>(*value);
}

/// True when `value` is an array whose elements are all objects.
inline bool isListOfObjects(const JSONValue* value)
{
    if (!value || !value->isArray())
        return false;
    for (const auto& element : value->asArray())
        if (!element.isObject())
            return false;
    return true;
}

} // namespace zoetra::json_members
