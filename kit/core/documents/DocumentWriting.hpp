#pragma once

#include "kit/core/json/JSONValue.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

// Writing the typed documents through their JSON form.
namespace zoetra {

/// The JSON form of one value: document types (anything with `toJSON()`) in their
/// own form, plain values as themselves.
template <class T>
JSONValue jsonOf(const T& value)
{
    if constexpr (requires { value.toJSON(); })
        return value.toJSON();
    else
        return JSONValue(value);
}

/// A JSON array of the values, each written as `jsonOf` does.
template <class T>
JSONValue jsonArray(const std::vector<T>& values)
{
    JSONValue::Array result;
    result.reserve(values.size());
    for (const T& value : values)
        result.push_back(jsonOf(value));
    return JSONValue(std::move(result));
}

/// A JSON object of the values by key, each written as `jsonOf` does.
template <class T>
JSONValue jsonObject(const std::map<std::string, T>& values)
{
    JSONValue::Object result;
    for (const auto& [key, value] : values)
        result.emplace(key, jsonOf(value));
    return JSONValue(std::move(result));
}

/// Writes `value` under `key` of `object` when it is present, as `jsonOf` does;
/// leaves the key out when it is absent.
template <class T>
void putOptional(JSONValue& object, const char* key, const std::optional<T>& value)
{
    if (value)
        object.set(key, jsonOf(*value));
}

} // namespace zoetra
