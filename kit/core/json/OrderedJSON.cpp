#include "kit/core/json/OrderedJSON.hpp"

#include "kit/core/json/HashCombine.hpp"
#include "kit/core/json/JSONText.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/text/UnicodeText.hpp"

#include <algorithm>
#include <functional>
#include <utility>

namespace zoetra {
namespace {

std::string_view describe(OrderedJSON::Kind kind)
{
    switch (kind) {
    case OrderedJSON::Kind::Bool: return "a Boolean";
    case OrderedJSON::Kind::Number: return "a number";
    case OrderedJSON::Kind::String: return "a string";
    case OrderedJSON::Kind::Array: return "an array";
    case OrderedJSON::Kind::Object: return "an object";
    case OrderedJSON::Kind::Null: return "null";
    }
    return "a value";
}

template <typename T>
auto& checked(auto& storage, OrderedJSON::Kind expected)
{
    if (auto* payload = std::get_if<T>(&storage))
        return *payload;
    throw OrderedJSON::TypeError("Expected " + std::string(describe(expected)) + " but found "
                                 + std::string(describe(static_cast<OrderedJSON::Kind>(storage.index()))) + ".");
}

OrderedJSON::Members membersInKeyOrder(const JSONValue::Object& object)
{
    // std::map orders UTF-8 keys byte by byte, which is code-point order.
    OrderedJSON::Members members;
    members.reserve(object.size());
    for (const auto& [key, value] : object)
        members.push_back({key, OrderedJSON(value)});
    return members;
}

OrderedJSON converted(const JSONValue& value)
{
    switch (value.kind()) {
    case JSONValue::Kind::Null: return OrderedJSON();
    case JSONValue::Kind::Bool: return OrderedJSON(value.asBool());
    case JSONValue::Kind::Number: return OrderedJSON(value.asNumber());
    case JSONValue::Kind::String: return OrderedJSON(value.asString());
    case JSONValue::Kind::Array: {
        OrderedJSON::Array elements;
        elements.reserve(value.asArray().size());
        for (const JSONValue& element : value.asArray())
            elements.emplace_back(element);
        return OrderedJSON(std::move(elements));
    }
    case JSONValue::Kind::Object: return OrderedJSON(membersInKeyOrder(value.asObject()));
    }
    return OrderedJSON();
}

} // namespace

OrderedJSON::ParseError::ParseError(std::int64_t offset, std::string reason)
    : Error(jsontext::unreadable(reason, offset))
    , offset_(offset)
    , reason_(std::move(reason))
{
}

OrderedJSON::OrderedJSON(Array elements) : storage_(std::move(elements)) {}
OrderedJSON::OrderedJSON(Members members) : storage_(std::move(members)) {}
OrderedJSON::OrderedJSON(const JSONValue& value) : OrderedJSON(converted(value)) {}

OrderedJSON OrderedJSON::array(std::initializer_list<OrderedJSON> elements)
{
    return OrderedJSON(Array(elements));
}

OrderedJSON OrderedJSON::object(std::initializer_list<Member> members)
{
    return OrderedJSON(Members(members));
}

std::optional<std::string> OrderedJSON::stringValue() const
{
    if (const auto* text = std::get_if<std::string>(&storage_))
        return *text;
    return std::nullopt;
}

std::optional<double> OrderedJSON::doubleValue() const
{
    if (const auto* number = std::get_if<double>(&storage_))
        return *number;
    return std::nullopt;
}

std::optional<bool> OrderedJSON::boolValue() const
{
    if (const auto* truth = std::get_if<bool>(&storage_))
        return *truth;
    return std::nullopt;
}

std::optional<OrderedJSON::Array> OrderedJSON::arrayValue() const
{
    if (const auto* elements = std::get_if<Array>(&storage_))
        return *elements;
    return std::nullopt;
}

const std::string& OrderedJSON::asString() const { return checked<std::string>(storage_, Kind::String); }
double OrderedJSON::asNumber() const { return checked<double>(storage_, Kind::Number); }
bool OrderedJSON::asBool() const { return checked<bool>(storage_, Kind::Bool); }
const OrderedJSON::Array& OrderedJSON::asArray() const { return checked<Array>(storage_, Kind::Array); }
OrderedJSON::Array& OrderedJSON::asArray() { return checked<Array>(storage_, Kind::Array); }
const OrderedJSON::Members& OrderedJSON::asObject() const { return checked<Members>(storage_, Kind::Object); }
OrderedJSON::Members& OrderedJSON::asObject() { return checked<Members>(storage_, Kind::Object); }

std::optional<OrderedJSON> OrderedJSON::operator[](std::string_view key) const
{
    if (const OrderedJSON* value = find(key))
        return *value;
    return std::nullopt;
}

const OrderedJSON* OrderedJSON::find(std::string_view key) const
{
    const auto* members = std::get_if<Members>(&storage_);
    if (members == nullptr)
        return nullptr;
    const auto found = std::find_if(members->begin(), members->end(),
                                    [&](const Member& member) { return unicode::canonicallyEqual(member.key, key); });
    return found == members->end() ? nullptr : &found->value;
}

OrderedJSON* OrderedJSON::find(std::string_view key)
{
    return const_cast<OrderedJSON*>(std::as_const(*this).find(key));
}

void OrderedJSON::set(std::string_view key, std::optional<OrderedJSON> value)
{
    auto* members = std::get_if<Members>(&storage_);
    if (members == nullptr)
        return;
    const auto found = std::find_if(members->begin(), members->end(),
                                    [&](const Member& member) { return unicode::canonicallyEqual(member.key, key); });
    if (!value) {
        if (found != members->end())
            members->erase(found);
    } else if (found != members->end()) {
        found->value = std::move(*value);
    } else {
        members->push_back({std::string(key), std::move(*value)});
    }
}

bool operator==(const OrderedJSON& a, const OrderedJSON& b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case OrderedJSON::Kind::Bool: return a.asBool() == b.asBool();
    case OrderedJSON::Kind::Number: return a.asNumber() == b.asNumber();
    case OrderedJSON::Kind::String: return unicode::canonicallyEqual(a.asString(), b.asString());
    case OrderedJSON::Kind::Array: return a.asArray() == b.asArray();
    case OrderedJSON::Kind::Object: return a.asObject() == b.asObject();
    case OrderedJSON::Kind::Null: return true;
    }
    return false;
}

bool operator==(const OrderedJSON::Member& a, const OrderedJSON::Member& b)
{
    return unicode::canonicallyEqual(a.key, b.key) && a.value == b.value;
}

std::size_t OrderedJSON::hash() const
{
    std::size_t seed = static_cast<std::size_t>(kind());
    switch (kind()) {
    case Kind::Bool: hashCombine(seed, asBool()); break;
    case Kind::Number: hashCombine(seed, asNumber() == 0 ? 0.0 : asNumber()); break;
    case Kind::String: hashCombine(seed, unicode::canonicalHash(asString())); break;
    case Kind::Array:
        for (const OrderedJSON& element : asArray())
            hashCombine(seed, element.hash());
        break;
    case Kind::Object:
        for (const Member& member : asObject()) {
            hashCombine(seed, unicode::canonicalHash(member.key));
            hashCombine(seed, member.value.hash());
        }
        break;
    case Kind::Null: break;
    }
    return seed;
}

} // namespace zoetra
