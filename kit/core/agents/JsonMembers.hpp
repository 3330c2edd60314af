#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Reading members of agent output lines, where any member may be missing or of
// another kind than expected.
namespace zoetra::json_members {

/// The member `name` of `object`, or null when `object` is no object or lacks it.
inline const nlohmann::json* member(const nlohmann::json& object, const char* name)
{
    if (!object.is_object())
        return nullptr;
    auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

/// The member `name` when it is a string.
inline std::optional<std::string> text(const nlohmann::json& object, const char* name)
{
    const nlohmann::json* value = member(object, name);
    return value && value->is_string() ? std::optional(value->get<std::string>()) : std::nullopt;
}

/// True when `value` is an array whose elements are all objects.
inline bool isListOfObjects(const nlohmann::json* value)
{
    if (!value || !value->is_array())
        return false;
    for (const auto& element : *value)
        if (!element.is_object())
            return false;
    return true;
}

} // namespace zoetra::json_members
